// Exit, Close All and single closes: who is asked what, in which order, and what stays open.
#include <gtest/gtest.h>

#include "support/faulty_file_system.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"

namespace penna {
namespace {

using test_support::kSettingsFile;
using test_support::OnScreen;
using test_support::Shown;
using platform::ModalResult;
using test_support::PennaTest;

// The tests script the answers first, then trigger the command, then compare windows, files on
// disk and settings. An answer is tied to its exact question text, so the scripts also pin down
// which window is asked about.
class CloseProtocolTest : public PennaTest {
 protected:
  // Opens a.txt, b.txt, c.txt (c active) and modifies each.
  void OpenThreeModified() {
    Launch();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      TFileWindow* w = OpenWith(name, "old\r\n");
      // A failure here returns from this helper only; the calling test carries on.
      ASSERT_NE(w, nullptr);
      // With the caret at the start and nothing selected, ReplaceSel inserts: a.txt goes from
      // "old\r\n" to "new a.txt old\r\n" in memory, while the disk keeps the old text until a
      // save.
      w->Memo->SetSelStart(0);
      w->Memo->ReplaceSel(std::string("new ") + name + " ");
    }
  }
  std::string Question(const char* name) { return "Save changes to file \"" + OnScreen(dir.Path(name)) + "\"?"; }
  // Serves as the sign of whether an exit went through: the tests expect the file after a
  // completed exit and not after a stopped one.
  bool SettingsWritten() { return settings.Has(kSettingsFile); }
};

TEST_F(CloseProtocolTest, ExitAnsweredAllSavesEveryModifiedWindowAndWritesSettings) {
  OpenThreeModified();
  backend.AnswerMessage(ModalResult::All, Question("c.txt"));
  frame().FileExitClick();
  EXPECT_TRUE(app->terminated());
  // One question for three modified windows: All, given for c.txt, also covers the other two,
  // whose files are checked below.
  EXPECT_EQ(backend.MessageTexts(), std::vector<std::string>{Question("c.txt")});
  ASSERT_FALSE(backend.shown().empty());
  EXPECT_EQ(backend.shown().front().buttons,
            platform::kButtonYes | platform::kButtonNo | platform::kButtonCancel | platform::kButtonAll);
  EXPECT_EQ(dir.Read("a.txt"), "new a.txt old\r\n");
  EXPECT_EQ(dir.Read("b.txt"), "new b.txt old\r\n");
  EXPECT_EQ(dir.Read("c.txt"), "new c.txt old\r\n");
  EXPECT_EQ(frame().CloseAllState, CloseSingle);
  EXPECT_TRUE(SettingsWritten());
}

TEST_F(CloseProtocolTest, ExitAnsweredNoThenCancelClosesNothingAndWritesNoSettings) {
  OpenThreeModified();
  // Exit asks about the active c.txt first. No does not close it at once, so the Cancel at b.txt
  // still leaves all three windows open.
  backend.AnswerMessage(ModalResult::No, Question("c.txt"));
  backend.AnswerMessage(ModalResult::Cancel, Question("b.txt"));
  frame().FileExitClick();
  EXPECT_FALSE(app->terminated());
  EXPECT_EQ(windows(), 3);
  EXPECT_FALSE(SettingsWritten());
  EXPECT_EQ(frame().CloseAllState, CloseSingle);
  EXPECT_EQ(dir.Read("c.txt"), "old\r\n");

  // The next single close asks Yes, No or Cancel again, with no All.
  backend.AnswerMessage(ModalResult::Cancel, Question("c.txt"));
  frame().WinCloseClick();
  EXPECT_EQ(windows(), 3);
  // The absent All button shows that the cancelled exit has not left its mode behind for later
  // closes.
  EXPECT_EQ(backend.shown().back().buttons, platform::kButtonYes | platform::kButtonNo | platform::kButtonCancel);
}

TEST_F(CloseProtocolTest, CloseAllAsksTheLeastRecentlyActiveWindowFirst) {
  OpenThreeModified();
  // Unlike Exit, Close All starts with a.txt and closes each window as it is answered: after No
  // and Cancel two of the three are left, and a.txt's changes are dropped.
  backend.AnswerMessage(ModalResult::No, Question("a.txt"));
  backend.AnswerMessage(ModalResult::Cancel, Question("b.txt"));
  frame().WinCloseAllClick();
  EXPECT_EQ(windows(), 2);
  EXPECT_EQ(Captions(), (std::vector<std::string>{OnScreen(dir.Path("c.txt")), OnScreen(dir.Path("b.txt"))}));
  EXPECT_EQ(dir.Read("a.txt"), "old\r\n");
  EXPECT_FALSE(SettingsWritten());
  EXPECT_EQ(frame().CloseAllState, CloseSingle);
}

TEST_F(CloseProtocolTest, FailingSaveDuringExitStopsTheExitAndReportsTheError) {
  OpenThreeModified();
  // Put in place only after the three files have been opened, and declared before the scope object
  // that refers to it, so it is destroyed after that object.
  test_support::FaultyFileSystem faulty;
  faulty.FailOn(test_support::FileOp::kWrite, dir.Path("c.txt"), "Cannot create file: disk full");
  test_support::ScopedFileSystem use(faulty);
  backend.AnswerMessage(ModalResult::All, Question("c.txt"));
  // The second answer is for the error report, which Guard turns the failed save into.
  backend.AnswerMessage(ModalResult::Ok, "Cannot create file: disk full");
  app->Guard([&] { frame().FileExitClick(); });
  EXPECT_FALSE(app->terminated());
  EXPECT_EQ(windows(), 3);
  EXPECT_TRUE(active()->Memo->Modified());
  EXPECT_EQ(frame().CloseAllState, CloseSingle);
  EXPECT_FALSE(SettingsWritten());
  // A save that breaks off midway must leave neither its cursor nor its status text behind.
  EXPECT_EQ(app->cursor(), platform::Cursor::Default);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
}

TEST_F(CloseProtocolTest, ReadOnlyModifiedWindowClosesWithoutAQuestion) {
  Launch();
  TFileWindow* w = OpenWith("r.txt", "text");
  frame().ROifModified = true;
  // The edit comes before SetReadOnly, and ROifModified before both, to reach a window that is
  // modified and read-only at once. The typed "x" is then given up without a question, and the
  // disk keeps "text".
  w->Memo->ReplaceSel("x");
  w->SetReadOnly(true);
  ASSERT_TRUE(w->Memo->ReadOnly());
  frame().WinCloseClick();
  EXPECT_EQ(windows(), 0);
  EXPECT_TRUE(backend.MessageTexts().empty());
  EXPECT_EQ(dir.Read("r.txt"), "text");
}

TEST_F(CloseProtocolTest, UntitledWindowAsksWithUntitledAndCancelledSaveAsKeepsItOpen) {
  Launch();
  frame().FileNewClick();
  active()->Memo->ReplaceSel("draft");
  backend.AnswerMessage(ModalResult::Yes, "Save changes to file \"Untitled\"?");
  // Returning false stands for the user cancelling the dialog. Yes leads here because an untitled
  // window has no file name to save under.
  backend.AnswerDialog(platform::DialogKind::Save, [](platform::CommonDialog&) { return false; });
  frame().WinCloseClick();
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(active()->caption, "Untitled");
  EXPECT_TRUE(active()->Memo->Modified());
}

}  // namespace
}  // namespace penna
