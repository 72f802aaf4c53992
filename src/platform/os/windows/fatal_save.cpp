// The fatal-error handlers on Windows: an unhandled exception (access violation, stack overflow),
// abort() and std::terminate write the unsaved texts with plain Win32 calls into buffers made
// beforehand, then the process ends as it would have.
#include "platform/os/fatal_save.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

#include "platform/os/file_system.h"
#include "platform/os/windows/wide.h"

namespace penna::platform {

namespace {

[[noreturn]] void FolderFails(const std::string& path, DWORD error) {
  throw FileError("Cannot create folder \"" + path + "\". " + windows::SystemReason(error), windows::ErrnoOf(error));
}

constexpr int kMaxFolders = 4;

struct Folders {
  std::wstring paths[kMaxFolders];  // each with its closing "\"
  int count = 0;
};

Folders folders;

// The names a dying process builds, made beforehand: no allocation once it is dying.
constexpr std::size_t kNameRoom = 32768;
wchar_t final_name[kNameRoom];
wchar_t part_name[kNameRoom];

// folder + leaf into out; false when it does not fit.
bool Join(const std::wstring& folder, const std::string& leaf, wchar_t* out) {
  if (folder.size() >= kNameRoom) return false;
  folder.copy(out, folder.size());
  const int room = static_cast<int>(kNameRoom - folder.size() - 1);
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, leaf.data(), static_cast<int>(leaf.size()), out + folder.size(), room);
  if (n <= 0 && !leaf.empty()) return false;
  out[folder.size() + static_cast<std::size_t>(n)] = L'\0';
  return true;
}

bool WriteBytes(HANDLE h, const char* data, std::size_t n) {
  while (n > 0) {
    DWORD put = 0;
    const DWORD want = n > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(n);
    if (!::WriteFile(h, data, want, &put, nullptr) || put == 0) return false;
    data += put;
    n -= put;
  }
  return true;
}

}  // namespace

void MakePrivateFolder(const std::string& path) {
  if (path.empty()) FolderFails(path, ERROR_PATH_NOT_FOUND);
  // The user's own profile folders carry rights for this user only; what is made inside inherits them.
  const std::size_t root = windows::RootLength(path);
  for (std::size_t end = path.find('/', root);; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    if (prefix.size() > root && !::CreateDirectoryW(windows::SystemPath(prefix).c_str(), nullptr)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) FolderFails(path, error);
    }
    if (end == std::string::npos) break;
  }
  const DWORD attributes = ::GetFileAttributesW(windows::SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) FolderFails(path, ::GetLastError());
  // A link could lead the texts anywhere: only a real folder will do.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    FolderFails(path, ERROR_DIRECTORY);
}

void FatalSave::SetFolders(const std::vector<std::string>& paths) {
  folders.count = 0;
  for (const std::string& path : paths) {
    if (folders.count == kMaxFolders) break;
    std::wstring wide = windows::SystemPath(path);
    if (!wide.ends_with(L'\\')) wide += L'\\';
    folders.paths[folders.count++] = std::move(wide);
  }
  if (folders.count > 0) {
    try {
      MakePrivateFolder(paths[0]);
    } catch (const FileError&) {
      // The handlers go on to the next folder.
    }
  }
}

int FatalSave::WriteAll() {
  int written = 0;
  for (Entry* e = FirstEntry(); e; e = e->next_) {
    if (!e->ready_ || !e->modified_(e->text_)) continue;
    for (int i = 0; i < folders.count; ++i) {
      if (!Join(folders.paths[i], e->temp_leaf_, part_name) || !Join(folders.paths[i], e->leaf_, final_name)) continue;
      ::CreateDirectoryW(folders.paths[i].c_str(), nullptr);  // a fallback is made when first needed
      HANDLE h = ::CreateFileW(part_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE) continue;
      // The store's blocks as they lie: no copy of the text.
      struct Sink {
        HANDLE file;
        bool ok;
      } sink{h, WriteBytes(h, e->header_.data(), e->header_.size())};
      e->write_(e->text_, [](void* context, const char* data, std::size_t n) {
        auto& to = *static_cast<Sink*>(context);
        to.ok = to.ok && WriteBytes(to.file, data, n);
        return to.ok;
      }, &sink);
      bool ok = sink.ok;
      ok = ::FlushFileBuffers(h) && ok;
      ok = ::CloseHandle(h) && ok;
      if (ok && ::MoveFileExW(part_name, final_name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ++written;
        break;
      }
      ::DeleteFileW(part_name);
    }
  }
  return written;
}

namespace {

std::atomic<bool> dying{false};

void WriteOnce() {
  if (!dying.exchange(true)) FatalSave::WriteAll();
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
  WriteOnce();
  return EXCEPTION_CONTINUE_SEARCH;  // the system ends the process as it would have
}

void OnAbort(int) {
  WriteOnce();
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

std::terminate_handler previous_terminate = nullptr;

void OnTerminate() {
  WriteOnce();
  if (previous_terminate) previous_terminate();
  std::abort();
}

}  // namespace

void FatalSave::InstallHandlers() {
  // Room on the stack for the handler after a stack overflow.
  ULONG guarantee = 64 * 1024;
  ::SetThreadStackGuarantee(&guarantee);
  ::SetUnhandledExceptionFilter(OnUnhandledException);
  std::signal(SIGABRT, OnAbort);
  previous_terminate = std::set_terminate(OnTerminate);
}

}  // namespace penna::platform
