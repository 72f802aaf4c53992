// The Go to Line dialog.
#pragma once

#include "platform/form.h"

namespace penna {

// The modal dialog that asks for a line number.
class TGotoDialog : public platform::Form {
 public:
  TGotoDialog();
};

}  // namespace penna
