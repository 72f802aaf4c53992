// The Find and Replace dialogs.
#pragma once

#include "platform/form.h"

namespace penna {

// The modal dialog that asks for a text to find and the search options.
class TFindDialog : public platform::Form {
 public:
  TFindDialog();
};

// The modal dialog that asks for a text to find, its replacement and the options.
class TReplaceDialog : public platform::Form {
 public:
  TReplaceDialog();
};

}  // namespace penna
