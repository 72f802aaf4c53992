// The status bar and the state of every command: idle refresh, menu refresh, position text, selection text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/clipboard.h"
#include "support/penna_fixture.h"

namespace penna {
namespace {

using platform::MenuItem;
using test_support::PennaTest;

// Checks that the frame's status panels, tool buttons and menu items agree with the active window,
// the search options and the clipboard. A test changes some of that state, directly or through a
// command, then runs Idle, clicks a menu header or opens the pop-up menu, and only then reads
// captions, hints and enabled or checked flags. That middle step matters, because the controls
// hold what the last refresh gave them. The idle refresh and the menu refresh cover different
// items, so a test has to run the one that sets what it reads.
class StatusTest : public PennaTest {
 protected:
  // Launching without arguments gives a frame with no text window, so a test that needs one opens
  // it itself.
  void SetUp() override { Launch(); }
  // The text goes under the fixed name t.txt, which is also the name to read back from dir after a
  // save.
  TFileWindow* Open(const std::string& text, bool read_only = false) { return OpenWith("t.txt", text, read_only); }
  // The start has to be set before the length, because setting a start drops the selection there
  // was. The last test uses just that to get an empty selection. Both numbers are byte offsets
  // into the text.
  void Select(TFileWindow* w, int start, int length) {
    w->Memo->SetSelStart(start);
    w->Memo->SetSelLength(length);
  }
  std::string Pos() { return frame().PnlStatusCurPos->caption; }
};

TEST_F(StatusTest, WithoutAWindowThePanelsFollowTheAllWindowOptionsAndTextCommandsAreOff) {
  struct Case {
    bool read_only_all, word_wrap_all;
    const char* mode;
    const char* wrap;
  };
  // A clipboard with text and a search to repeat still leave Paste and Search Again off.
  platform::TheClipboard().SetText("clip");
  // Search Again needs both a find text and a last action. With the two set here, the missing
  // window is the one thing left to keep it off.
  program().SearchOptions->FindText = "x";
  program().SearchOptions->LastAction = T_SearchOptions::kActionFind;
  for (const Case& c : {Case{false, false, "Edit", ""}, Case{true, true, "Read", "Wrap"}}) {
    frame().ReadOnlyAll = c.read_only_all;
    frame().WordWrapAll = c.word_wrap_all;
    // The flags above are plain assignments, so the panels show them once this refresh has run.
    Idle();
    EXPECT_EQ(Pos(), "");
    EXPECT_EQ(frame().PnlStatusModified->caption, "");
    EXPECT_EQ(frame().PnlStatusReadOnly->caption, c.mode);
    EXPECT_EQ(frame().PnlStatusWordWrap->caption, c.wrap);
    EXPECT_EQ(frame().PnlChildCount->caption, "0");
    for (MenuItem* item : {frame().MnuFileSave, frame().MnuEditCut, frame().MnuEditCopy, frame().MnuEditPaste,
                           frame().MnuFind, frame().MnuFindLine, frame().MnuWinClose, frame().MnuKeyInsertLine})
      EXPECT_FALSE(item->enabled) << item->name();
    EXPECT_FALSE(frame().BtnFileSave->enabled);
    EXPECT_FALSE(frame().BtnEditPaste->enabled);
    EXPECT_FALSE(frame().MnuFindAgain->enabled);
    EXPECT_FALSE(frame().BtnFindAgain->enabled);
    EXPECT_FALSE(frame().BtnOptWordWrap->down) << "pressed only for a window that wraps";
    // Unlike the word wrap button, this one follows the all-window flag itself, so the second case
    // expects it pressed with no window open.
    EXPECT_EQ(frame().BtnOptROAll->down.get(), c.read_only_all);
    EXPECT_EQ(frame().BtnOptFont->hint, "Font|Select default display font");
  }
}

TEST_F(StatusTest, PositionPanelShowsTheCaretOrTheSelectionOneBased) {
  struct Case {
    const char* text;
    int start, length;
    const char* shown;
  };
  const Case cases[] = {
      {"", 0, 0, "1;1"},                  // caret at the start of an empty text
      {"hello world", 0, 5, "[1;1 - 1;6]"},  // five characters from the start
      {"ab\r\ncd", 0, 4, "[1;1 - 2;1]"},     // the selection ends just after a line break
      {"ab\r\ncd\r\nef", 5, 0, "2;2"},       // caret inside the second line
      {"ab\r\ncd\r\nef", 3, 6, "[1;4 - 3;2]"},
  };
  for (const Case& c : cases) {
    TFileWindow* w = Open(c.text);
    ASSERT_NE(w, nullptr);
    Select(w, c.start, c.length);
    Idle();
    EXPECT_EQ(Pos(), c.shown) << "text \"" << c.text << "\" from " << c.start << " length " << c.length;
    // The function that builds the position text must agree with what the refresh put into the
    // panel.
    EXPECT_EQ(frame().FormatPosition(), c.shown);
  }
}

TEST_F(StatusTest, ColumnsCountCharactersInAUtf8TextAndBytesInAWindows1252One) {
  struct Case {
    const char* what;
    const char* text;
    int start, length;  // in bytes, as the program keeps positions
    const char* shown;
  };
  const Case cases[] = {
      {"ASCII", "plain text", 5, 0, "1;6"},
      {"two-byte letters", "Cyrillic: \xd0\x9f\xd1\x80", 14, 0, "1;13"},
      {"a three-byte sign", "\xe2\x82\xac" "5 each", 4, 0, "1;3"},
      {"a wide character", "\xe4\xb8\xad\xe6\x96\x87!", 6, 0, "1;3"},
      {"a four-byte emoji", "\xf0\x9f\x98\x80x", 5, 0, "1;3"},
      {"a letter with its mark", "e\xcc\x81t\xc3\xa9", 4, 0, "1;3"},
      {"a selection found on a later line", "one\r\ntwo\r\nCyrillic: \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, "
       "\xd0\xbc\xd0\xb8\xd1\x80", 34, 6, "[3;19 - 3;22]"},
      {"Windows-1252: a byte is a character", "caf\xe9 \xe9t\xe9", 7, 0, "1;8"},
  };
  for (const Case& c : cases) {
    TFileWindow* w = Open(c.text);
    ASSERT_NE(w, nullptr);
    Select(w, c.start, c.length);
    Idle();
    EXPECT_EQ(Pos(), c.shown) << c.what;
    // Positions inside stay bytes.
    EXPECT_EQ(w->Memo->SelStart(), c.start) << c.what;
  }
}

TEST_F(StatusTest, PanelsShowModifiedBackupInsertWrapAndMode) {
  TFileWindow* w = Open("abc");
  Idle();
  EXPECT_EQ(frame().PnlStatusModified->caption, "");
  // Backup and insert mode are on after a plain launch, so the single clicks below turn them off.
  EXPECT_EQ(frame().PnlStatusBackup->caption, "Backup");
  EXPECT_EQ(frame().PnlStatusInsert->caption, "Insert");
  EXPECT_EQ(frame().PnlStatusWordWrap->caption, "");
  EXPECT_EQ(frame().PnlStatusReadOnly->caption, "Edit");
  EXPECT_EQ(frame().BtnOptFont->hint, "Font|Select display font for the active edit window");

  w->Memo->TypeChar('x');
  frame().KeyInsertClick();
  frame().OptBackupClick();
  w->SetWordWrap(true);
  // The text is modified by now, and a modified text shuts off the read-only command unless this
  // option is on. The panels must then show Modified and Read together.
  frame().ROifModified = true;
  w->SetReadOnly(true);
  Idle();
  EXPECT_EQ(frame().PnlStatusModified->caption, "Modified");
  EXPECT_EQ(frame().PnlStatusBackup->caption, "");
  EXPECT_EQ(frame().PnlStatusInsert->caption, "Overwrite");
  EXPECT_EQ(frame().PnlStatusWordWrap->caption, "Wrap");
  EXPECT_EQ(frame().PnlStatusReadOnly->caption, "Read");
  EXPECT_TRUE(frame().BtnOptWordWrap->down);
  EXPECT_TRUE(frame().BtnOptReadOnly->down);
}

TEST_F(StatusTest, ReadOnlyWindowWithASelectionAllowsOnlyTheCommandsThatDoNotChangeTheText) {
  platform::TheClipboard().SetText("clip");
  TFileWindow* w = Open("line one\r\nline two", true);
  Select(w, 0, 4);
  Idle();
  // The idle refresh leaves some items to the menu refresh, so both run before the table is
  // compared.
  frame().MnuHeaderClick();
  // Each item is paired with the state it should have. The Pop items belong to the window's own
  // pop-up menu, the Mnu items to the frame, and the same command must come out alike in both.
  const std::vector<std::pair<MenuItem*, bool>> items = {
      {frame().MnuEditCopy, true},       {frame().MnuEditCopyTo, true},    {frame().MnuEditChangeCase, true},
      {frame().MnuFind, true},           {frame().MnuFindLine, true},      {frame().MnuOptReadonly, true},
      {frame().MnuEditCut, false},       {frame().MnuEditPaste, false},    {frame().MnuEditDelete, false},
      {frame().MnuEditCutTo, false},     {frame().MnuEditPasteFrom, false}, {frame().MnuFindReplace, false},
      {frame().MnuKeyDeleteLine, false}, {frame().MnuKeyInsertLine, false}, {frame().MnuFileSave, false},
      {w->PopEditCopy, true},            {w->PopFind, true},               {w->PopEditCut, false},
      {w->PopEditPaste, false},          {w->PopEditDelete, false},        {w->PopFindReplace, false},
  };
  for (const auto& [item, enabled] : items) EXPECT_EQ(item->enabled.get(), enabled) << item->name();
  EXPECT_TRUE(frame().BtnEditCopy->enabled);
  EXPECT_TRUE(frame().BtnEditChangeCase->enabled);
  EXPECT_FALSE(frame().BtnEditCut->enabled);
  EXPECT_FALSE(frame().BtnEditPaste->enabled);
  EXPECT_FALSE(frame().BtnFileSave->enabled);
  EXPECT_FALSE(frame().BtnFindReplace->enabled);
  EXPECT_TRUE(w->PopOptReadOnly->checked);
  EXPECT_TRUE(frame().MnuOptReadonly->checked);
}

TEST_F(StatusTest, WritableWindowWithoutSelectionStillDeletesAtTheCaretAndPastes) {
  // Paste depends on the clipboard, so text is put there first. Cut and Copy stay off for want of
  // a selection.
  platform::TheClipboard().SetText("clip");
  Open("text");
  Idle();
  EXPECT_TRUE(frame().MnuEditDelete->enabled) << "Delete works at the caret";
  EXPECT_TRUE(frame().MnuEditPaste->enabled);
  EXPECT_FALSE(frame().MnuEditCut->enabled);
  EXPECT_FALSE(frame().MnuEditCopy->enabled);
  EXPECT_FALSE(frame().MnuEditChangeCase->enabled);
  EXPECT_FALSE(frame().MnuWinNext->enabled) << "one window: nothing to go to";
  // The new window becomes the active one. It is empty, so there is nothing to find and no line to
  // delete, but a line can still be inserted.
  frame().FileNewClick();
  Idle();
  EXPECT_TRUE(frame().MnuWinNext->enabled);
  EXPECT_TRUE(frame().MnuWinPrevious->enabled);
  EXPECT_FALSE(frame().MnuFind->enabled) << "the new window is empty";
  EXPECT_TRUE(frame().MnuKeyInsertLine->enabled);
  EXPECT_FALSE(frame().MnuKeyDeleteLine->enabled);
}

TEST_F(StatusTest, ModifiedTextBlocksTheReadOnlyCommandUntilSavedUnlessROifModifiedIsOn) {
  TFileWindow* w = Open("abc");
  Idle();
  EXPECT_TRUE(frame().MnuOptReadonly->enabled);
  // The character goes in at the caret, which stands at the start after opening, so the saved file
  // further down reads xabc.
  w->Memo->TypeChar('x');
  Idle();
  EXPECT_FALSE(frame().MnuOptReadonly->enabled);
  EXPECT_FALSE(frame().BtnOptReadOnly->enabled);
  frame().ROifModified = true;
  Idle();
  EXPECT_TRUE(frame().BtnOptReadOnly->enabled);
  // Turning the option off again must shut the command, which shows that the text still counts as
  // modified and that the option is looked up at each refresh.
  frame().ROifModified = false;
  Idle();
  EXPECT_FALSE(frame().BtnOptReadOnly->enabled);
  // With the option off, only the save can bring the command back.
  frame().FileSaveClick();
  Idle();
  EXPECT_EQ(dir.Read("t.txt"), "xabc");
  EXPECT_TRUE(frame().MnuOptReadonly->enabled);
  EXPECT_TRUE(frame().BtnOptReadOnly->enabled);
}

TEST_F(StatusTest, SearchAgainNeedsAFindOrReplaceWithAText) {
  TFileWindow* w = Open("abc");
  // Refreshes first and then reads the four places that offer Search Again, so each comparison
  // below sees the options as just set and fails if one of the four lags behind.
  auto all_search_again = [&] {
    Idle();
    return std::vector<bool>{frame().MnuFindAgain->enabled, frame().MnuKeyFindAgain->enabled,
                             frame().BtnFindAgain->enabled, w->PopFindAgain->enabled};
  };
  // Parentheses ask for four equal values; braces would be taken as a list of the elements.
  const std::vector<bool> off(4, false), on(4, true);
  EXPECT_EQ(all_search_again(), off) << "before any search";
  program().SearchOptions->LastAction = T_SearchOptions::kActionFind;
  EXPECT_EQ(all_search_again(), off) << "a search with an empty find text";
  program().SearchOptions->FindText = "b";
  EXPECT_EQ(all_search_again(), on);
  program().SearchOptions->LastAction = T_SearchOptions::kActionReplace;
  EXPECT_EQ(all_search_again(), on);
  // The find text is still "b" here, so the last action alone turns the command off.
  program().SearchOptions->LastAction = T_SearchOptions::kActionNone;
  EXPECT_EQ(all_search_again(), off);
}

TEST_F(StatusTest, HiddenBarsKeepTheirLastStateButTheChildCountGoesOn) {
  TFileWindow* w = Open("hello");
  Select(w, 0, 2);
  Idle();
  frame().PnlStatusBar->visible = false;
  frame().PnlToolBar->visible = false;
  frame().FileNewClick();
  Idle();
  // The count is 2 although both bars are hidden, while the position below is still that of the
  // first window, whose two selected characters gave 1;1 to 1;3.
  EXPECT_EQ(frame().PnlChildCount->caption, "2");
  EXPECT_EQ(Pos(), "[1;1 - 1;3]");
  EXPECT_EQ(frame().BtnOptFont->hint, "Font|Select display font for the active edit window");
  EXPECT_TRUE(frame().BtnEditCopy->enabled) << "the tool bar keeps its last state while hidden";
  EXPECT_FALSE(frame().MnuEditCopy->enabled) << "menu items follow the new, empty window";

  // The active window is asked for again in the second call, since the first one has closed and
  // the other has taken its place.
  active()->Close();
  active()->Close();
  Idle();
  EXPECT_EQ(frame().PnlChildCount->caption, "0");
  EXPECT_EQ(frame().BtnOptFont->hint, "Font|Select display font for the active edit window");
  // Showing the bar does not refresh it: Copy stays enabled with no window open until the next
  // idle.
  frame().PnlToolBar->visible = true;
  EXPECT_TRUE(frame().BtnEditCopy->enabled);
  Idle();
  EXPECT_FALSE(frame().BtnEditCopy->enabled);
  frame().PnlStatusBar->visible = true;
  Idle();
  EXPECT_EQ(Pos(), "");
}

TEST_F(StatusTest, MenuRefreshSetsItemsWithoutShortcutsCheckMarksAndThePopUpMenu) {
  frame().MnuFile->Click();  // the menu opens
  for (MenuItem* item : {frame().MnuFileSaveAs, frame().MnuFileSaveAll, frame().MnuFilePageSetup,
                         frame().MnuFilePrint, frame().MnuEditSelectAll, frame().MnuOptCurFont,
                         frame().MnuWinTileDown, frame().MnuWinTileAcross, frame().MnuWinCascade,
                         frame().MnuWinMinimizeAll, frame().MnuWinArrangeIcons, frame().MnuWinCloseAll})
    EXPECT_FALSE(item->enabled) << item->name();
  EXPECT_TRUE(frame().MnuKeyInsert->checked);

  TFileWindow* w = Open("");
  // This call also wraps the window that is already open, so both the all-window item and the
  // window's own item are checked below.
  frame().SetWordWrapAll(true);
  frame().KeyInsertClick();
  Idle();
  EXPECT_FALSE(frame().MnuFileSaveAs->enabled) << "the idle refresh leaves it to the menu refresh";
  // Opening one menu refreshes the items of the others too: File and Window items change on a
  // click on Options.
  frame().MnuOptions->Click();
  EXPECT_TRUE(frame().MnuFileSaveAs->enabled);
  EXPECT_TRUE(frame().MnuWinCloseAll->enabled);
  EXPECT_FALSE(frame().MnuFilePrint->enabled) << "nothing to print in an empty text";
  EXPECT_FALSE(frame().MnuEditSelectAll->enabled);
  EXPECT_TRUE(frame().MnuOptWordWrapAll->checked);
  EXPECT_FALSE(frame().MnuOptReadOnlyAll->checked);
  EXPECT_TRUE(frame().MnuOptWordWrap->checked);
  EXPECT_FALSE(frame().MnuOptReadonly->checked);
  EXPECT_FALSE(frame().MnuKeyInsert->checked);

  // The pop-up menu is set as it opens.
  w->Memo->LoadText("some text");
  Select(w, 0, 4);
  // No idle refresh comes between the selection and this call, so the states below are set by the
  // opening itself.
  w->MnuPopup->Popup(10, 10);
  EXPECT_TRUE(w->PopEditCut->enabled);
  EXPECT_TRUE(w->PopEditDelete->enabled);
  EXPECT_TRUE(w->PopEditSelectAll->enabled);
  EXPECT_TRUE(w->PopFindReplace->enabled);
  // Loading a text leaves nothing to undo. Clearing the selection further down deletes the
  // selected text, which makes Undo available and leaves nothing to cut.
  EXPECT_FALSE(w->PopEditUndo->enabled);
  EXPECT_TRUE(w->PopOptWordWrap->checked);
  EXPECT_FALSE(w->PopOptReadOnly->checked);
  w->Memo->ClearSelection();
  w->MnuPopup->Popup(10, 10);
  EXPECT_TRUE(w->PopEditUndo->enabled);
  EXPECT_FALSE(w->PopEditCut->enabled);
  EXPECT_FALSE(w->PopEditDelete->enabled);
  backend.ClearShown();
}

TEST_F(StatusTest, SelectionTextFollowsTheLastRefreshAndKeeps254Characters) {
  std::string text;
  // The letters run through the alphabet again and again, so a piece taken from a wrong offset, or
  // one of the wrong length, does not compare equal.
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  TFileWindow* w = Open(text);
  Select(w, 0, 300);
  EXPECT_EQ(frame().GetSelectionText(), "") << "no refresh has seen the selection yet";
  Idle();
  // Of the 300 selected characters the first 254 are kept, offsets 0 to 253, the last being a t.
  EXPECT_EQ(frame().GetSelectionText(), text.substr(0, 254));
  Select(w, 10, 3);
  Idle();
  EXPECT_EQ(frame().GetSelectionText(), text.substr(10, 3));
  // Only the start is set, which ends the three-character selection, and the next refresh must
  // empty the remembered text.
  w->Memo->SetSelStart(0);
  Idle();
  EXPECT_EQ(frame().GetSelectionText(), "");
}

}  // namespace
}  // namespace penna
