// The Page Setup dialog.
#pragma once

#include "platform/form.h"

namespace penna {

// The modal dialog that sets an edit window's left print margin.
class TSimplePageSetupDialog : public platform::Form {
 public:
  TSimplePageSetupDialog();
};

}  // namespace penna
