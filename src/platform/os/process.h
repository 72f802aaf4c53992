// This process as the system knows it, and the system's notice that the session ends.
#pragma once

#include <cstdint>

namespace penna::platform {

std::uint64_t ProcessId();

// Windows: when the console the program was started from closes, or the user logs off or shuts
// down, end() is called on a thread of the system's, which then waits for the process to end.
// On POSIX the signals do this (see the Qt back end); nothing to watch here.
void WatchConsoleEnd(void (*end)());

}  // namespace penna::platform
