// This process through POSIX.
#include "platform/os/process.h"

#include <unistd.h>

namespace penna::platform {

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(::getpid()); }

void WatchConsoleEnd(void (*)()) {}

}  // namespace penna::platform
