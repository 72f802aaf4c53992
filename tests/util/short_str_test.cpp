// Tests of the bounded string type and its Short routines.
#include "util/short_str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penna::util {
namespace {

// 45 characters over the limit of 255, so a missing cut shows in the size.
const std::string k300(300, 'x');

// The letters repeat every 26 places, so a result shifted by one character differs from the
// expected text. A run of equal letters would hide such a shift.
std::string Numbered(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(ShortStrTest, EveryWayOfStoringCutsAt255) {
  EXPECT_EQ(ShortStr(k300).size(), 255u);
  EXPECT_EQ(ShortStr(k300.c_str()).size(), 255u);
  EXPECT_EQ(ShortStr(std::string_view(k300)).size(), 255u);
  ShortStr assigned;
  assigned = k300;
  EXPECT_EQ(assigned.view(), std::string(255, 'x'));
  // A full string still ends in a zero, at index 255, right after its last character.
  EXPECT_EQ(assigned.c_str()[255], '\0');

  // 250 characters leave room for five, so only "01234" of the ten digits goes in. The string is
  // then full: 'z' is dropped and '4' stays at index 254.
  ShortStr appended(std::string(250, 'a'));
  appended += "0123456789";
  EXPECT_EQ(appended.view(), std::string(250, 'a') + "01234");
  appended += 'z';
  EXPECT_EQ(appended.size(), 255u);
  EXPECT_EQ(appended[254], '4');

  EXPECT_TRUE(ShortStr(static_cast<const char*>(nullptr)).empty());
}

TEST(ShortStrTest, SpaceAround255CharactersKeepsSpaceAndFirst254) {
  const std::string full = Numbered(255);
  const ShortStr s(full);
  // The leading blank takes one of the 255 places, so the last character of s and the trailing
  // blank both fall off.
  const ShortStr padded = ' ' + s + ' ';
  EXPECT_EQ(padded.view(), " " + full.substr(0, 254));
  const ShortStr literal = " " + s + " ";
  EXPECT_EQ(literal, padded);
}

TEST(ShortStrTest, SelfAssignmentAndSelfAppend) {
  ShortStr s("abc");
  // The source is part of the string being overwritten, so the assignment has to cope with
  // overlapping bytes.
  s = s.view().substr(1);
  EXPECT_EQ(s, "bc");
  // The number of characters to append must be fixed before the string grows: two become four.
  s += s;
  EXPECT_EQ(s, "bcbc");
}

TEST(ShortStrTest, OrdinaryStringPlusShortStrStaysUnbounded) {
  // An ordinary string on either side makes the sum ordinary too, so all 300 + 2 characters
  // survive.
  const std::string joined = k300 + ShortStr("ab");
  EXPECT_EQ(joined.size(), 302u);
  EXPECT_EQ((ShortStr("ab") + k300).size(), 302u);
}

TEST(ShortStrTest, ComparesWithTheWholeOrdinaryString) {
  const ShortStr s(k300);
  EXPECT_NE(s, k300);  // not equal to a text it could only hold a part of
  EXPECT_EQ(s, std::string(255, 'x'));
  EXPECT_EQ(ShortStr("abc"), "abc");
  EXPECT_TRUE("abc" == ShortStr("abc"));
  // A text that is the beginning of another sorts before it.
  EXPECT_LT(ShortStr("ab"), ShortStr("abc"));
  EXPECT_LT(ShortStr("abc"), "abd");
  // Bytes compare unsigned, so 0xE9 sorts after 'z'.
  EXPECT_GT(ShortStr("\xE9"), ShortStr("z"));
}

struct PosCase {
  const char* s;
  const char* pattern;
  // Positions count from 1, so 0 is free to mean "not found", which is also the answer for an
  // empty pattern. Occurrences may overlap: "aa" in "aaa" is found first at 1 and last at 2.
  std::size_t first;
  std::size_t last;
};

TEST(ShortStrTest, PosAndLastPos) {
  const std::vector<PosCase> cases = {
      {"", "a", 0, 0},          {"abc", "", 0, 0},       {"abcabc", "c", 3, 6},
      {"abcabc", "abc", 1, 4},  {"aaa", "aa", 1, 2},     {"abc", "x", 0, 0},
      {"abc", "abcd", 0, 0},    {"abc", "abc", 1, 1},    {"x\xE9y", "\xE9", 2, 2},
  };
  for (const PosCase& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " / " + c.pattern);
    EXPECT_EQ(ShortPos(c.s, c.pattern), c.first);
    EXPECT_EQ(ShortLastPos(c.s, c.pattern), c.last);
  }
}

TEST(ShortStrTest, LastPosFindsOccurrenceAtThe255thCharacter) {
  const ShortStr s(std::string(254, 'a') + "b");
  EXPECT_EQ(ShortLastPos(s, "b"), 255u);
  // A pattern of length m can start no later than 255 - m + 1, which is 255 for "a" and 254 for
  // "aa". A backward search that begins one place too low would miss these.
  const ShortStr all(std::string(255, 'a'));
  EXPECT_EQ(ShortLastPos(all, "a"), 255u);
  EXPECT_EQ(ShortLastPos(all, "aa"), 254u);
}

// Shared by the Copy and Delete tests. The index counts from 1 and 0 acts like 1; an index past
// the end selects nothing, and a count that is too large stops at the last character.
struct CopyCase {
  const char* s;
  std::size_t index;
  std::size_t count;
  const char* expected;
};

TEST(ShortStrTest, Copy) {
  const std::vector<CopyCase> cases = {
      {"abcdef", 0, 2, "ab"},    {"abcdef", 1, 2, "ab"},  {"abc", 5, 1, ""},
      {"abcdef", 4, 255, "def"}, {"abc", 3, 1, "c"},      {"abc", 4, 1, ""},
      {"", 1, 5, ""},            {"abc", 2, 0, ""},       {"abc", 256, 1, ""},
      {"abc", 1, 1000, "abc"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.index) + " " + std::to_string(c.count));
    EXPECT_EQ(ShortCopy(c.s, c.index, c.count), c.expected);
  }
}

