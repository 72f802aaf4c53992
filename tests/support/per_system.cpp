// The systems' own calls behind the test helpers that differ between them.
#include "support/per_system.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "platform/os/windows/wide.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace penna::test_support {

#ifdef _WIN32
// Gives tests the wording and file operations of the system they run on, with one set of functions
// for Windows and one for POSIX. The reasons come from the system's or the C library's own
// messages, so expectations are not tied to fixed texts.
std::string MissingFileReason() { return platform::windows::SystemReason(ERROR_FILE_NOT_FOUND); }

std::string SystemReason(int error) {
  if (error == ENOENT) return MissingFileReason();
  // This number is negative on Windows and so cannot collide with a real errno value such as
  // ENOENT.
  if (error == kMissingFolderError) return platform::windows::SystemReason(ERROR_PATH_NOT_FOUND);
  if (error == EACCES) return platform::windows::SystemReason(ERROR_ACCESS_DENIED);
  return std::strerror(error);
}

std::string NotAFolderReason() { return platform::windows::SystemReason(ERROR_PATH_NOT_FOUND); }

bool MakeHardLink(const std::string& target, const std::string& link) {
  // The new name goes first here and the existing one second, the reverse of POSIX link.
  return ::CreateHardLinkW(platform::windows::SystemPath(link).c_str(), platform::windows::SystemPath(target).c_str(),
                           nullptr) != 0;
}

bool MakeReadOnly(const std::string& name) {
  // Sets the whole attribute value, so other settable attributes, such as hidden, are cleared.
  return ::SetFileAttributesW(platform::windows::SystemPath(name).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}
#else
std::string MissingFileReason() { return std::strerror(ENOENT); }

// A missing folder needs no case of its own, since its number is ENOENT here.
std::string SystemReason(int error) { return std::strerror(error); }

std::string NotAFolderReason() { return std::strerror(ENOTDIR); }

bool MakeHardLink(const std::string& target, const std::string& link) {
  return ::link(target.c_str(), link.c_str()) == 0;
}

// Replaces the whole mode, so execute bits go as well as write bits.
bool MakeReadOnly(const std::string& name) { return ::chmod(name.c_str(), 0444) == 0; }
#endif

}  // namespace penna::test_support
