// The Preferences dialog.
#pragma once

#include "platform/form.h"

namespace penna {

// The modal dialog that edits the option flags and the filename filters.
class TPreferencesDialog : public platform::Form {
 public:
  TPreferencesDialog();
};

}  // namespace penna
