// Tests of the shared string, character and integer routines.
#include "util/string_routines.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace penna::util {
namespace {

using List = std::vector<std::string>;

TEST(StringRoutinesTest, TextBeforeAndAfter) {
  struct Case {
    const char* text;
    const char* delimiter;
    const char* before;
    const char* after;
  };
  // The first delimiter decides, so "a|b|c" gives "a" and "b|c". A longer delimiter is skipped
  // whole: "k==v" leaves "v", not "=v".
  const std::vector<Case> cases = {
      {"abc", "|", "abc", ""},   {"a|b|c", "|", "a", "b|c"}, {"|x", "|", "", "x"},
      {"x|", "|", "x", ""},      {"abc", "", "abc", ""},     {"", "|", "", ""},
      {"k==v", "==", "k", "v"},  {"a=b", "=b", "a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.delimiter);
    EXPECT_EQ(TextBefore(c.text, c.delimiter), c.before);
    EXPECT_EQ(TextAfter(c.text, c.delimiter), c.after);
  }
  // Unbounded: nothing is cut at 255.
  const std::string long_text = std::string(300, 'a') + "|" + std::string(300, 'b');
  EXPECT_EQ(TextBefore(long_text, "|"), std::string(300, 'a'));
  EXPECT_EQ(TextAfter(long_text, "|"), std::string(300, 'b'));
}

// Bars go between items only, so an empty list and a list of one empty item both give "" and
// cannot be told apart afterwards.
TEST(StringRoutinesTest, JoinBarList) {
  EXPECT_EQ(JoinBarList({"a", "", "b"}), "a||b");
  EXPECT_EQ(JoinBarList({}), "");
  EXPECT_EQ(JoinBarList({""}), "");
  EXPECT_EQ(JoinBarList({"Text (*.txt)|*.txt", "All files (*.*)|*.*"}),
            "Text (*.txt)|*.txt|All files (*.*)|*.*");
}

TEST(StringRoutinesTest, SplitBarPairs) {
  struct Case {
    const char* text;
    List pairs;
  };
  // Every second bar ends an item, and the bar inside a pair stays in it. "a|b|c" gives "a|b" and
  // then "c|", because a first half without a partner gets an empty second one. In "a|b|" nothing
  // follows the closing bar, so it adds no item.
  const std::vector<Case> cases = {
      {"Text (*.txt)|*.txt|All files (*.*)|*.*", {"Text (*.txt)|*.txt", "All files (*.*)|*.*"}},
      {"", {}},
      {"a", {"a|"}},
      {"a|b|c", {"a|b", "c|"}},
      {"a|b|", {"a|b"}},
      {"|x", {"|x"}},
      {"a||b|c", {"a|", "b|c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The old entry must be gone afterwards, even when the text is empty and yields no pairs.
    List list = {"left over"};
    SplitBarPairs(c.text, list);
    EXPECT_EQ(list, c.pairs);
  }
}

TEST(StringRoutinesTest, SplitThenJoinGivesBackAnEvenList) {
  // The third pair is "C|" with an empty second half. The final bar only closes that pair and is
  // not stored, so joining gives one bar fewer than the input. The list without a closing bar
  // further down comes back unchanged.
  const std::string text = "A (*.a)|*.a|B (*.b;*.c)|*.b;*.c|C||";
  List list;
  SplitBarPairs(text, list);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(JoinBarList(list), "A (*.a)|*.a|B (*.b;*.c)|*.b;*.c|C|");
  SplitBarPairs("A (*.a)|*.a|B|*.b", list);
  EXPECT_EQ(JoinBarList(list), "A (*.a)|*.a|B|*.b");
}

TEST(StringRoutinesTest, SplitMayReadFromTheListItSplitsInto) {
  List list = {"a|b|c|d"};
  // The text lives inside the list that is being refilled, so clearing the list before the text
  // has been read or copied would destroy the input.
  SplitBarPairs(list[0], list);
  EXPECT_EQ(list, (List{"a|b", "c|d"}));
}

class EraseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("penna_erase_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same seed and test name give the same directory, so files left by a run that never
    // reached TearDown have to go first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string MakeFile(const std::string& name) {
    const std::filesystem::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the file is written and no
    // longer open when a test erases it.
    std::ofstream(path) << "text";
    return path.string();
  }

  std::filesystem::path dir_;
};

TEST_F(EraseFileTest, DeletesTheFile) {
  const std::string name = MakeFile("note.bak");
  EraseFile(name);
  EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(EraseFileTest, MissingFileIsIgnored) {
  // Neither a missing file nor an empty name may raise an error, so callers can erase without
  // checking first.
  EXPECT_NO_THROW(EraseFile((dir_ / "none.bak").string()));
  EXPECT_NO_THROW(EraseFile(""));
}

// std::filesystem::remove deletes an empty directory as readily as a file, so this case holds
// EraseFile to files only.
TEST_F(EraseFileTest, LeavesDirectoriesAlone) {
  const std::filesystem::path sub = dir_ / "empty";
  std::filesystem::create_directory(sub);
  EraseFile(sub.string());
  EXPECT_TRUE(std::filesystem::is_directory(sub));
}

TEST_F(EraseFileTest, UsesTheWholeOfALongName) {
  // Two names that agree in their first 255 characters: only the one named may go.
  std::filesystem::path deep = dir_;
  while (deep.string().size() < 240) deep /= "d123456789";
  std::filesystem::create_directories(deep);
  // The name fills the path up to 271 characters: a directory of 245 plus a separator plus 25
  // letters. With a directory of at most 250 characters, the cut at 255 falls inside the file
  // name, so both files share one directory.
  const std::string base = (deep / std::string(270 - deep.string().size(), 'n')).string();
  ASSERT_GT(base.size(), 255u);
  const std::string shorter = base.substr(0, 255);
  const std::string meant = base + ".bak";
  std::ofstream(meant) << "old";
  // A name cut at 255 characters would hit this file and leave the intended one in place.
  std::ofstream(shorter) << "other";
  EraseFile(meant);
  EXPECT_FALSE(std::filesystem::exists(meant));
  EXPECT_TRUE(std::filesystem::exists(shorter));
}

TEST(StringRoutinesTest, ToggleCase) {
  struct Case {
    // Unsigned, so that codes such as 200 fit in the braces without narrowing and compare as
    // positive numbers.
    unsigned char in;
    unsigned char out;
  };
  const std::vector<Case> cases = {{'q', 'Q'}, {'Q', 'q'}, {'a', 'A'}, {'Z', 'z'}, {'1', '1'},
                                   {'_', '_'}, {'@', '@'}, {'[', '['}, {'`', '`'}, {'{', '{'},
                                   {200, 200}, {0xE9, 0xE9}, {0, 0}};
  for (const Case& c : cases) {
    char ch = static_cast<char>(c.in);
    ToggleCase(ch);
    EXPECT_EQ(static_cast<unsigned char>(ch), c.out) << "code " << int(c.in);
  }
}

TEST(StringRoutinesTest, CharClassTable) {
  // Both ends of each run of codes are listed, since a table slips most easily there: 47 is '1',
  // 48 to 57 are '2' and 58 is '1' again. Codes from 128 up have a blank as their class.
  const std::vector<std::pair<int, char>> cases = {
      {0, '0'},   {31, '0'},  {127, '0'}, {32, '1'},  {47, '1'},  {58, '1'},
      {64, '1'},  {91, '1'},  {95, '1'},  {96, '1'},  {123, '1'}, {126, '1'},
      {48, '2'},  {57, '2'},  {97, '3'},  {122, '3'}, {65, '4'},  {90, '4'},
      {128, ' '}, {233, ' '}, {255, ' '},
  };
  for (const auto& [code, cls] : cases) EXPECT_EQ(CharClassTable[code], cls) << "code " << code;
}

TEST(StringRoutinesTest, IsPrintableCharIsExactly32To126) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(IsPrintableChar(static_cast<unsigned char>(code)), code >= 32 && code <= 126)
        << "code " << code;
  }
}

TEST(StringRoutinesTest, IntMaxAndMin) {
  EXPECT_EQ(IntMax(3, -4), 3);
  EXPECT_EQ(IntMax(-4, 3), 3);
  EXPECT_EQ(IntMin(3, -4), -4);
  // Comparing by subtraction would overflow on this pair, so the two extremes guard against that
  // shortcut.
  EXPECT_EQ(IntMin(INT_MIN, INT_MAX), INT_MIN);
  EXPECT_EQ(IntMax(INT_MIN, INT_MAX), INT_MAX);
  EXPECT_EQ(IntMin(7, 7), 7);
}

}  // namespace
}  // namespace penna::util
