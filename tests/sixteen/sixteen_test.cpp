// The 16-bit variant's own names and comparisons, built from the same sources with its switch on.
#include <gtest/gtest.h>

#include "app/dialogs_registry.h"
#include "dialogs/about_box.h"
#include "editor/file_window.h"
#include "search/hist_list.h"
#include "support/penna_fixture.h"
#include "util/build_variant.h"

namespace penna {
namespace {

using test_support::PennaTest;

// Checks what the 16-bit switch changes outside the dialogs' limits: the program title, the backup
// and settings file names, and how the history list compares entries. The names need the launched
// program, while the list is tested alone, without the fixture.
static_assert(kSixteenBit, "this binary is the 16-bit variant");

class SixteenBitTest : public PennaTest {};

TEST_F(SixteenBitTest, AboutBoxBackupsAndSettingsFileUseTheVariantsNames) {
  Launch();
  EXPECT_EQ(AboutBox->ProgramIdent->caption, "Penna v2.5 (16 bit)");
  EXPECT_EQ(BackupFileName("/text/note.txt"), "/text/note.BAK");
  EXPECT_EQ(frame().SettingsFileName(), "penna.INI");
}

TEST(SixteenBitHistList, OnlyAToZMatchWithoutRegardToCase) {
  T_HistList list(10);
  list.Add("README.TXT");
  // Add returns the index of the entry it matched, or -1 when the text is new.
  EXPECT_EQ(list.Add("readme.txt"), 0);
  EXPECT_EQ(list.Items.front(), "README.TXT");
  // The two first letters, 0xC9 and 0xE9, differ by 0x20 just as "A" and "a" do, so folding case
  // by that bit alone would wrongly merge them.
  list.Add("\xc9t\xe9");            // Été
  EXPECT_EQ(list.Add("\xe9t\xe9"), -1) << "accented letters must match exactly";
  EXPECT_EQ(list.Items.size(), 3u);
}

}  // namespace
}  // namespace penna
