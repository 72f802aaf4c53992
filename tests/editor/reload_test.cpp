// Another program's change to an open file: asked about once per change when the window becomes
// active, read again on Yes, kept on No; a deleted file told once; nothing after our own save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/faulty_file_system.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"

namespace penna {
namespace {

using platform::ModalResult;
using test_support::PennaTest;

class ReloadTest : public PennaTest {
 protected:
  void SetUp() override {
    Launch();
    frame().Backup = false;
    a = OpenWith("a.txt", "one\r\ntwo\r\nthree\r\n");
    b = OpenWith("b.txt", "b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    backend.ClearShown();
  }
  // Away to b and back to a, then an idle moment, as a user's click on a would give.
  void SwitchBackToA() {
    frame().ActivateMdiChild(b);
    Idle();
    frame().ActivateMdiChild(a);
    Idle();
  }
  std::string Changed(const char* end) { return "The file " + a->caption.get() + " has been changed by another program. " + end; }

  TFileWindow* a = nullptr;
  TFileWindow* b = nullptr;
};

TEST_F(ReloadTest, YesReadsTheFileAgainKeepingTheCaretsLineOnceAChangeWasAsked) {
  a->Memo->SetSelStart(a->LineStart(1) + 2);  // on "two"
  dir.Write("a.txt", "one\ntwo\nthree\nfour\n");
  backend.AnswerMessage(ModalResult::Yes, Changed("Reload it?"));
  SwitchBackToA();
  EXPECT_EQ(backend.MessageTexts().size(), 1u);
  EXPECT_EQ(a->Memo->Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  EXPECT_EQ(a->Memo->LineBreaks(), platform::LineBreakStyle::Lf);
  EXPECT_EQ(a->Memo->SelStart(), 5);  // the start of "two"
  EXPECT_FALSE(a->Memo->Modified());
  EXPECT_FALSE(a->Memo->CanUndo());
  SwitchBackToA();  // the same change is not asked about again (an unscripted box fails the test)

  // Our own save is no change of another program's.
  a->Memo->TypeChar('X');
  ASSERT_TRUE(a->Save());
  SwitchBackToA();
  EXPECT_EQ(dir.Read("a.txt"), "one\nXtwo\nthree\nfour\n");

  // The state found on disk: read-only, and a line that is gone puts the caret on the last one.
  a->Memo->SetSelStart(a->LineStart(3));
  dir.Write("a.txt", "only\r\n");
  ASSERT_EQ(::chmod(dir.Path("a.txt").c_str(), 0444), 0);
  backend.AnswerMessage(ModalResult::Yes, Changed("Reload it?"));
  SwitchBackToA();
  EXPECT_EQ(a->Memo->Text(), "only\r\n");
  EXPECT_EQ(a->Memo->LineBreaks(), platform::LineBreakStyle::CrLf);
  EXPECT_EQ(a->Memo->SelStart(), 6);  // the empty line after the break is the last one there is
  EXPECT_TRUE(a->Memo->ReadOnly());
  // Writable again: the mode that came from the disk goes with it.
  dir.Write("a.txt", "only\r\nagain\r\n");
  ASSERT_EQ(::chmod(dir.Path("a.txt").c_str(), 0644), 0);
  backend.AnswerMessage(ModalResult::Yes, Changed("Reload it?"));
  SwitchBackToA();
  EXPECT_FALSE(a->Memo->ReadOnly());
}

TEST_F(ReloadTest, NoKeepsTheChangedTextAndSaveThenAsksAsBefore) {
  SwitchBackToA();
  a->Memo->TypeChar('X');
  dir.Write("a.txt", "theirs\n");
  backend.AnswerMessage(ModalResult::No, Changed("Reload it and lose your changes?"));
  app->Activated();  // the program got the focus back; a is the active window
  Idle();
  EXPECT_EQ(backend.MessageTexts().size(), 1u);
  EXPECT_EQ(a->Memo->Text(), "Xone\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(a->Memo->Modified());
  SwitchBackToA();
  app->Activated();
  Idle();
  backend.AnswerMessage(ModalResult::No, "The file " + platform::ShownPath(a->FullFileName()) + " has been changed by another program. Save anyway?");
  EXPECT_FALSE(a->Save());
  EXPECT_EQ(dir.Read("a.txt"), "theirs\n");
  // A further change is a new one.
  dir.Write("a.txt", "theirs again\n");
  backend.AnswerMessage(ModalResult::No, Changed("Reload it and lose your changes?"));
  SwitchBackToA();
  EXPECT_EQ(backend.MessageTexts().size(), 3u);
}

TEST_F(ReloadTest, ADeletedFileIsToldOnceAndItsTextStaysToBeSaved) {
  std::filesystem::remove(dir.Path("a.txt"));
  backend.AnswerMessage(ModalResult::Ok, "The file " + a->caption.get() + " has been deleted by another program.");
  SwitchBackToA();
  SwitchBackToA();
  EXPECT_EQ(backend.MessageTexts().size(), 1u);
  EXPECT_EQ(a->Memo->Text(), "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(a->Memo->Modified());
  ASSERT_TRUE(a->Save());  // written anew, without a question
  EXPECT_EQ(dir.Read("a.txt"), "one\r\ntwo\r\nthree\r\n");
  // Made again by another program: a change like any other.
  dir.Write("a.txt", "new\n");
  backend.AnswerMessage(ModalResult::Yes, Changed("Reload it?"));
  SwitchBackToA();
  EXPECT_EQ(a->Memo->Text(), "new\r\n");
}

TEST_F(ReloadTest, NothingIsAskedWhileADialogIsOpenOnlyAfterItCloses) {
  dir.Write("a.txt", "theirs\n");
  frame().ActivateMdiChild(b);
  frame().ActivateMdiChild(a);
  bool asked_inside = true;
  backend.AnswerForm("PreferencesDialog", [&](platform::Form&) {
    Idle();  // the nested loop's idle moments
    asked_inside = !backend.MessageTexts().empty();
    return ModalResult::Cancel;
  });
  frame().OptPreferencesClick();
  EXPECT_FALSE(asked_inside);
  backend.AnswerMessage(ModalResult::No, Changed("Reload it?"));
  Idle();
  EXPECT_EQ(backend.MessageTexts().size(), 1u);
}

TEST_F(ReloadTest, AReloadThatFailsIsReportedAndKeepsTheText) {
  dir.Write("a.txt", "unreadable now\n");
  test_support::FaultyFileSystem faulty;
  faulty.FailOn(test_support::FileOp::kRead, "a.txt", "Cannot read file. Input/output error");
  test_support::ScopedFileSystem use(faulty);
  backend.AnswerMessage(ModalResult::Yes, Changed("Reload it?"));
  backend.AnswerMessage(ModalResult::Ok, "Unable to load \"" + platform::ShownPath(a->FullFileName()) + "\"\rCannot read file. Input/output error");
  SwitchBackToA();
  EXPECT_EQ(backend.MessageTexts().size(), 2u);
  EXPECT_EQ(a->Memo->Text(), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(app->cursor(), platform::Cursor::Default);
}

}  // namespace
}  // namespace penna
