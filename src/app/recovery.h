// Unsaved texts put aside when the session ends without the close queries, and offered again at the next start.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/file_system.h"
#include "memo/line_breaks.h"

namespace penna {

// $XDG_STATE_HOME/penna, or ~/.local/state/penna; a test may set another (empty restores it).
std::string RecoveryFolder();
void SetRecoveryFolder(const std::string& path);
// Where texts go when that folder cannot be written: $XDG_RUNTIME_DIR/penna, then penna-<uid> in
// the system's temporary folder. A test that set its own folder sets these too (none by default).
std::vector<std::string> FallbackRecoveryFolders();
void SetFallbackRecoveryFolders(const std::vector<std::string>& folders);
// The recovery folder, then the fallbacks.
std::vector<std::string> RecoveryFolders();

// One recovery file: the text's own file name ("" for an untitled text) and its bytes.
struct RecoveredText {
  std::string file;  // the recovery file
  std::string name;
  std::string text;  // with CR LF breaks, as the window held it
  platform::LineBreakStyle breaks = platform::LineBreakStyle::CrLf;  // of the file, for saving
  // The file as it was when the text was last read or saved; none when not known.
  std::optional<platform::FileInfo> disk_state;
  // This instance's hold on the file, taken before it is offered.
  std::unique_ptr<platform::FileLock> lock;
};

// The first bytes of a recovery file, which its text follows.
std::string RecoveryHeader(const std::string& name,
                           platform::LineBreakStyle breaks = platform::kNativeLineBreaks,
                           const std::optional<platform::FileInfo>& disk_state = std::nullopt);
// The text of a recovery file, or nothing when the file is not one.
std::optional<RecoveredText> ParseRecoveryFile(const std::string& file, std::string_view bytes);
// Every readable recovery file of the folders that no other instance holds, oldest name first,
// each held by this one until its lock goes.
std::vector<RecoveredText> ReadRecoveryFiles();
// The lock file that keeps a recovery file to one instance.
std::string RecoveryLockName(const std::string& file);
// A name for a new recovery file in the folder.
std::string NewRecoveryFileName();

}  // namespace penna