TEST(ShortStrTest, CopyFromColumn254Of255Characters) {
  // The forward search cuts a line's part this way: index column + 1.
  const std::string line = Numbered(255);
  // Index 255 is the last character and 256 is one past it. If 256 were narrowed to a byte it
  // would become 0 and copy from the start instead of giving an empty text.
  EXPECT_EQ(ShortCopy(line, 255, 255), line.substr(254));
  EXPECT_EQ(ShortCopy(line, 256, 255), "");
}

TEST(ShortStrTest, Left) {
  EXPECT_EQ(ShortLeft("abcdef", 3), "abc");
  EXPECT_EQ(ShortLeft("abc", 3), "abc");
  EXPECT_EQ(ShortLeft("abc", 255), "abc");
  EXPECT_EQ(ShortLeft("abc", 0), "");
  EXPECT_EQ(ShortLeft("", 4), "");
}

TEST(ShortStrTest, Delete) {
  const std::vector<CopyCase> cases = {
      {"abcdef", 0, 2, "cdef"}, {"abcdef", 1, 2, "cdef"}, {"abc", 4, 1, "abc"},
      {"abcdef", 3, 2, "abef"}, {"abcdef", 5, 255, "abcd"}, {"abc", 2, 0, "abc"},
      {"abc", 3, 1, "ab"},      {"", 1, 1, ""},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.index) + " " + std::to_string(c.count));
    ShortStr s(c.s);
    ShortDelete(s, c.index, c.count);
    EXPECT_EQ(s, c.expected);
  }
}

TEST(ShortStrTest, Truncate) {
  ShortStr s("abcdef");
  ShortTruncate(s, 3);
  EXPECT_EQ(s, "abc");
  ShortStr t("ab");
  ShortTruncate(t, 3);
  EXPECT_EQ(t, "ab");
  ShortTruncate(t, 0);
  EXPECT_EQ(t, "");
}

TEST(ShortStrTest, UpperRaisesOnlyAToZ) {
  // '`' and '{' are the direct neighbours of 'a' and 'z', so a range that is one too wide changes
  // them.
  EXPECT_EQ(ShortUpper("abz AZ 09 _{`"), "ABZ AZ 09 _{`");
  EXPECT_EQ(ShortUpper("caf\xE9 \x9A\xFF"), "CAF\xE9 \x9A\xFF");
}

TEST(ShortStrTest, TextBeforeAndAfter) {
  EXPECT_EQ(ShortTextBefore("penna.exe.old", "."), "penna");
  EXPECT_EQ(ShortTextAfter("Key=a=b", "="), "a=b");
  // With a missing or empty delimiter the whole text counts as before it and nothing as after it.
  // An empty "after" therefore does not tell whether the delimiter was there, as "ab=" shows
  // below.
  EXPECT_EQ(ShortTextBefore("abc", "|"), "abc");
  EXPECT_EQ(ShortTextAfter("abc", "|"), "");
  EXPECT_EQ(ShortTextBefore("abc", ""), "abc");
  EXPECT_EQ(ShortTextAfter("abc", ""), "");
  EXPECT_EQ(ShortTextAfter("a::b", "::"), "b");
  EXPECT_EQ(ShortTextAfter("ab=", "="), "");
}

TEST(ShortStrTest, FromBuffer) {
  EXPECT_EQ(ShortFromBuffer(nullptr), "");
  EXPECT_EQ(ShortFromBuffer(""), "");
  // A brace list of characters gets no zero of its own, so both are written out. Reading stops at
  // the first one and never reaches 'c'.
  const char embedded[] = {'a', 'b', '\0', 'c', '\0'};
  EXPECT_EQ(ShortFromBuffer(embedded), "ab");
  EXPECT_EQ(ShortFromBuffer(k300.c_str()), std::string(255, 'x'));
}

}  // namespace
}  // namespace penna::util
