// Private recovery folders, and the fatal-error handlers that write the unsaved texts with plain system calls.
#include "platform/os/fatal_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/os/file_system.h"

namespace penna::platform {

namespace {

[[noreturn]] void FolderFails(const std::string& path, int error) {
  throw FileError("Cannot create folder \"" + path + "\". " + std::strerror(error), error);
}

// A folder of this user's own with no rights for others: no one else may read what goes in, nor
// put a file there for it. Async-signal-safe.
bool OwnAndNarrow(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if ((info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 0700) != 0) return false;
  return true;
}

// Opens a private folder, making its last part if it is missing; -1 when that fails.
int OpenPrivateFolder(const char* path) {
  if (::mkdir(path, 0700) != 0 && errno != EEXIST) return -1;
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!OwnAndNarrow(fd)) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

constexpr int kMaxFolders = 4;

struct Folders {
  std::string paths[kMaxFolders];
  int fds[kMaxFolders] = {-1, -1, -1, -1};
  bool tried[kMaxFolders] = {};
  int count = 0;
};

Folders folders;

bool WriteBytes(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd, data, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

int FolderFd(int i) {
  if (!folders.tried[i]) {
    folders.tried[i] = true;
    folders.fds[i] = OpenPrivateFolder(folders.paths[i].c_str());
  }
  return folders.fds[i];
}

void CloseFolders() {
  for (int i = 0; i < folders.count; ++i) {
    if (folders.fds[i] >= 0) ::close(folders.fds[i]);
    folders.fds[i] = -1;
    folders.tried[i] = false;
    folders.paths[i].clear();
  }
  folders.count = 0;
}

}  // namespace

void MakePrivateFolder(const std::string& path) {
  if (path.empty()) FolderFails(path, ENOENT);
  // Each missing part as XDG folders are made: 0700.
  for (std::size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) FolderFails(path, errno);
  }
  const int fd = OpenPrivateFolder(path.c_str());
  if (fd < 0) FolderFails(path, errno);
  ::close(fd);
}

void FatalSave::SetFolders(const std::vector<std::string>& paths) {
  CloseFolders();
  for (const std::string& path : paths) {
    if (folders.count == kMaxFolders) break;
    folders.paths[folders.count++] = path;
  }
  if (folders.count > 0) {
    try {
      MakePrivateFolder(folders.paths[0]);
    } catch (const FileError&) {
      // The handlers go on to the next folder.
    }
    FolderFd(0);
  }
}

int FatalSave::WriteAll() {
  int written = 0;
  for (Entry* e = FirstEntry(); e; e = e->next_) {
    if (!e->ready_ || !e->modified_(e->text_)) continue;
    for (int i = 0; i < folders.count; ++i) {
      const int dir = FolderFd(i);
      if (dir < 0) continue;
      const int fd = ::openat(dir, e->temp_leaf_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) continue;
      // The store's blocks as they lie: no copy of the text.
      bool ok = ::fchmod(fd, 0600) == 0 && WriteBytes(fd, e->header_.data(), e->header_.size());
      struct Sink {
        int fd;
        bool ok;
      } sink{fd, ok};
      e->write_(e->text_, [](void* context, const char* data, std::size_t n) {
        auto& to = *static_cast<Sink*>(context);
        to.ok = to.ok && WriteBytes(to.fd, data, n);
        return to.ok;
      }, &sink);
      ok = sink.ok;
      ok = ok && (::fsync(fd) == 0 || errno == EINVAL);
      ok = ::close(fd) == 0 && ok;
      if (ok && ::renameat(dir, e->temp_leaf_.c_str(), dir, e->leaf_.c_str()) == 0) {
        ++written;
        break;
      }
      ::unlinkat(dir, e->temp_leaf_.c_str(), 0);
    }
  }
  for (int i = 0; i < folders.count; ++i)
    if (folders.fds[i] >= 0) ::fsync(folders.fds[i]);
  return written;
}

namespace {

std::atomic<bool> dying{false};

void WriteOnce() {
  if (!dying.exchange(true)) FatalSave::WriteAll();
}

void OnFatalSignal(int signal_number) {
  WriteOnce();
  // The default action, so that the process ends with this signal as it would have.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
  ::raise(signal_number);
}

std::terminate_handler previous_terminate = nullptr;

void OnTerminate() {
  WriteOnce();
  // The standard handler still says which exception ended the process, then aborts.
  if (previous_terminate) previous_terminate();
  std::abort();
}

// A stack of its own, so that a stack overflow can still be answered.
alignas(16) char alternate_stack[64 * 1024];

}  // namespace

void FatalSave::InstallHandlers() {
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK;
  for (const int signal_number : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) ::sigaction(signal_number, &action, nullptr);
  previous_terminate = std::set_terminate(OnTerminate);
}

}  // namespace penna::platform
