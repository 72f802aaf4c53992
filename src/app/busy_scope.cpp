// The busy scope: the hourglass and a status message for as long as an operation runs.
#include "app/busy_scope.h"

#include "app/main_window.h"
#include "platform/application.h"

namespace penna {

using platform::App;

BusyScope::BusyScope() : saved_(App().cursor()) { App().SetCursor(platform::Cursor::HourGlass); }

BusyScope::BusyScope(TMainWindow& frame, const std::string& message, Cursor cursor)
    : frame_(&frame), hourglass_(cursor == Cursor::HourGlass), saved_(App().cursor()) {
  frame.ShowStatusMessage(message);
  if (hourglass_) App().SetCursor(platform::Cursor::HourGlass);
}

BusyScope::~BusyScope() {
  if (frame_) frame_->ShowStatusMessage("");
  if (hourglass_) App().SetCursor(saved_);
}

}  // namespace penna
