// The Go to Line dialog, the record it shares with the edit window, and the command that asks it.
#pragma once

#include <cstdint>

#include "ui/controls.h"
#include "ui/form.h"

namespace penna {

namespace platform {
class Memo;
}
class TEditFrame;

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

// Go to Line on an edit window's text: asks for a number and puts the caret at the start of that line.
class TGoToLine {
 public:
  TGoToLine(TEditFrame& frame, TGotoDialog& dialog) : frame_(frame), dialog_(dialog) {}

  void Run(platform::Memo& memo);

 private:
  TEditFrame& frame_;
  TGotoDialog& dialog_;
};

}  // namespace penna
