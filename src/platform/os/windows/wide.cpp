// Conversions between the program's UTF-8 names and the system's UTF-16 ones.
#include "platform/os/windows/wide.h"

#include <cerrno>

namespace penna::platform::windows {

// Converts in two passes, as Narrow does: the first call gets a null buffer and only returns the
// length needed, the second fills a string of that size. The source length is passed explicitly,
// so the result counts no closing null.
std::wstring Wide(std::string_view text) {
  // The API treats a length of zero as an error, so empty text never reaches it.
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring SystemPath(std::string_view name) {
  std::wstring wide = Wide(name);
  // This comes first because the tests below look for "\", and because Windows does not convert
  // "/" in a name that has the "\\?\" prefix.
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  constexpr std::size_t kShortEnough = 240;  // room for a file name inside a folder name
  // The length is counted in UTF-16 units, after the conversion. A name that already has the
  // prefix must not get a second one.
  if (wide.size() < kShortEnough || wide.starts_with(L"\\\\?\\")) return wide;
  if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
  // The two leading backslashes give way to the prefix: "\\server\share\x" becomes
  // "\\?\UNC\server\share\x".
  if (wide.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + wide.substr(2);
  // A long relative name stays as it is, since the prefix is valid only on a full name.
  return wide;
}

std::string FromSystemPath(std::wstring_view name) {
  // Tested before the shorter prefix, which would match as well and leave "UNC/server/share"
  // instead of "//server/share".
  if (name.starts_with(L"\\\\?\\UNC\\")) return ForwardSlashes("//" + Narrow(name.substr(8)));
  if (name.starts_with(L"\\\\?\\")) return ForwardSlashes(Narrow(name.substr(4)));
  return ForwardSlashes(Narrow(name));
}

std::string SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer,
  // hence the cast; LocalFree releases it below. IGNORE_INSERTS leaves placeholders such as %1
  // unexpanded, as no arguments are given.
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = n > 0 ? Narrow(std::wstring_view(text, n)) : "Error " + std::to_string(error);
  if (text) ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

int ErrnoOf(DWORD error) {
  // A file that another program has open or locked is reported like a denied access, and
  // unreachable network names like a missing file.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return ENOSYS;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

}  // namespace penna::platform::windows
