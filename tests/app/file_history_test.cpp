// The file history at the foot of the File menu: order, moves, the cap of ten, reopening and clearing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/penna_fixture.h"
#include "platform/os/paths.h"
#include "support/per_build.h"

namespace penna {
namespace {

using test_support::Shown;
using test_support::PennaTest;

// Checks the list of recently opened files in two places at once: the entries shown in the File
// menu and the names kept in FileHistory->Items. Tests fill the history by opening real files
// through OpenNew or by calling AddFileHistory directly, then compare MenuEntries with the
// expected names passed through OnScreen. The helpers rely on a fixed layout: twelve items of the
// menu's own at 0 to 11, a separator at 12, and history entries from 13 on, newest first.
class FileHistoryTest : public PennaTest {
 protected:
  void SetUp() override { Launch(); }
  // Makes and opens a file of the folder; returns its full name.
  std::string OpenNew(const std::string& name) {
    const std::string path = dir.Write(name, name);
    // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(frame().OpenFileWindow(path, false));
    return path;
  }
  // The names as the menu shows them: in the system's form.
  static std::vector<std::string> OnScreen(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) out.push_back(platform::ShownPath(name));
    return out;
  }
  // The captions below the history separator, or nothing when the menu has only its own items.
  std::vector<std::string> MenuEntries() {
    std::vector<std::string> out;
    platform::MenuItem* file = frame().MnuFile;
    if (file->Count() > 12) {
      EXPECT_TRUE(file->Items(12)->IsSeparator());
    }
    // With an empty history the count is 12, so the loop does not run and the result is empty.
    for (int i = 13; i < file->Count(); ++i) out.push_back(file->Items(i)->caption);
    return out;
  }
  // Index 0 is the newest entry. The index is not checked, so the entry must exist.
  platform::MenuItem* Entry(int index) { return frame().MnuFile->Items(13 + index); }
};

TEST_F(FileHistoryTest, ElevenFilesLeaveTheLastTenNewestFirst) {
  std::vector<std::string> opened;
  for (int i = 0; i < 11; ++i) opened.push_back(OpenNew("f" + std::to_string(i) + ".txt"));
  // Opened f0 to f10; reading ten names from the back gives f10 down to f1, so f0 is the one
  // dropped.
  const std::vector<std::string> expected(opened.rbegin(), opened.rbegin() + 10);
  EXPECT_EQ(MenuEntries(), OnScreen(expected));
  EXPECT_EQ(frame().FileHistory->Items, expected);
  // 12 own items, 1 separator and 10 entries.
  EXPECT_EQ(frame().MnuFile->Count(), 23);
  EXPECT_EQ(frame().MnuFile->Items(11), frame().MnuFileExit) << "the menu's own items stay in place";
}

TEST_F(FileHistoryTest, ReopeningMovesAnEntryToTheTopAndTheTopEntryStaysPut) {
  // The declarators are initialized from left to right, so a is opened first and d ends up on top.
  const std::string a = OpenNew("a.txt"), b = OpenNew("b.txt"), c = OpenNew("c.txt"), d = OpenNew("d.txt");
  ASSERT_EQ(MenuEntries(), OnScreen({d, c, b, a}));

  // Comparing item pointers, not captions, shows that the entry is left alone rather than rebuilt.
  platform::MenuItem* top = Entry(0);
  frame().OpenFileWindow(d, false);
  EXPECT_EQ(Entry(0), top) << "the file on top changes nothing";

  Entry(2)->Click();  // b, the third entry
  EXPECT_EQ(active()->FullFileName(), Shown(b));
  EXPECT_EQ(MenuEntries(), OnScreen({b, d, c, a}));
  EXPECT_EQ(frame().FileHistory->Items, (std::vector<std::string>{b, d, c, a}));
}

TEST_F(FileHistoryTest, ANameInAnotherLetterCaseMovesTheEntryAndShowsTheNewForm) {
  frame().AddFileHistory("/data/Two.txt");
  frame().AddFileHistory("/data/one.txt");
  // Differs from the first name only in case, so it counts as the same file: the entry moves to
  // the top and no third one appears.
  frame().AddFileHistory("/DATA/TWO.TXT");
  EXPECT_EQ(MenuEntries(), OnScreen({"/DATA/TWO.TXT", "/data/one.txt"}));
  EXPECT_EQ(frame().FileHistory->Items, (std::vector<std::string>{"/data/Two.txt", "/data/one.txt"}))
      << "the list keeps the name as first added";
  frame().AddFileHistory("");
  EXPECT_EQ(MenuEntries().size(), 2u) << "no name adds nothing";
}

TEST_F(FileHistoryTest, ClearRemovesEntriesAndSeparatorAndTheNextFileBringsThemBack) {
  // Clearing a history that is already empty must be harmless too.
  frame().MnuOptClearFileHist->Click();
  EXPECT_EQ(frame().MnuFile->Count(), 12) << "an empty history leaves the menu's own items";
  frame().FileNewClick();
  EXPECT_EQ(frame().MnuFile->Count(), 12) << "an untitled window is no entry";

  OpenNew("a.txt");
  OpenNew("b.txt");
  frame().MnuOptClearFileHist->Click();
  EXPECT_EQ(frame().MnuFile->Count(), 12);
  EXPECT_TRUE(frame().FileHistory->Items.empty());
  EXPECT_EQ(frame().MnuFile->Items(11), frame().MnuFileExit);

  const std::string c = OpenNew("c.txt");
  EXPECT_EQ(MenuEntries(), OnScreen({c}));
}

TEST_F(FileHistoryTest, AnEntryWhoseFileIsGoneOpensNothingAndStays) {
  const std::string a = OpenNew("a.txt"), b = OpenNew("b.txt");
  std::remove(a.c_str());
  const int before = windows();
  // Drops earlier events so that the check below judges the click alone.
  backend.ClearShown();
  Entry(1)->Click();
  EXPECT_EQ(windows(), before);
  EXPECT_TRUE(backend.shown().empty()) << "no message";
  EXPECT_EQ(MenuEntries(), OnScreen({b, a}));
}

TEST_F(FileHistoryTest, AnEntryOpensReadOnlyWhenReadOnlyAllIsOn) {
  const std::string a = OpenNew("a.txt");
  OpenNew("b.txt");
  // Set only now, so both files were opened writable and the read-only state must come from the
  // click. Opening b.txt pushed a.txt down to index 1.
  frame().ReadOnlyAll = true;
  Entry(1)->Click();
  EXPECT_EQ(active()->FullFileName(), Shown(a));
  EXPECT_TRUE(active()->Memo->ReadOnly());
}

}  // namespace
}  // namespace penna
