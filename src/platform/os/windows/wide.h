// UTF-8 inside the program, UTF-16 at the system; the system's own words for its errors.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/os/windows_paths.h"

namespace penna::platform::windows {

std::wstring Wide(std::string_view text);  // invalid UTF-8 becomes U+FFFD
std::string Narrow(std::wstring_view text);
// A program name ("/" form) as the system takes it: "\" between parts, and the "\\?\" prefix on a
// long absolute name so that no MAX_PATH limit applies.
std::wstring SystemPath(std::string_view name);
// The reverse: a name the system gave, in the program's form.
std::string FromSystemPath(std::wstring_view name);
// The system's message for an error code, without its closing line break.
std::string SystemReason(DWORD error);
// The C library's error number closest to a system error code (EIO when none is).
int ErrnoOf(DWORD error);

}  // namespace penna::platform::windows
