// Frame commands: New, Open and View, forwarding to the active window, window arrangement, help, keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/penna_fixture.h"

namespace penna {
namespace {

using platform::DialogKind;
using platform::OpenDialog;
using platform::Shortcut;
using test_support::PennaTest;

// Drives the frame's commands the way a user would, by clicking menu items and buttons or sending
// shortcuts, then checks the windows, memo text, status message and recorded backend events that
// result. The program is launched afresh for each test, with no edit window open. A test that
// opens a file through the dialog must call ChooseFile before the click, since the queued answer
// runs while the command is executing. That answer copies the dialog's initial settings into the
// seen_ members, which the test reads once the command has returned.
class CommandsTest : public PennaTest {
 protected:
  void SetUp() override { Launch(); }
  // Answers the next open dialog with a file of the folder, ticking the read-only box or not.
  void ChooseFile(const std::string& name, bool tick, int filter = 1) {
    // The lambda runs after ChooseFile has returned, so the arguments are captured by value. It
    // must read the dialog's fields before overwriting them, because the seen_ members stand for
    // what the program offered, not what was chosen. Returning true accepts the dialog.
    backend.AnswerDialog<OpenDialog>(DialogKind::Open, [=, this](OpenDialog& d) {
      seen_title = d.title;
      seen_box_shown = d.show_read_only;
      seen_box_ticked = d.read_only;
      seen_filter = d.filter_index;
      seen_help = d.show_help;
      d.file_name = dir.Path(name);
      d.read_only = tick;
      d.filter_index = filter;
      return true;
    });
  }
  // These keep their defaults until a dialog is answered, so the title check also proves that the
  // dialog came up.
  std::string seen_title;
  bool seen_box_shown = false, seen_box_ticked = false, seen_help = false;
  int seen_filter = 0;
};

TEST_F(CommandsTest, ViewOpensReadOnlyWhateverTheBoxSaidAndHidesTheBox) {
  dir.Write("v.txt", "view me");
  ChooseFile("v.txt", false);
  frame().MnuFileView->Click();
  EXPECT_EQ(seen_title, "View");
  EXPECT_FALSE(seen_box_shown);
  EXPECT_TRUE(seen_help);
  ASSERT_EQ(windows(), 1);
  // The answer left the box unticked, so the read-only state can only come from the View command
  // itself.
  EXPECT_TRUE(active()->Memo->ReadOnly());
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
}

TEST_F(CommandsTest, OpenShowsTheBoxTickedByReadOnlyAllAndKeepsTheChosenFilter) {
  dir.Write("o.txt", "open me");
  ChooseFile("o.txt", true, 3);
  frame().MnuFileOpen->Click();
  EXPECT_EQ(seen_title, "Open");
  EXPECT_TRUE(seen_box_shown);
  // The box is offered unticked because ReadOnlyAll is off; the tick that makes the memo read-only
  // comes from the answer.
  EXPECT_FALSE(seen_box_ticked);
  EXPECT_TRUE(active()->Memo->ReadOnly());
  EXPECT_EQ(frame().FilterIndex, 3);

  // Now the other way round: ReadOnlyAll presets the tick, the answer removes it, and the user's
  // choice wins.
  frame().ReadOnlyAll = true;
  ChooseFile("o.txt", false);
  frame().BtnFileOpen->Click();
  EXPECT_TRUE(seen_box_ticked);
  // Recorded before this answer sets the filter back to 1, so it still shows the 3 from the first
  // dialog.
  EXPECT_EQ(seen_filter, 3) << "the filter chosen last is preselected";
  EXPECT_FALSE(active()->Memo->ReadOnly());
}

TEST_F(CommandsTest, CtrlOOpensAndCtrlSSavesWithoutShowingInTheMenus) {
  dir.Write("k.txt", "keys");
  ChooseFile("k.txt", false);
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Ctrl+O")));
  EXPECT_EQ(seen_title, "Open");
  ASSERT_EQ(windows(), 1);
  // Position 4 is the end of "keys", so replacing the empty selection appends and the saved file
  // reads "keys!".
  active()->Memo->SetSelStart(4);
  active()->Memo->ReplaceSel("!");
  Idle();
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Ctrl+S")));
  EXPECT_EQ(dir.Read("k.txt"), "keys!");
  EXPECT_FALSE(active()->Memo->Modified());
  // The menus show the keys they always had.
  EXPECT_EQ(frame().MnuFileSave->shortcut->ToText(), "F2");
  // Ctrl+O was handled above although this item carries no shortcut, so the key does not depend on
  // the item's own shortcut field.
  EXPECT_TRUE(frame().MnuFileOpen->shortcut->empty());
}

TEST_F(CommandsTest, CancelledOpenOpensNothingAndClearsTheMessage) {
  // The message is there only while the dialog is open, so it has to be checked inside the answer.
  // Returning false cancels.
  backend.AnswerDialog(DialogKind::Open, [this](platform::CommonDialog&) {
    EXPECT_EQ(frame().PnlStatusMessage->caption, "Open existing text file");
    return false;
  });
  frame().MnuFileOpen->Click();
  EXPECT_EQ(windows(), 0);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
}

TEST_F(CommandsTest, ForwardingCommandsDoNothingWithoutAWindow) {
  for (platform::MenuItem* item :
       {frame().MnuFileSave, frame().MnuFileSaveAs, frame().MnuEditUndo, frame().MnuEditCut, frame().MnuEditPaste,
        frame().MnuEditDelete, frame().MnuEditSelectAll, frame().MnuKeyDeleteLine, frame().MnuKeyInsertLine,
        frame().MnuWinClose, frame().MnuFileSaveAll})
    item->Click();
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Ctrl+Q")));
  EXPECT_EQ(windows(), 0);
  // The backend records beeps as well as dialogs and boxes, so this also demands silence.
  EXPECT_TRUE(backend.shown().empty());
}

TEST_F(CommandsTest, NewOpensAnUntitledWindowReadOnlyWhenReadOnlyAllIsOn) {
  frame().FileNewClick();
  EXPECT_EQ(active()->caption, "Untitled");
  EXPECT_FALSE(active()->Memo->ReadOnly());
  EXPECT_EQ(active()->window_state, platform::WindowState::Maximized);
  frame().ReadOnlyAll = true;
  frame().BtnFileNew->Click();
  EXPECT_TRUE(active()->Memo->ReadOnly());
  // Untitled windows have no file name to remember, so neither of the two enters the history.
  EXPECT_TRUE(frame().FileHistory->Items.empty());
}

TEST_F(CommandsTest, MinimizeAllThenArrangeIconsPutsEveryWindowInARowOfIcons) {
  for (int i = 0; i < 3; ++i) frame().FileNewClick();
  frame().MnuWinMinimizeAll->Click();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(window(i)->window_state, platform::WindowState::Minimized);
  frame().MnuWinArrangeIcons->Click();
  std::vector<int> lefts;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window(i)->top, window(0)->top);
    lefts.push_back(window(i)->left);
  }
  // The test does not fix which window gets which place. Sorting first lets the strict comparisons
  // show just that no two icons share a left edge.
  std::sort(lefts.begin(), lefts.end());
  EXPECT_LT(lefts[0], lefts[1]);
  EXPECT_LT(lefts[1], lefts[2]);
}

