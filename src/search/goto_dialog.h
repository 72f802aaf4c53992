// The Go to Line dialog and the record it shares with the edit window.
#pragma once

#include <cstdint>

#include "ui/controls.h"
#include "ui/form.h"

namespace penna {

// Exchanged between the edit window and the dialog: in, the 1-based current line and the line count;
// out, after OK, the number typed (unchanged when nothing was typed).
struct TGotoLineInfo {
  std::int32_t LineNum = 1;
  std::int32_t MaxLine = 0;
};

// The modal dialog that shows the current line and the line count and asks for a line number.
class TGotoDialog : public platform::Form {
 public:
  static constexpr int kHelpContext = 34;
  // The line-number field takes at least this many characters, more where the text has more lines.
  static constexpr int kMinFieldLength = 4;

  TGotoDialog();

  platform::Label* LblLineNum = nullptr;
  platform::Edit* EdtLineNum = nullptr;
  platform::Label *LblCurLine = nullptr, *TxtCurLine = nullptr;
  platform::Label *LblMaxLine = nullptr, *TxtMaxLine = nullptr;
  platform::Button *BtnOK = nullptr, *BtnCancel = nullptr, *BtnHelp = nullptr;

  TGotoLineInfo GotoLineInfo;

  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& can_close);
  void BtnHelpClick();
};

// The dialog of the whole run, made by the program entry after the frame.
extern TGotoDialog* GotoDialog;

}  // namespace penna
