// The command state: the snapshot of the active edit window, the idle refresh and the menu refresh.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "editor/file_window.h"
#include "platform/charset.h"
#include "platform/clipboard.h"

namespace penna {

namespace {

// The snapshot reads only properties the edit control keeps at hand (lengths, flags and the
// line index), never the text itself: it runs after every emptied event queue.
T_CommandState TakeSnapshot(const TMainWindow& frame) {
  T_CommandState s;
  if (const TFileWindow* w = frame.ActiveFileWindow()) {
    const platform::Memo& memo = *w->Memo;
    s.HasWindow = true;
    s.HasText = memo.TextLength() > 0;
    s.HasSelection = memo.SelLength() > 0;
    s.ActiveWordWrap = memo.WordWrap();
    s.ActiveModified = memo.Modified();
    s.ActiveReadOnly = memo.ReadOnly();
    s.CanUndo = memo.CanUndo();
    // SelStartLine and the others, with one line lookup per end instead of two.
    const std::int32_t start = memo.SelStart();
    s.StartRow = w->LineOfPos(start);
    s.StartCol = memo.CharColumn(start);
    if (s.HasSelection) {
      const std::int32_t end = start + memo.SelLength();
      s.EndRow = w->LineOfPos(end);
      s.EndCol = memo.CharColumn(end);
    } else {
      s.EndRow = s.StartRow;
      s.EndCol = s.StartCol;
    }
  } else {
    s.ActiveWordWrap = frame.WordWrapAll;
    s.ActiveReadOnly = frame.ReadOnlyAll;
  }
  // Without a window there is nothing to search or paste into.
  if (s.HasWindow && SearchOptions) {
    const std::uint8_t action = SearchOptions->LastAction;
    s.CanSearchAgain = (action == T_SearchOptions::kActionFind || action == T_SearchOptions::kActionReplace) &&
                       !SearchOptions->FindText.empty();
  }
  if (s.HasWindow) s.ClipboardHasText = platform::TheClipboard().HasText();
  return s;
}

}  // namespace

std::string TMainWindow::FormatPosition() const {
  const T_CommandState& s = CommandState;
  char text[96];
  if (s.HasSelection)
    std::snprintf(text, sizeof text, "[%d;%d - %d;%d]", s.StartRow + 1, s.StartCol + 1, s.EndRow + 1, s.EndCol + 1);
  else
    std::snprintf(text, sizeof text, "%d;%d", s.StartRow + 1, s.StartCol + 1);
  return text;
}

std::string TMainWindow::GetSelectionText() {
  if (!CommandState.HasSelection) return {};
  const TFileWindow* w = ActiveFileWindow();
  if (!w) return {};
  // Only the first 254 characters are wanted; a huge selection is not copied whole.
  const platform::Memo& memo = *w->Memo;
  const std::int32_t start = memo.SelStart();
  // A few bytes more let a UTF-8 character that straddles the cut be left out whole.
  const std::int32_t length = memo.SelLength() < 257 ? memo.SelLength() : 257;
  std::string bytes;
  for (std::int32_t i = 0; i < length; ++i) {
    const char c = memo.CharAt(start + i);
    if (c == '\0') break;
    bytes += c;
  }
  // The dialogs hold the program's strings, UTF-8; the text may be in Windows-1252.
  const platform::Charset charset = memo.TextCharset();
  bytes.resize(charset == platform::Charset::Utf8 ? platform::Utf8CutLength(bytes, 254) : std::min<std::size_t>(bytes.size(), 254));
  return platform::ToProgramString(bytes, charset);
}

void TMainWindow::MnuHeaderClick() { UpdateStatus(true); }

void TMainWindow::UpdateStatus(bool menu_refresh) {
  CommandState = TakeSnapshot(*this);
  const T_CommandState& s = CommandState;
  const bool writable = !s.ActiveReadOnly;
  TFileWindow* active = s.HasWindow ? ActiveFileWindow() : nullptr;

  if (menu_refresh) {
    MnuFileSaveAs->enabled = s.HasWindow;
    MnuFileSaveAll->enabled = s.HasWindow;
    MnuFilePageSetup->enabled = s.HasWindow;
    MnuFilePrint->enabled = s.HasText;
    MnuEditSelectAll->enabled = s.HasText;
    MnuOptWordWrapAll->checked = WordWrapAll;
    MnuOptReadOnlyAll->checked = ReadOnlyAll;
    MnuOptCurFont->enabled = s.HasWindow;
    MnuOptWordWrap->checked = s.ActiveWordWrap;
    MnuOptReadonly->checked = s.ActiveReadOnly;
    for (platform::MenuItem* item :
         {MnuWinTileDown, MnuWinTileAcross, MnuWinCascade, MnuWinMinimizeAll, MnuWinArrangeIcons, MnuWinCloseAll})
      item->enabled = s.HasWindow;
    MnuKeyInsert->checked = InsertMode;
    if (active) {
      active->PopEditUndo->enabled = s.CanUndo;
      active->PopEditCut->enabled = s.HasSelection && writable;
      active->PopEditCopy->enabled = s.HasSelection;
      active->PopEditPaste->enabled = s.ClipboardHasText && writable;
      active->PopEditDelete->enabled = s.HasSelection && writable;
      active->PopEditSelectAll->enabled = s.HasText;
      active->PopFind->enabled = s.HasText;
      active->PopFindReplace->enabled = s.HasText && writable;
      active->PopOptWordWrap->checked = s.ActiveWordWrap;
      active->PopOptReadOnly->checked = s.ActiveReadOnly;
    }
    return;
  }

  // Idle refresh.
  PnlChildCount->caption = std::to_string(MdiChildCount());

  MnuFileSave->enabled = s.HasWindow && writable;
  MnuEditUndo->enabled = s.CanUndo;
  MnuEditCut->enabled = s.HasSelection && writable;
  MnuEditCopy->enabled = s.HasSelection;
  MnuEditPaste->enabled = s.ClipboardHasText && writable;
  // Without a selection Delete removes the character at the caret, so text is enough.
  MnuEditDelete->enabled = s.HasText && writable;
  MnuEditCutTo->enabled = s.HasSelection && writable;
  MnuEditCopyTo->enabled = s.HasSelection;
  MnuEditPasteFrom->enabled = s.HasWindow && writable;
  MnuEditChangeCase->enabled = s.HasSelection;
  MnuFind->enabled = s.HasText;
  MnuFindReplace->enabled = s.HasText && writable;
  MnuFindAgain->enabled = s.CanSearchAgain;
  MnuKeyFindAgain->enabled = s.CanSearchAgain;
  MnuFindLine->enabled = s.HasText;
  MnuFindBrLft->enabled = s.HasText;
  MnuFindBrRgt->enabled = s.HasText;
  MnuOptWordWrap->enabled = s.HasWindow;
  MnuOptReadonly->enabled = s.HasWindow && (ROifModified || s.ActiveReadOnly || !s.ActiveModified);
  MnuWinNext->enabled = MdiChildCount() > 1;
  MnuWinPrevious->enabled = MdiChildCount() > 1;
  MnuWinClose->enabled = s.HasWindow;
  MnuKeyDeleteLine->enabled = s.HasText && writable;
  MnuKeyInsertLine->enabled = s.HasWindow && writable;

  if (PnlToolBar->visible) {
    BtnFileSave->enabled = MnuFileSave->enabled.get();
    BtnFileSaveAll->enabled = s.HasWindow;
    BtnFilePrint->enabled = s.HasText;
    BtnEditCut->enabled = MnuEditCut->enabled.get();
    BtnEditCopy->enabled = MnuEditCopy->enabled.get();
    BtnEditPaste->enabled = MnuEditPaste->enabled.get();
    BtnEditChangeCase->enabled = MnuEditChangeCase->enabled.get();
    BtnFind->enabled = MnuFind->enabled.get();
    BtnFindReplace->enabled = MnuFindReplace->enabled.get();
    BtnFindAgain->enabled = s.CanSearchAgain;
    BtnOptWordWrap->down = s.HasWindow && s.ActiveWordWrap;
    BtnOptReadOnly->enabled = MnuOptReadonly->enabled.get();
    BtnOptReadOnly->down = s.HasWindow && s.ActiveReadOnly;
    BtnOptROAll->down = ReadOnlyAll;
  }

  if (PnlStatusBar->visible) {
    PnlStatusCurPos->caption = s.HasWindow ? FormatPosition() : std::string();
    PnlStatusModified->caption = std::string(s.ActiveModified ? "Modified" : "");
    PnlStatusBackup->caption = std::string(Backup ? "Backup" : "");
    PnlStatusInsert->caption = std::string(InsertMode ? "Insert" : "Overwrite");
    PnlStatusWordWrap->caption = std::string(s.ActiveWordWrap ? "Wrap" : "");
    PnlStatusReadOnly->caption = std::string(s.ActiveReadOnly ? "Read" : "Edit");
    BtnOptFont->hint = "Font|" + (s.HasWindow ? MnuOptCurFont : MnuOptDflFont)->hint.get();
  }

  if (active) active->PopFindAgain->enabled = s.CanSearchAgain;
}

}  // namespace penna
