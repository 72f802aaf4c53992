// Where a Windows program keeps things: settings in the roaming application data (they follow the
// user), put-aside texts in this machine's local application data, then the temporary folder.
#include "platform/os/user_folders.h"

#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include "platform/os/windows/wide.h"

namespace penna::platform {

using windows::FromSystemPath;

namespace {

std::string Known(const KNOWNFOLDERID& id, const wchar_t* variable) {
  PWSTR path = nullptr;
  std::string result;
  if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path) result = FromSystemPath(path);
  ::CoTaskMemFree(path);
  if (result.empty()) {
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableW(variable, buffer, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) result = FromSystemPath(std::wstring_view(buffer, n));
  }
  while (result.size() > 3 && result.back() == '/') result.pop_back();
  return result;
}

std::string TempFolder() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
  std::string result = n > 0 && n <= MAX_PATH + 1 ? FromSystemPath(std::wstring_view(buffer, n)) : "C:/Windows/Temp";
  while (result.size() > 3 && result.back() == '/') result.pop_back();
  return result;
}

}  // namespace

std::string DefaultSettingsFolder() { return Known(FOLDERID_RoamingAppData, L"APPDATA") + "/Penna"; }

std::vector<std::string> DefaultRecoveryFolders() {
  return {Known(FOLDERID_LocalAppData, L"LOCALAPPDATA") + "/Penna/recovery", TempFolder() + "/Penna/recovery"};
}

}  // namespace penna::platform
