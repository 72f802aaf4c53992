// The Page Setup dialog.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls.h"
#include "ui/form.h"

namespace penna {

// The modal dialog that sets an edit window's left print margin.
class TSimplePageSetupDialog : public platform::Form {
 public:
  TSimplePageSetupDialog();

  platform::Label* LblLeft = nullptr;
  platform::SpinEdit* ValLeft = nullptr;
  platform::Button *BtnOK = nullptr, *BtnCancel = nullptr, *BtnHelp = nullptr;
  // The margin in blanks, carried in and out.
  std::int32_t LeftMargin = 0;

  void FormCreate();
  void FormShow();
  void BtnOKClick();
  void BtnHelpClick();
};

// A margin typed into the field: 0 for anything that is not an integer, kept within 0 to 40.
std::int32_t MarginFromText(const std::string& text);

}  // namespace penna
