// The disk file system through the wide-character Win32 calls. Names are UTF-8 inside the program
// with "/" between their parts ("C:/dir/file.txt", "//server/share/file.txt"); they become UTF-16
// with "\" only at the system.
#include "platform/os/file_system.h"
#include "platform/os/paths.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/os/windows/wide.h"

namespace penna::platform {

using windows::Narrow;
using windows::SystemPath;
using windows::SystemReason;
using windows::ErrnoOf;

namespace {

constexpr std::size_t kReadBufferSize = std::size_t{4} << 20;

[[noreturn]] void Fail(const char* what, const std::string& name, DWORD error) {
  throw FileError(std::string(what) + " \"" + ShownPath(name) + "\". " + SystemReason(error), ErrnoOf(error));
}

[[noreturn]] void FailErrno(const char* what, const std::string& name, int error) {
  throw FileError(std::string(what) + " \"" + ShownPath(name) + "\". " + std::strerror(error), error);
}

// Closes the handle on every path out.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // Closes now, so that a late write error is seen; the system's error, or 0.
  DWORD Close() {
    const BOOL ok = ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok ? 0 : ::GetLastError();
  }

 private:
  HANDLE h_;
};

// Every other program may read, write, rename and delete the file meanwhile, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens an existing regular file (or makes one, with OPEN_ALWAYS); a folder or a device is refused.
HANDLE OpenRegular(const std::string& name, DWORD access, DWORD disposition, const char* what, DWORD flags = 0) {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(name).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) FailErrno(what, name, EISDIR);
  HANDLE h = ::CreateFileW(SystemPath(name).c_str(), access, kShareAll, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(what, name, ::GetLastError());
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    throw FileError(std::string(what) + " \"" + name + "\". Not a regular file", EINVAL);
  }
  return h;
}

std::uint64_t SizeOf(HANDLE h) {
  LARGE_INTEGER size;
  return ::GetFileSizeEx(h, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

void WriteAll(HANDLE h, std::string_view data, const std::string& shown) {
  while (!data.empty()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size(), std::size_t{1} << 30));
    DWORD put = 0;
    if (!::WriteFile(h, data.data(), want, &put, nullptr)) Fail("Cannot write file", shown, ::GetLastError());
    if (put == 0) Fail("Cannot write file", shown, ERROR_DISK_FULL);
    data.remove_prefix(put);
  }
}


}  // namespace

