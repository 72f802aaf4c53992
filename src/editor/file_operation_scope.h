// The busy cursor and a word in the message panel for as long as a file operation runs.
#pragma once

#include "app/main_window.h"
#include "platform/application.h"

namespace penna {

// Clears the message panel and puts back the normal cursor when the operation ends, on every path.
class FileOperationScope {
 public:
  FileOperationScope(TMainWindow& frame, const char* word) : frame_(frame) {
    platform::App().SetCursor(platform::Cursor::HourGlass);
    frame_.ShowStatusMessage(word);
  }
  ~FileOperationScope() {
    frame_.ShowStatusMessage("");
    platform::App().SetCursor(platform::Cursor::Default);
  }
  FileOperationScope(const FileOperationScope&) = delete;
  FileOperationScope& operator=(const FileOperationScope&) = delete;

 private:
  TMainWindow& frame_;
};

}  // namespace penna
