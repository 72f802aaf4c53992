// The system's own reasons, from the same source the file service takes them.
#include "support/system_text.h"

#ifdef _WIN32
#include "platform/os/windows/wide.h"
#else
#include <cerrno>
#include <cstring>
#endif

namespace penna::test_support {

std::string MissingFileReason() {
#ifdef _WIN32
  return platform::windows::SystemReason(ERROR_FILE_NOT_FOUND);
#else
  return std::strerror(ENOENT);
#endif
}

}  // namespace penna::test_support
