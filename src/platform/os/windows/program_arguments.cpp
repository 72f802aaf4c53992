// The command line from the wide API: argv holds it in the ANSI code page, which loses any name
// outside it.
#include "platform/os/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/os/windows/wide.h"

namespace penna::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int n = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (!words) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> result;
  for (int i = 0; i < n; ++i) result.push_back(windows::Narrow(words[i]));
  ::LocalFree(words);
  return result;
}

}  // namespace penna::platform
