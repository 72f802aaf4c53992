// The command state: the snapshot of the active edit window, the idle refresh and the menu refresh.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/command_table.h"
#include "app/main_window.h"
#include "editor/file_window.h"
#include "util/charset.h"
#include "ui/clipboard.h"

namespace penna {

using platform::MenuItem;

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
  const T_SearchOptions* search = frame.program().SearchOptions.get();
  if (s.HasWindow && search) {
    const std::uint8_t action = search->LastAction;
    s.CanSearchAgain = (action == T_SearchOptions::kActionFind || action == T_SearchOptions::kActionReplace) &&
                       !search->FindText.empty();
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
  const CommandFacts facts{s, WordWrapAll, ReadOnlyAll, InsertMode, ROifModified, MdiChildCount()};
  TFileWindow* active = s.HasWindow ? ActiveFileWindow() : nullptr;
  const std::uint32_t values = RuleValues(facts);
  auto apply = [values](const std::vector<RuleBinding>& rules) {
    for (const RuleBinding& r : rules) *r.property = Holds(values, r.rule);
  };
  auto apply_popup = [values, active](const std::vector<PopupBinding>& rules) {
    if (!active) return;
    for (const PopupBinding& r : rules) {
      MenuItem* item = active->*r.item;
      (r.checked ? item->checked : item->enabled) = Holds(values, r.rule);
    }
  };

  if (menu_refresh) {
    apply(menu_rules_);
    apply_popup(popup_menu_rules_);
    return;
  }

  PnlChildCount->caption = std::to_string(MdiChildCount());
  apply(idle_rules_);
  if (PnlToolBar->visible) apply(tool_bar_rules_);
  apply_popup(popup_idle_rules_);

  if (PnlStatusBar->visible) {
    PnlStatusCurPos->caption = s.HasWindow ? FormatPosition() : std::string();
    PnlStatusModified->caption = std::string(s.ActiveModified ? "Modified" : "");
    PnlStatusBackup->caption = std::string(Backup ? "Backup" : "");
    PnlStatusInsert->caption = std::string(InsertMode ? "Insert" : "Overwrite");
    PnlStatusWordWrap->caption = std::string(s.ActiveWordWrap ? "Wrap" : "");
    PnlStatusReadOnly->caption = std::string(s.ActiveReadOnly ? "Read" : "Edit");
    BtnOptFont->hint = "Font|" + (s.HasWindow ? MnuOptCurFont : MnuOptDflFont)->hint.get();
  }
}

}  // namespace penna
