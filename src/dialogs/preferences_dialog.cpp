// The Preferences dialog's form (its pages come with the Preferences command).
#include "dialogs/preferences_dialog.h"

namespace penna {

TPreferencesDialog::TPreferencesDialog() : Form("PreferencesDialog") {
  caption = "Preferences";
  border_style = platform::BorderStyle::Dialog;
}

}  // namespace penna
