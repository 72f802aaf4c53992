// One scope for busy work: the hourglass and a status message, both put back on every path.
#pragma once

#include <string>

#include "ui/backend.h"

namespace penna::platform {

// Where a busy scope shows what is going on: the frame's status line.
class StatusLine {
 public:
  virtual void ShowStatusMessage(const std::string& text) = 0;

 protected:
  ~StatusLine() = default;
};

// Shows the hourglass and a message in the status line while it lives; its end puts the
// cursor back and empties the status line, also when an exception leaves the scope.
// Search, replace, printing, block transfer, reading and saving all run inside one of these, and so
// does the time a command's dialog is open (its hint as the message, the cursor kept).
class BusyScope {
 public:
  enum class Cursor { HourGlass, Keep };
  // The hourglass only; the status line is left as it is.
  BusyScope();
  BusyScope(StatusLine& status, const std::string& message, Cursor cursor = Cursor::HourGlass);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  StatusLine* status_ = nullptr;
  bool hourglass_ = true;
  platform::Cursor saved_ = platform::Cursor::Default;
};

}  // namespace penna::platform
