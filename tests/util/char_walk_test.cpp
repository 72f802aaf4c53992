// Tests of the walk over characters and the one UTF-8 decoder it reads with.
#include "util/char_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace penna::platform {
namespace {

using namespace std::string_literals;

// The walk as text: each character's offset, bytes, marks' bytes and code (hex), ! when not valid.
std::string Walk(const std::string& bytes, bool utf8, bool more = false) {
  CharWalk walk(bytes, utf8, more);
  WalkedChar c;
  std::string out;
  char code[16];
  while (walk.Next(c)) {
    std::snprintf(code, sizeof code, "%X", static_cast<unsigned>(c.code));
    out += std::to_string(c.offset) + ":" + std::to_string(c.length) + "+" + std::to_string(c.marks) + "=" + code +
           (c.valid ? "" : "!") + " ";
  }
  return out;
}

TEST(CharWalkTest, CharactersWithTheirMarks) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string walk;
  };
  const Case cases[] = {
      {"ASCII", "ab", true, "0:1+0=61 1:1+0=62 "},
      {"two marks on an e, none on a wide character", "e\xcc\x81\xcc\x82\xe4\xb8\xad", true, "0:1+4=65 5:3+0=4E2D "},
      {"a mark at the start stands alone and takes the next mark", "\xcc\x81\xcc\x82x", true, "0:2+2=301 4:1+0=78 "},
      {"a mark on a tab and on a byte that starts nothing", "\t\xcc\x81\xff\xcc\x81", true, "0:1+2=9 3:1+2=FF! "},
      {"a four-byte character", "\xf0\x9f\x98\x80", true, "0:4+0=1F600 "},
      {"Windows-1252: every byte is one character", "e\xcc\x81\x80", false, "0:1+0=65 1:1+0=CC 2:1+0=81 3:1+0=80 "},
      // Not well formed: overlong, a surrogate, past U+10FFFF, cut short, a lone continuation.
      {"overlong forms", "\xc0\x80\xe0\x80\x80", true, "0:1+0=C0! 1:1+0=80! 2:1+0=E0! 3:1+0=80! 4:1+0=80! "},
      {"a surrogate", "\xed\xa0\x80", true, "0:1+0=ED! 1:1+0=A0! 2:1+0=80! "},
      {"past U+10FFFF", "\xf4\x90\x80\x80", true, "0:1+0=F4! 1:1+0=90! 2:1+0=80! 3:1+0=80! "},
      {"cut short", "\xe4\xb8", true, "0:1+0=E4! 1:1+0=B8! "},
      {"marks on a letter between letters", "ab\xcc\x81 c"s, true, "0:1+0=61 1:1+2=62 4:1+0=20 5:1+0=63 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.bytes, c.utf8), c.walk) << c.name;
  // A piece: the last character waits, as may one whose sequence or marks the piece cuts.
  EXPECT_EQ(Walk("ab\xcc\x81 c", true, true), "0:1+0=61 1:1+2=62 4:1+0=20 ");
  EXPECT_EQ(Walk("ab\xcc", true, true), "0:1+0=61 ");
  EXPECT_EQ(Walk("ab\xcc", false, true), "0:1+0=61 1:1+0=62 2:1+0=CC ");
}

TEST(CharWalkTest, CellsOfACharacter) {
  WalkedChar wide{0, 3, 0, 0x4E2D, true}, mark{0, 2, 0, 0x301, true}, bad{0, 1, 0, 0xE4, false};
  EXPECT_EQ(wide.Cells(), 2);
  EXPECT_EQ(mark.Cells(), 0);
  EXPECT_EQ(bad.Cells(), 1);
}

TEST(CharWalkTest, StepsBackWhereTheWalkForwardsStarts) {
  // Stepping back from the end meets the starts of the walk forwards, in turn, for text of every
  // kind: marks (two on one letter, one on a tab, on a bad byte, alone at the start), characters
  // of each length, bytes that start nothing and sequences cut short or not well formed.
  const std::string texts[] = {
      "ab\xcc\x81\xcc\x82 c\t\xcc\x81\xe4\xb8\xad\xf0\x9f\x98\x80z"s,
      "\xcc\x81\xcc\x82x\xff\xcc\x81"s,
      "\xe4\xb8\xc3\xa9\x80\x80\x80\x80\xe0\x80\x80\xed\xa0\x80\xf4\x90\x80\x80\xc3"s,
      "e\xcc\x81\x80"s,
  };
  for (const std::string& text : texts) {
    for (const bool utf8 : {true, false}) {
      std::vector<std::size_t> forward;
      CharWalk walk(text, utf8);
      for (WalkedChar c; walk.Next(c);) forward.push_back(c.offset);
      std::vector<std::size_t> back;
      const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
      for (std::size_t at = text.size(); at > 0;) back.insert(back.begin(), at = PrevCharStart(byte, 0, at, utf8));
      EXPECT_EQ(back, forward) << testing::PrintToString(text) << (utf8 ? " UTF-8" : " Windows-1252");
    }
  }
  // A step of one code point takes a mark alone; at a line's start (the floor) marks stand alone.
  const std::string e_marks = "ab\ne\xcc\x81\n\xcc\x81\xcc\x82"s;
  const auto byte = [&e_marks](std::size_t i) { return static_cast<unsigned char>(e_marks[i]); };
  char32_t code = 0;
  EXPECT_EQ(PrevCodeStart(byte, 6, code), 4u);
  EXPECT_EQ(code, 0x301u);
  EXPECT_EQ(PrevCharStart(byte, 3, 6, true), 3u);
  EXPECT_EQ(PrevCharStart(byte, 7, e_marks.size(), true), 7u);
  EXPECT_EQ(PrevCharStart(byte, 7, 9, true), 7u);
  EXPECT_EQ(PrevCharStart(byte, 0, e_marks.size(), true), 6u);  // with no floor the marks go with the LF
}

}  // namespace
}  // namespace penna::platform