bool DiskFileSystem::Exists(const std::string& name) {
  if (name.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(SystemPath(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_DEVICE);
}

bool DiskFileSystem::IsReadOnly(const std::string& name) {
  if (name.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(SystemPath(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

std::string ExpandFileNameFrom(const std::string& directory, const std::string& name) {
  return windows::ExpandFrom(directory, name);
}

std::string DiskFileSystem::ExpandFileName(const std::string& name) {
  if (name.empty()) return name;
  const std::string given = windows::ForwardSlashes(name);
  // "C:name" and "/name" lean on the current folder of a drive: the system knows it.
  if (windows::RootLength(given) == 0 || (given.size() >= 2 && given[1] == ':' && windows::RootLength(given) == 2) ||
      (given.front() == '/' && !given.starts_with("//"))) {
    std::wstring wide = windows::Wide(given);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length > 0) {
      std::wstring full(length, L'\0');
      const DWORD got = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
      if (got > 0 && got < length) {
        full.resize(got);
        std::string result = windows::ForwardSlashes(Narrow(full));
        if (given.back() == '/' && result.back() != '/') result += '/';
        return windows::ExpandFrom(result.substr(0, windows::RootLength(result)), result);
      }
    }
  }
  return windows::ExpandFrom(CurrentDirectory(), given);
}

std::string DiskFileSystem::CurrentDirectory() {
  const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring buffer(length + 1, L'\0');
  const DWORD got = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (got == 0 || got >= buffer.size())
    throw FileError("Cannot find the current directory. " + SystemReason(::GetLastError()));
  buffer.resize(got);
  std::string result = windows::ForwardSlashes(Narrow(buffer));
  if (result.size() > windows::RootLength(result) && result.back() == '/') result.pop_back();
  return result;
}

std::size_t DiskFileSystem::FileSize(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(SystemPath(name).c_str(), GetFileExInfoStandard, &data))
    Fail("Cannot find file", name, ::GetLastError());
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) FailErrno("Cannot open file", name, EISDIR);
  return static_cast<std::size_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

void DiskFileSystem::ReadChunks(const std::string& name, const std::function<void(std::string_view)>& chunk) {
  Handle file(OpenRegular(name, GENERIC_READ, OPEN_EXISTING, "Cannot open file", FILE_FLAG_SEQUENTIAL_SCAN));
  std::unique_ptr<char[]> buffer(new char[kReadBufferSize]);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer.get(), static_cast<DWORD>(kReadBufferSize), &got, nullptr))
      Fail("Cannot read file", name, ::GetLastError());
    if (got == 0) break;
    chunk(std::string_view(buffer.get(), got));
  }
}

namespace {

// Reads at offsets given with each call, so any number of threads may read at once.
class DiskInputFile : public InputFile {
 public:
  DiskInputFile(const std::string& name, HANDLE h) : name_(name), file_(h), size_(SizeOf(h)) {}
  std::uint64_t Size() const override { return size_; }
  void ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const override {
    while (n > 0) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD got = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
      if (!::ReadFile(file_.get(), buffer, want, &got, &at)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_HANDLE_EOF) Fail("Cannot read file", name_, error);
      }
      if (got == 0) FailErrno("Cannot read file", name_, EIO);  // it got shorter meanwhile
      buffer += got;
      offset += got;
      n -= got;
    }
  }

 private:
  std::string name_;
  Handle file_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<InputFile> DiskFileSystem::OpenForReading(const std::string& name) {
  return std::make_unique<DiskInputFile>(name, OpenRegular(name, GENERIC_READ, OPEN_EXISTING, "Cannot open file"));
}

void DiskFileSystem::WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) {
  // Opened without truncating, so that a name that is not a regular file is refused untouched.
  Handle file(OpenRegular(name, GENERIC_WRITE, OPEN_ALWAYS, "Cannot create file"));
  if (!::SetEndOfFile(file.get())) Fail("Cannot create file", name, ::GetLastError());
  produce([&](std::string_view data) { WriteAll(file.get(), data, name); });
  if (const DWORD error = file.Close()) Fail("Cannot write file", name, error);
}

bool DiskFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DiskFileSystem::Delete(const std::string& name) {
  if (::DeleteFileW(SystemPath(name).c_str())) return true;
  // Our own copies may carry the read-only attribute of the file they copy.
  const DWORD attributes = ::GetFileAttributesW(SystemPath(name).c_str());
  if (::GetLastError() == ERROR_ACCESS_DENIED || (attributes != INVALID_FILE_ATTRIBUTES &&
                                                 (attributes & FILE_ATTRIBUTE_READONLY))) {
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        ::SetFileAttributesW(SystemPath(name).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
      if (::DeleteFileW(SystemPath(name).c_str())) return true;
      ::SetFileAttributesW(SystemPath(name).c_str(), attributes);
    }
  }
  return false;
}

void DiskFileSystem::CreateFolder(const std::string& path) {
  const std::string full = ExpandFileName(path);
  const std::size_t root = windows::RootLength(full);
  for (std::size_t end = full.find('/', root);; end = full.find('/', end + 1)) {
    const std::string prefix = full.substr(0, end);
    if (prefix.size() > root && !::CreateDirectoryW(SystemPath(prefix).c_str(), nullptr)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) Fail("Cannot create folder", prefix, error);
    }
    if (end == std::string::npos) break;
  }
  const DWORD attributes = ::GetFileAttributesW(SystemPath(full).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) Fail("Cannot create folder", path, ::GetLastError());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) FailErrno("Cannot create folder", path, ENOTDIR);
}

