// The busy scope: the hourglass and a status message for as long as an operation runs.
#include "ui/busy_scope.h"

#include "ui/application.h"

namespace penna::platform {

BusyScope::BusyScope() : saved_(App().cursor()) { App().SetCursor(platform::Cursor::HourGlass); }

BusyScope::BusyScope(StatusLine& status, const std::string& message, Cursor cursor)
    : status_(&status), hourglass_(cursor == Cursor::HourGlass), saved_(App().cursor()) {
  status.ShowStatusMessage(message);
  if (hourglass_) App().SetCursor(platform::Cursor::HourGlass);
}

BusyScope::~BusyScope() {
  if (status_) status_->ShowStatusMessage("");
  if (hourglass_) App().SetCursor(saved_);
}

}  // namespace penna::platform
