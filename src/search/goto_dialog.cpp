// The Go to Line dialog's form (its controls come with the Go to Line command).
#include "search/goto_dialog.h"

namespace penna {

TGotoDialog::TGotoDialog() : Form("GotoDialog") {
  caption = "Go to Line";
  border_style = platform::BorderStyle::Dialog;
}

}  // namespace penna
