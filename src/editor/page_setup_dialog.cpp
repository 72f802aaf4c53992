// The Page Setup dialog's form (its controls come with printing).
#include "editor/page_setup_dialog.h"

namespace penna {

TSimplePageSetupDialog::TSimplePageSetupDialog() : Form("SimplePageSetupDialog") {
  caption = "Page Setup";
  border_style = platform::BorderStyle::Dialog;
}

}  // namespace penna