std::vector<std::string> DiskFileSystem::ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW(SystemPath(folder + "/*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
      names.push_back(Narrow(entry.cFileName));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::int64_t Nanoseconds(const FILETIME& time) {
  const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<std::int64_t>(ticks) * 100;  // since 1601; only compared, never shown
}

}  // namespace

FileInfo DiskFileSystem::Inspect(const std::string& name) {
  FileInfo result;
  const DWORD attributes = ::GetFileAttributesW(SystemPath(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
        error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME || error == ERROR_DIRECTORY)
      return result;
    result.kind = FileInfo::Kind::Unreachable;
    result.error = ErrnoOf(error);
    return result;
  }
  // The identity (volume and file index) and the link count come from an open handle; opening
  // asks for no access, so a file that another program holds shut is still seen.
  Handle h(::CreateFileW(SystemPath(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = h.valid() && ::GetFileInformationByHandle(h.get(), &info);
  const bool device = h.valid() && ::GetFileType(h.get()) != FILE_TYPE_DISK;
  result.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileInfo::Kind::Directory
                : (device || (attributes & FILE_ATTRIBUTE_DEVICE)) ? FileInfo::Kind::Other
                                                                    : FileInfo::Kind::Regular;
  // The attributes stand in for the permission bits: read-only means no write bit.
  result.mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  if (known) {
    result.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    result.links = info.nNumberOfLinks;
    result.device = info.dwVolumeSerialNumber;
    result.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    result.modified_ns = Nanoseconds(info.ftLastWriteTime);
  } else {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExW(SystemPath(name).c_str(), GetFileExInfoStandard, &data)) {
      result.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
      result.modified_ns = Nanoseconds(data.ftLastWriteTime);
    }
    result.links = 1;
  }
  return result;
}

std::string DiskFileSystem::ResolveLinks(const std::string& name) {
  // A symbolic link or junction is replaced as itself would be by rename: follow it to its end.
  const DWORD attributes = ::GetFileAttributesW(SystemPath(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return name;
  Handle h(::CreateFileW(SystemPath(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return name;
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = ::GetFinalPathNameByHandleW(h.get(), buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (got == 0) Fail("Cannot create file", name, ::GetLastError());
    if (got < buffer.size()) {
      buffer.resize(got);
      break;
    }
    buffer.resize(got + 1);
  }
  return windows::FromSystemPath(buffer);
}

namespace {

std::string HiddenNameBeside(const std::string& beside) {
  return TemporaryNameBeside(beside, ::GetCurrentProcessId());
}

// The process id in a temporary name of ours, or 0 when the name is not one (or no DWORD holds it).
DWORD WriterOfTemporary(std::string_view name) {
  const std::uint64_t pid = ProcessOfTemporaryName(name, kTemporarySuffix);
  return pid > 0xffffffffu ? 0 : static_cast<DWORD>(pid);
}

bool ProcessRuns(DWORD pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;  // another user's, still there
  const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return runs;
}

// Writes through a handle; its errors name the file the user saves.
class DiskOutputFile : public OutputFile {
 public:
  DiskOutputFile(HANDLE h, std::string path, std::string shown)
      : file_(h), path_(std::move(path)), shown_(std::move(shown)) {}
  ~DiskOutputFile() override { CloseNow(); }
  const std::string& path() const override { return path_; }
  void Write(std::string_view data) override { WriteAll(file_, data, shown_); }

  // Windows has no owner or mode to give a file here; the attributes that matter to the user
  // (read-only, hidden, system, archive) are set once the content stands, at Close.
  void CopyAttributes(const std::string& from, const FileInfo& info) override {
    (void)info;
    const DWORD attributes = ::GetFileAttributesW(SystemPath(from).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    attributes_ = attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  }
  void UseNewFileMode() override { attributes_ = 0; }

  void Truncate() override {
    if (!::SetEndOfFile(file_)) Fail("Cannot write file", shown_, ::GetLastError());
  }
  void Sync() override {
    if (!::FlushFileBuffers(file_)) Fail("Cannot write file", shown_, ::GetLastError());
  }
  void Close() override {
    HANDLE h = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(h)) Fail("Cannot write file", shown_, ::GetLastError());
    if (attributes_ != 0) ::SetFileAttributesW(SystemPath(path_).c_str(), attributes_);
  }

 private:
  void CloseNow() {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }
  HANDLE file_;
  std::string path_;
  std::string shown_;
  DWORD attributes_ = 0;
};

// A new file that no other exists under; the system's error, or 0.
HANDLE CreateNew(const std::string& path, DWORD& error) {
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  error = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  return h;
}

}  // namespace

std::unique_ptr<OutputFile> DiskFileSystem::CreateTemporary(const std::string& beside) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = HiddenNameBeside(beside);
    DWORD error = 0;
    HANDLE h = CreateNew(path, error);
    if (h != INVALID_HANDLE_VALUE) {
      ::SetFileAttributesW(SystemPath(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
      return std::make_unique<DiskOutputFile>(h, path, beside);
    }
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) Fail("Cannot create file", beside, error);
  }
  Fail("Cannot create file", beside, ERROR_FILE_EXISTS);
}

void DiskFileSystem::RemoveStaleTemporaries(const std::string& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW(SystemPath(folder + "/.*" + std::string(kTemporarySuffix)).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  const DWORD self = ::GetCurrentProcessId();
  do {
    const std::string name = Narrow(entry.cFileName);
    const DWORD writer = WriterOfTemporary(name);
    if (writer == 0 || writer == self || ProcessRuns(writer)) continue;
    // Only plain files: never a link or a folder that happens to match.
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    Delete(folder + "/" + name);
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
}

std::unique_ptr<OutputFile> DiskFileSystem::CreateCopy(const std::string& folder, const std::string& of) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = folder + "/" + BaseNameOf(of).substr(0, 64) + "." + RandomWord() + ".before-save";
    DWORD error = 0;
    HANDLE h = CreateNew(path, error);
    if (h != INVALID_HANDLE_VALUE) return std::make_unique<DiskOutputFile>(h, path, path);
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) Fail("Cannot create file", path, error);
  }
  Fail("Cannot create file", folder + "/" + BaseNameOf(of), ERROR_FILE_EXISTS);
}

std::string DiskFileSystem::LinkBeside(const std::string& target, const std::string& beside) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = HiddenNameBeside(beside);
    if (::CreateHardLinkW(SystemPath(path).c_str(), SystemPath(target).c_str(), nullptr)) return path;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) Fail("Cannot create file", beside, error);
  }
  Fail("Cannot create file", beside, ERROR_FILE_EXISTS);
}

std::unique_ptr<OutputFile> DiskFileSystem::OpenForOverwrite(const std::string& name) {
  HANDLE h = OpenRegular(name, GENERIC_WRITE, OPEN_EXISTING, "Cannot write file");
  return std::make_unique<DiskOutputFile>(h, name, name);
}

void DiskFileSystem::MoveOver(const std::string& from, const std::string& to) {
  if (::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return;
  DWORD error = ::GetLastError();
  // A read-only file is replaced as on POSIX, where its folder's rights decide: the new file
  // carries the attribute on. Anything else (a file open in another program) is the system's
  // message, with the old file untouched.
  const DWORD attributes = ::GetFileAttributesW(SystemPath(to).c_str());
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      ::SetFileAttributesW(SystemPath(to).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
    if (::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return;
    error = ::GetLastError();
    ::SetFileAttributesW(SystemPath(to).c_str(), attributes);
  }
  Fail("Cannot create file", to, error);
}

void DiskFileSystem::SyncFolder(const std::string& /*folder*/) {
  // MOVEFILE_WRITE_THROUGH already waited for the rename to reach the disk.
}

namespace {

// An open handle that shares no reading or writing: no other holder can open the file while it is held, and the
// system closes it when the process ends, however it ends.
class DiskLock : public FileLock {
 public:
  DiskLock(std::string path, HANDLE h) : path_(std::move(path)), file_(h) {}
  const std::string& path() const override { return path_; }

 private:
  std::string path_;
  Handle file_;
};

}  // namespace

std::unique_ptr<FileLock> DiskFileSystem::TryLock(const std::string& name) {
  // Shared for deleting only: its holder removes the lock file with the text it guards, as on
  // POSIX, while nobody else can open it.
  HANDLE h = ::CreateFileW(SystemPath(name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return nullptr;
    throw FileError("Cannot lock \"" + name + "\". " + SystemReason(error), ErrnoOf(error));
  }
  return std::make_unique<DiskLock>(name, h);
}

FileSystem& SystemFiles() {
  static DiskFileSystem disk;
  return disk;
}

}  // namespace penna::platform

