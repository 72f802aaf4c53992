// This process through Win32, and the console's end as a session's end.
#include "platform/os/process.h"

#include <windows.h>

namespace penna::platform {

namespace {

void (*console_end)() = nullptr;

// Returning would let the system end the process before the texts are put aside: the thread
// waits, and the program ends the process itself.
BOOL WINAPI OnConsoleEvent(DWORD) {
  if (console_end) console_end();
  ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

std::uint64_t ProcessId() { return ::GetCurrentProcessId(); }

void WatchConsoleEnd(void (*end)()) {
  const bool first = console_end == nullptr;
  console_end = end;
  if (first) ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace penna::platform
