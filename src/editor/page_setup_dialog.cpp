// The Page Setup dialog: the left margin in a spin field, OK, Cancel and Help.
#include "editor/page_setup_dialog.h"

#include "ui/application.h"
#include "util/int_text.h"

namespace penna {

using platform::ModalResult;

// Builds the dialog's controls and wires its events. The margin passes through LeftMargin rather
// than the spin field: the caller runs RunCreate, sets LeftMargin and shows the dialog, FormShow
// copies it into the field, and BtnOKClick parses the field's text back. Cancel has no handler
// here, so LeftMargin then keeps the caller's value.
TSimplePageSetupDialog::TSimplePageSetupDialog() : Form("SimplePageSetupDialog") {
  caption = "Page Setup";
  border_style = platform::BorderStyle::Dialog;
  centered = true;
  width = 245;
  height = 120;

  LblLeft = MakeAt<platform::Label>(this, "LblLeft", "Left Margin:", 16, 20, 80, 16);
  ValLeft = Make<platform::SpinEdit>(this, "ValLeft");
  ValLeft->SetBounds(104, 16, 60, 24);
  ValLeft->min_value = 0;
  ValLeft->max_value = 40;

  using platform::Button;
  BtnOK = MakeAt<Button>(this, "BtnOK", "OK", 8, 60, 69, 27);
  BtnOK->modal_result = ModalResult::Ok;
  BtnOK->is_default = true;
  BtnOK->OnClick = [this] { BtnOKClick(); };
  BtnCancel = MakeAt<Button>(this, "BtnCancel", "Cancel", 86, 60, 69, 27);
  BtnCancel->modal_result = ModalResult::Cancel;
  BtnCancel->is_cancel = true;
  BtnHelp = MakeAt<Button>(this, "BtnHelp", "&Help", 164, 60, 69, 27);
  BtnHelp->OnClick = [this] { BtnHelpClick(); };

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
}

void TSimplePageSetupDialog::FormCreate() { help_context = 40; }

void TSimplePageSetupDialog::FormShow() { ValLeft->SetValue(LeftMargin); }

void TSimplePageSetupDialog::BtnOKClick() { LeftMargin = MarginFromText(ValLeft->text); }

void TSimplePageSetupDialog::BtnHelpClick() { platform::App().context().help.Context(help_context); }

// Works on the raw text, so the limits set on ValLeft are applied again and must change together
// with these: "-3" gives 0, "55" gives 40.
std::int32_t MarginFromText(const std::string& text) {
  std::int32_t value = 0;
  if (!util::TextToInt(text, value)) return 0;
  return value < 0 ? 0 : value > 40 ? 40 : value;
}

}  // namespace penna
