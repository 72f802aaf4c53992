// The Go to Line dialog, its check of the typed number, and the Go to Line command.
#include "search/goto_dialog.h"

#include <algorithm>
#include <string>

#include "editor/edit_frame.h"
#include "memo/memo.h"
#include "ui/application.h"
#include "util/int_text.h"
#include "util/string_routines.h"

namespace penna {

using platform::App;
using platform::ModalResult;

// Asks for a line number and moves the caret to the start of that line. Run fills GotoLineInfo
// before showing the dialog, because FormShow takes both figures and the field's length from it.
// On OK, FormCloseQuery checks the text and either puts the number in LineNum or keeps the dialog
// open. Bringing the number into range is left to Run, so the dialog itself accepts one past the
// end.
TGotoDialog::TGotoDialog() : Form("GotoDialog") {
  caption = "Go to Line";
  border_style = platform::BorderStyle::Dialog;
  centered = true;
  width = 264;
  height = 118;

  using platform::Label;
  LblLineNum = MakeAt<Label>(this, "LblLineNum", "Line number:", 12, 16, 84, 17);
  EdtLineNum = Make<platform::Edit>(this, "EdtLineNum");
  EdtLineNum->SetBounds(100, 12, 52, 24);
  EdtLineNum->max_length = kMinFieldLength;
  EdtLineNum->auto_select = false;
  LblCurLine = MakeAt<Label>(this, "LblCurLine", "Current line:", 12, 50, 84, 17);
  TxtCurLine = MakeAt<Label>(this, "TxtCurLine", "", 100, 50, 60, 17);
  LblMaxLine = MakeAt<Label>(this, "LblMaxLine", "Total lines:", 12, 74, 84, 17);
  TxtMaxLine = MakeAt<Label>(this, "TxtMaxLine", "", 100, 74, 60, 17);

  using platform::Button;
  BtnOK = MakeAt<Button>(this, "BtnOK", "OK", 176, 10, 76, 26);
  BtnOK->modal_result = ModalResult::Ok;
  BtnOK->is_default = true;
  BtnCancel = MakeAt<Button>(this, "BtnCancel", "Cancel", 176, 44, 76, 26);
  BtnCancel->modal_result = ModalResult::Cancel;
  BtnCancel->is_cancel = true;
  BtnHelp = MakeAt<Button>(this, "BtnHelp", "&Help", 176, 78, 76, 26);
  BtnHelp->OnClick = [this] { BtnHelpClick(); };

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };
}

void TGotoDialog::FormCreate() { help_context = kHelpContext; }

void TGotoDialog::FormShow() {
  EdtLineNum->text = "";
  // Room for every line number of the text, and a sign or "$" before it.
  const int digits = static_cast<int>(std::to_string(GotoLineInfo.MaxLine).size());
  // A text of 12345 lines gives 5 + 1 = 6 characters; one of 99 lines gives 3 and so keeps the
  // minimum of 4.
  EdtLineNum->max_length = std::max(kMinFieldLength, digits + 1);
  TxtCurLine->caption = std::to_string(GotoLineInfo.LineNum);
  TxtMaxLine->caption = std::to_string(GotoLineInfo.MaxLine);
  FocusControl(EdtLineNum);
}

void TGotoDialog::FormCloseQuery(bool& can_close) {
  // Cancel and an empty field pass without a check and leave LineNum as Run set it, so OK on an
  // empty field goes to the start of the current line.
  if (modal_result != ModalResult::Ok || EdtLineNum->text.get().empty()) return;
  std::int32_t value = 0;
  if (util::TextToInt(EdtLineNum->text.get(), value) && value >= 0) {
    GotoLineInfo.LineNum = value;
    return;
  }
  // Next to the field, so the user sees which text was refused; the dialog stays open with it.
  App().MessageBoxAt(platform::MessageKind::Error, "Invalid line number", platform::kButtonOk,
                     left.get() + EdtLineNum->left.get() - 20, top.get() + EdtLineNum->top.get() + 50);
  can_close = false;
}

void TGotoDialog::BtnHelpClick() { App().context().help.Context(kHelpContext); }

void TGoToLine::Run(platform::Memo& memo) {
  TGotoLineInfo& info = dialog_.GotoLineInfo;
  info.LineNum = memo.CaretLine() + 1;
  info.MaxLine = memo.LineCount();
  BusyScope busy(frame_, ItemHint(frame_.MnuFindLine), BusyScope::Cursor::Keep);
  if (dialog_.ShowModal() == ModalResult::Ok) {
    // The outer IntMax has the last word, so the result is at least 1 even for a line count of 0.
    // With 120 lines, 500 becomes 120, and LineStart gets 119 because it counts from 0.
    const std::int32_t n = util::IntMax(1, util::IntMin(info.LineNum, info.MaxLine));
    memo.SetSelStart(memo.LineStart(n - 1));
    memo.SetSelLength(0);
  }
}

}  // namespace penna
