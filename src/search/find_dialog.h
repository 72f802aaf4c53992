// The Find and Replace dialogs.
#pragma once

#include "ui/controls.h"
#include "ui/form.h"

namespace penna {

class TEditFrame;
class TSearchContext;
class T_SearchOptions;

// What the Find and Replace dialogs share: the text to find, the options and the origin, and the buttons.
class TSearchDialog : public platform::Form {
 public:
  platform::Label* LblFind = nullptr;
  platform::ComboBox* TxtFind = nullptr;
  platform::GroupBox* GrpOptions = nullptr;
  platform::CheckBox* ChkCase = nullptr;
  platform::CheckBox* ChkWords = nullptr;
  platform::CheckBox* ChkBackward = nullptr;
  platform::RadioGroup* GrpOrigin = nullptr;
  platform::Button* BtnOK = nullptr;
  platform::Button* BtnCancel = nullptr;
  platform::Button* BtnHelp = nullptr;
  // The Replace dialog's own; null in the Find dialog.
  platform::Label* LblReplace = nullptr;
  platform::ComboBox* TxtReplace = nullptr;
  platform::CheckBox* ChkAll = nullptr;
  platform::CheckBox* ChkPrompt = nullptr;
  // The frame whose active window's selection the dialog offers as the text to find.
  TEditFrame* frame = nullptr;

 protected:
  // Made in tab order; with_replace adds the replacement row and the two replace options.
  TSearchDialog(TSearchContext& context, TEditFrame* frame, const char* name, const char* title, bool with_replace);
  // Fills the find text from a one-line selection or the search state, the options and the origin.
  void ShowFindPart();
  void StoreFindPart();
  // The search state the dialog shows and, on OK, changes.
  T_SearchOptions& Options() const;

 private:
  TSearchContext& context_;
};

// The modal dialog that asks for a text to find and the search options.
class TFindDialog : public TSearchDialog {
 public:
  explicit TFindDialog(TSearchContext& context, TEditFrame* frame = nullptr);

  void FormCreate();
  void FormShow();
  void BtnOKClick();
};

// The modal dialog that asks for a text to find, its replacement and the options.
class TReplaceDialog : public TSearchDialog {
 public:
  explicit TReplaceDialog(TSearchContext& context, TEditFrame* frame = nullptr);

  void FormCreate();
  void FormShow();
  void BtnOKClick();
};

}  // namespace penna