TEST_F(CommandsTest, NextAndPreviousWalkTheWindowOrder) {
  frame().FileNewClick();
  TFileWindow* first = active();
  frame().FileNewClick();
  TFileWindow* second = active();
  // With two windows, stepping on from the newer one reaches the older, and stepping back returns.
  frame().MnuWinNext->Click();
  EXPECT_EQ(active(), first);
  frame().MnuWinPrevious->Click();
  EXPECT_EQ(active(), second);
}

TEST_F(CommandsTest, HelpItemsAskTheViewerForTheirContexts) {
  const std::pair<platform::MenuItem*, std::string> cases[] = {
      {frame().MnuHelpIndex, "contents PENNA.HLP"}, {frame().MnuHelpGeneral, "context PENNA.HLP 10"},
      {frame().MnuHelpUsage, "context PENNA.HLP 20"}, {frame().MnuHelpSearch, "context PENNA.HLP 30"},
      {frame().MnuHelpPrint, "context PENNA.HLP 40"},
  };
  for (const auto& [item, expected] : cases) {
    // Without this, events from the previous item would add up and the size check below would
    // fail.
    backend.ClearShown();
    item->Click();
    ASSERT_EQ(backend.shown().size(), 1u);
    const auto& e = backend.shown()[0];
    std::string got = e.text;
    // A context of zero is left out, so the index item compares as "contents PENNA.HLP", while the
    // general item becomes "context PENNA.HLP" plus " 10".
    if (e.help_context) got += " " + std::to_string(e.help_context);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(app->cursor(), platform::Cursor::Default);
  }
  backend.ClearShown();
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("F1")));
  EXPECT_EQ(backend.shown().at(0).text, "contents PENNA.HLP");
}

TEST_F(CommandsTest, InsertKeyTogglesInsertMode) {
  EXPECT_TRUE(frame().InsertMode);
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Ins")));
  EXPECT_FALSE(frame().InsertMode);
  // Calls the panel's handler directly; a double-click there flips the same flag as the Ins key.
  frame().PnlStatusInsert->OnDblClick();
  EXPECT_TRUE(frame().InsertMode);
}

TEST_F(CommandsTest, EditKeysGoThroughTheEditCommands) {
  TFileWindow* w = OpenWith("e.txt", "ab\r\ncd");
  ASSERT_NE(w, nullptr);
  Idle();
  // Del at the end of a line joins the next one.
  w->Memo->SetSelStart(2);
  // The break is two characters, "\r\n", and one Del at offset 2 must remove both.
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Del")));
  EXPECT_EQ(w->Memo->Text(), "abcd");
  // Ctrl+Enter splits the line and leaves the caret before the break.
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Ctrl+Enter")));
  EXPECT_EQ(w->Memo->Text(), "ab\r\ncd");
  // The next step relies on this: with the caret still on the first line, Ctrl+Y removes "ab\r\n"
  // and leaves "cd".
  EXPECT_EQ(w->Memo->SelStart(), 2);
  Idle();
  // Ctrl+Y deletes the caret's line with its break.
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("Ctrl+Y")));
  EXPECT_EQ(w->Memo->Text(), "cd");
}

}  // namespace
}  // namespace penna
