// The Find and Replace dialogs: their forms (controls come with the search commands).
#include "search/find_dialog.h"

namespace penna {

TFindDialog::TFindDialog() : Form("FindDialog") {
  caption = "Find";
  border_style = platform::BorderStyle::Dialog;
}

TReplaceDialog::TReplaceDialog() : Form("ReplaceDialog") {
  caption = "Replace";
  border_style = platform::BorderStyle::Dialog;
}

}  // namespace penna
