// Tests of the bounded, most-recent-first history list.
#include "ui/hist_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/build_variant.h"

namespace penna {
namespace {

using List = std::vector<std::string>;

List Numbered(int n) {
  List items;
  for (int i = 0; i < n; ++i) items.push_back("item" + std::to_string(i));
  return items;
}

TEST(HistListTest, NewTextGoesOnTop) {
  T_HistList list(10);
  EXPECT_EQ(list.Capacity, 10);
  EXPECT_EQ(list.Add("a.txt"), -1);
  EXPECT_EQ(list.Add("b.txt"), -1);
  EXPECT_EQ(list.Items, (List{"b.txt", "a.txt"}));
}

TEST(HistListTest, NewTextOnAFullListDropsTheLast) {
  T_HistList list(20);
  list.Items = Numbered(20);
  EXPECT_EQ(list.Add("abc"), -1);
  ASSERT_EQ(list.Items.size(), 20u);
  EXPECT_EQ(list.Items.front(), "abc");
  EXPECT_EQ(list.Items[1], "item0");
  EXPECT_EQ(list.Items.back(), "item18");
}

TEST(HistListTest, KnownTextMovesUpInItsStoredSpelling) {
  T_HistList list(20);
  list.Items = {"x", "y", "abc", "z"};
  EXPECT_EQ(list.Add("ABC"), 2);
  EXPECT_EQ(list.Items, (List{"abc", "x", "y", "z"}));
  EXPECT_EQ(list.Add("Z"), 3);
  EXPECT_EQ(list.Items, (List{"z", "abc", "x", "y"}));
}

TEST(HistListTest, TopTextAndEmptyTextChangeNothing) {
  T_HistList list(20);
  list.Items = {"abc", "def"};
  EXPECT_EQ(list.Add("abc"), 0);
  EXPECT_EQ(list.Add("ABC"), 0);
  EXPECT_EQ(list.Add(""), 0);
  EXPECT_EQ(list.Items, (List{"abc", "def"}));
  T_HistList empty(20);
  EXPECT_EQ(empty.Add(""), 0);
  EXPECT_TRUE(empty.Items.empty());
}

TEST(HistListTest, OverfullListFilledDirectlyIsTrimmedByTheNextNewText) {
  T_HistList list(20);
  list.Items = Numbered(25);
  EXPECT_EQ(list.Items.size(), 25u);
  // A known text only moves: nothing is trimmed.
  EXPECT_EQ(list.Add("item22"), 22);
  EXPECT_EQ(list.Items.size(), 25u);
  EXPECT_EQ(list.Add("new"), -1);
  ASSERT_EQ(list.Items.size(), 20u);
  EXPECT_EQ(list.Items.front(), "new");
  EXPECT_EQ(list.Items[1], "item22");
  EXPECT_EQ(list.Items.back(), "item17");
}

TEST(HistListTest, ClearEmptiesTheList) {
  T_HistList list(10);
  list.Add("a");
  list.Add("b");
  list.Clear();
  EXPECT_TRUE(list.Items.empty());
  EXPECT_EQ(list.Add("a"), -1);
}

TEST(HistListTest, CapacityOfZeroOrLessKeepsJustTheNewText) {
  for (int capacity : {0, -1}) {
    T_HistList list(capacity);
    list.Items = {"a", "b"};
    EXPECT_EQ(list.Add("c"), -1);
    EXPECT_EQ(list.Items, (List{"c"}));
  }
}

TEST(HistListTest, DuplicatesFoundWithTheBuildsComparison) {
  T_HistList list(10);
  list.Items = {"x", "README.TXT", "CAF\xC9.TXT"};
  EXPECT_EQ(list.Add("readme.txt"), 1);
  EXPECT_EQ(list.Items.front(), "README.TXT");
  // Differs only in the case of an accented letter: equal in the 32-bit build only.
  if (kSixteenBit) {
    EXPECT_EQ(list.Add("CAF\xE9.TXT"), -1);
    EXPECT_EQ(list.Items.size(), 4u);
  } else {
    EXPECT_EQ(list.Add("CAF\xE9.TXT"), 2);
    EXPECT_EQ(list.Items, (List{"CAF\xC9.TXT", "README.TXT", "x"}));
  }
}

TEST(HistListTest, Utf8EntriesCompareByCharacterNotByByte) {
  struct Case {
    const char* stored;
    const char* added;
    bool same_32, same_16;
  } cases[] = {
      {"CAF\xC3\x89.TXT", "caf\xC3\xA9.txt", true, false},  // É and é
      {"\xC5\xA0koda", "\xC5\xA1KODA", true, false},          // Š and š, 0x8A and 0x9A in Windows-1252
      {"\xD0\x8A", "\xD0\x9A", false, false},                 // Њ and К: their second bytes fold alike as Windows-1252
      {"\xC3\x8A", "\xC3\x9A", false, false},                 // Ê and Ú, likewise
      {"README", "readme", true, true},
      // Unicode's simple case folding in the 32-bit build, a-z only in the 16-bit one.
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2", true, false},  // Привет, ПРИВЕТ
      {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xBF\xCF\x82", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x9F\xCE\xA3", true, false},  // σοφος with final sigma, ΣΟΦΟΣ
      {"\xC4\xB0stanbul", "istanbul", false, false},  // dotted capital I folds to no small i
      {"\xC4\xB1rmak", "IRMAK", false, false},        // nor does dotless small i to I
      {"stra\xC3\x9F" "e", "STRASSE", false, false},   // sharp s has no simple folding to ss
      {"stra\xC3\x9F" "e", "STRA\xE1\xBA\x9E" "E", true, false},  // but its capital folds to it
  };
  for (const Case& c : cases) {
    T_HistList list(10);
    list.Items = {"x", c.stored};
    const bool same = kSixteenBit ? c.same_16 : c.same_32;
    EXPECT_EQ(list.Add(c.added), same ? 1 : -1) << c.stored;
    EXPECT_EQ(list.Items.front(), same ? c.stored : c.added) << c.stored;
  }
}

}  // namespace
}  // namespace penna
