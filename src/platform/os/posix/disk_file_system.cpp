// The disk file system through POSIX calls.
#include "platform/os/file_system.h"

#include "platform/os/paths.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>


namespace penna::platform {

namespace {

// Serves file reading, saving, listing, inspection and locking through POSIX calls. Reads and
// direct writes open through OpenRegular, which hands back a descriptor for a regular file only. A
// save that never exposes a half-written file is built from CreateTemporary, then Write, an
// attribute call, Sync and Close on its result, then MoveOver and SyncFolder. Many failures
// surface as a FileError made by Fail from a saved errno, while calls such as Rename, Delete and
// Exists answer with a bool. The read buffer of 4 MiB is shared by the reads of one thread.
constexpr std::size_t kReadBufferSize = std::size_t{4} << 20;

std::string Reason(int error) { return std::strerror(error); }

// Takes the error as a value, so a caller that must close a descriptor first can save errno before
// close overwrites it.
[[noreturn]] void Fail(const char* what, const std::string& name, int error) {
  throw FileError(std::string(what) + " \"" + name + "\". " + Reason(error), error);
}

// Only regular files are read or written: a FIFO would block, a device never end.
[[noreturn]] void FailNotRegular(const char* what, const std::string& name) {
  throw FileError(std::string(what) + " \"" + name + "\". Not a regular file", EINVAL);
}

// Opens without waiting for a FIFO's other end, and keeps the descriptor only for a regular file.
int OpenRegular(const std::string& name, int flags, const char* what) {
  // The mode counts only when flags include O_CREAT, and the umask narrows it: 0666 under umask
  // 022 makes a 0644 file.
  const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ENXIO) FailNotRegular(what, name);  // a FIFO with no reader
    Fail(what, name, errno);
  }
  struct stat info;
  // The check is made on the open descriptor, not on the name, so it holds for the very file that
  // will be read or written even if the name is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(what, name, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    // A directory opened for reading gets this far, and EISDIR gives it a clearer message than the
    // general refusal.
    if (S_ISDIR(info.st_mode)) Fail(what, name, EISDIR);
    FailNotRegular(what, name);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Closes the descriptor on every path out of a read or a write.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a late write error (a full disk over NFS) is seen.
  int Close() {
    int result = ::close(fd_);
    // Forgotten whatever close returned: Linux frees the number even on an error, and a second
    // close could hit a file another thread has just opened.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// One read buffer per thread, kept between files; a nested read gets its own.
class ReadBuffer {
 public:
  // The first reader on a thread takes the cached buffer. A chunk callback that reads another file
  // comes here while the flag is set and gets its own, because the outer callback's view still
  // points into the cached one.
  ReadBuffer() {
    if (cached_in_use_) {
      own_.reset(new char[kReadBufferSize]);
      data_ = own_.get();
    } else {
      if (!cached_) cached_.reset(new char[kReadBufferSize]);
      cached_in_use_ = true;
      data_ = cached_.get();
    }
  }
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  ~ReadBuffer() {
    // Only the holder of the cached buffer clears the flag; a nested reader leaves it set for the
    // outer read that is still running.
    if (!own_) cached_in_use_ = false;
  }
  char* data() const { return data_; }

 private:
  static thread_local std::unique_ptr<char[]> cached_;
  static thread_local bool cached_in_use_;
  std::unique_ptr<char[]> own_;
  char* data_;
};

thread_local std::unique_ptr<char[]> ReadBuffer::cached_;
thread_local bool ReadBuffer::cached_in_use_ = false;

DiskFileSystem disk;

}  // namespace

bool DiskFileSystem::Exists(const std::string& name) {
  struct stat info;
  // stat follows links, so a link to a regular file counts. Folders, devices and names that cannot
  // be examined give false.
  return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DiskFileSystem::IsReadOnly(const std::string& name) {
  struct stat info;
  if (name.empty() || ::stat(name.c_str(), &info) != 0) return false;
  // Looks at the permission bits alone, not at what this user may do: 0444 is read-only, 0644 is
  // not. A name that stat fails on gives false.
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string ExpandFileNameFrom(const std::string& directory, const std::string& name) {
  if (name.empty()) return name;
  // Resolved in the text, without asking the disk: "../a/./b" from "/home/u" becomes
  // "/home/u/../a/./b" and then "/home/a/b". A trailing "/" on the name is kept.
  const std::string whole = name.front() == '/' ? name : directory + "/" + name;
  return JoinResolved("/", whole, name.back() == '/');
}

std::string DiskFileSystem::ExpandFileName(const std::string& name) {
  // An absolute name does not need the current directory, so it still expands when that directory
  // has been removed.
  if (name.empty() || name.front() == '/') return ExpandFileNameFrom("/", name);
  return ExpandFileNameFrom(CurrentDirectory(), name);
}

std::string DiskFileSystem::CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      throw FileError("Cannot find the current directory. " + Reason(errno));
    }
    // ERANGE means the path did not fit, so the buffer doubles, 4096 to 8192 and so on; any other
    // error ends the search.
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::size_t DiskFileSystem::FileSize(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) Fail("Cannot find file", name, errno);
  // stat succeeds on a folder, whose st_size is no length of content, so it is refused here.
  if (S_ISDIR(info.st_mode)) Fail("Cannot open file", name, EISDIR);
  return static_cast<std::size_t>(info.st_size);
}

void DiskFileSystem::ReadChunks(const std::string& name,
                                const std::function<void(std::string_view)>& chunk) {
  Descriptor file(OpenRegular(name, O_RDONLY, "Cannot open file"));
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  ReadBuffer buffer;
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), kReadBufferSize);
    if (got < 0) {
      // A signal arrived before any byte was read, so trying again loses nothing.
      if (errno == EINTR) continue;
      Fail("Cannot read file", name, errno);
    }
    if (got == 0) break;
    // The view is good only during the call, since the next read overwrites the same buffer. An
    // empty file makes no call at all.
    chunk(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
}

namespace {

// A regular file read with pread, which any number of threads may do at once.
class DiskInputFile : public InputFile {
 public:
  DiskInputFile(const std::string& name, int fd, std::uint64_t size) : name_(name), file_(fd), size_(size) {}
  // The size as it was at opening; it does not follow later changes to the file.
  std::uint64_t Size() const override { return size_; }
  void ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const override {
    while (n > 0) {
      // pread carries its own offset and leaves the shared file position alone, which is what lets
      // threads read together. It may return less than asked: 4 of 10 bytes moves the offset by 4
      // and leaves 6 for the next turn.
      const ssize_t got = ::pread(file_.get(), buffer, n, static_cast<off_t>(offset));
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail("Cannot read file", name_, errno);
      }
      if (got == 0) Fail("Cannot read file", name_, EIO);  // it got shorter meanwhile
      buffer += got;
      offset += static_cast<std::uint64_t>(got);
      n -= static_cast<std::size_t>(got);
    }
  }

 private:
  std::string name_;
  Descriptor file_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<InputFile> DiskFileSystem::OpenForReading(const std::string& name) {
  const int fd = OpenRegular(name, O_RDONLY, "Cannot open file");
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    Fail("Cannot open file", name, error);
  }
  return std::make_unique<DiskInputFile>(name, fd, static_cast<std::uint64_t>(info.st_size));
}

void DiskFileSystem::WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) {
  // Opened without O_TRUNC, so that a name that is not a regular file is refused untouched.
  Descriptor file(OpenRegular(name, O_WRONLY | O_CREAT, "Cannot create file"));
  // The old content is gone before produce supplies its first byte, so an exception from produce
  // leaves just what was written until then. Use a temporary file and MoveOver where the old file
  // must survive.
  if (::ftruncate(file.get(), 0) != 0) Fail("Cannot create file", name, errno);
  // The sink refers to this call's locals, so produce must not keep it after returning.
  produce([&](std::string_view data) {
    while (!data.empty()) {
      const ssize_t put = ::write(file.get(), data.data(), data.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        Fail("Cannot write file", name, errno);
      }
      // Without this a write that accepts nothing would repeat forever.
      if (put == 0) Fail("Cannot write file", name, ENOSPC);
      data.remove_prefix(static_cast<std::size_t>(put));
    }
  });
  // EINTR is let through because Linux has already released the descriptor by then.
  if (file.Close() != 0 && errno != EINTR) Fail("Cannot write file", name, errno);
}

bool DiskFileSystem::Rename(const std::string& from, const std::string& to) {
  // Replaces an existing target in one step, but cannot move between file systems; that too gives
  // false.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DiskFileSystem::Delete(const std::string& name) { return ::unlink(name.c_str()) == 0; }

void DiskFileSystem::CreateFolder(const std::string& path) {
  const std::string full = ExpandFileName(path);
  // Each prefix that ends before a separator, then the whole path.
  for (std::size_t end = full.find('/', 1);; end = full.find('/', end + 1)) {
    const std::string prefix = full.substr(0, end);
    // EEXIST is accepted since the part may have been there, or another process may have just made
    // it.
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      Fail("Cannot create folder", prefix, errno);
    }
    if (end == std::string::npos) break;
  }
  struct stat info;
  if (::stat(full.c_str(), &info) != 0) Fail("Cannot create folder", path, errno);
  // mkdir says EEXIST for a plain file of that name as well, so only this check proves that a
  // folder is there.
  if (!S_ISDIR(info.st_mode)) Fail("Cannot create folder", path, ENOTDIR);
}

namespace {

std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

mode_t CurrentUmask() {
  // POSIX has no call that only reads the umask, so it is set and then put back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Writes through a descriptor; its errors name the file the user saves.
class DiskOutputFile : public OutputFile {
 public:
  // The two names differ for a temporary file: path is where the bytes go, shown is the name used
  // in error messages.
  DiskOutputFile(int fd, std::string path, std::string shown)
      : fd_(fd), path_(std::move(path)), shown_(std::move(shown)) {}
  ~DiskOutputFile() override {
    // Closes without reporting an error and leaves the file on disk, so a caller that gives up on
    // a temporary must delete it by path().
    if (fd_ >= 0) ::close(fd_);
  }
  const std::string& path() const override { return path_; }

  void Write(std::string_view data) override {
    while (!data.empty()) {
      const ssize_t put = ::write(fd_, data.data(), data.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        Fail("Cannot write file", shown_, errno);
      }
      if (put == 0) Fail("Cannot write file", shown_, ENOSPC);
      data.remove_prefix(static_cast<std::size_t>(put));
      written_ += static_cast<off_t>(put);
    }
    StartWriteBack();
  }

  // Best effort: a refused step does not fail the save. When the owner may not be changed, the
  // group alone is tried, with -1 leaving the owner as it is. The mode comes last because both the
  // owner change and an access list among the attributes can alter permission bits.
  void CopyAttributes(const std::string& from, const FileInfo& info) override {
    // The owner first: changing it clears set-id bits, and some attributes.
    if (::fchown(fd_, info.owner, info.group) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), info.group);
    CopyExtendedAttributes(from);
    (void)::fchmod(fd_, info.mode & 07777);
  }

  // A temporary starts as 0600; this gives it the mode an ordinary new file would have, 0644 under
  // umask 022.
  void UseNewFileMode() override { (void)::fchmod(fd_, 0666 & ~CurrentUmask()); }

  void Truncate() override {
    // Needed after overwriting a longer file in place: 60 bytes written over 100 would leave 40
    // old ones at the end. Call it after the last Write.
    if (::ftruncate(fd_, written_) != 0) Fail("Cannot write file", shown_, errno);
  }

  void Sync() override {
    if (::fsync(fd_) != 0) Fail("Cannot write file", shown_, errno);
  }

  // The disk starts on what is written while the rest is still coming, so the final fsync waits
  // for the last stretch only. Only a start: fsync is still what makes the file safe.
  void StartWriteBack() {
#if defined(SYNC_FILE_RANGE_WRITE)
    constexpr off_t kStretch = off_t{8} << 20;
    if (written_ - started_ < kStretch) return;
    // Rounded down to whole stretches: with 20 MiB written and none started, the first 16 MiB are
    // sent off, and the next start waits until 24 MiB are written.
    const off_t to = written_ / kStretch * kStretch;
    (void)::sync_file_range(fd_, started_, to - started_, SYNC_FILE_RANGE_WRITE);
    started_ = to;
#endif
  }

  void Close() override {
    const int fd = fd_;
    // Cleared before the check, so that the destructor does not close the number again when Fail
    // throws.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail("Cannot write file", shown_, errno);
  }

 private:
  // Each attribute this user may set; the others (another user's security labels) are left.
  void CopyExtendedAttributes(const std::string& from) {
    // A null buffer asks only for the space needed. Zero or less means there are no attributes, or
    // that the file system has none to offer.
    ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::listxattr(from.c_str(), names.data(), names.size());
    if (size <= 0) return;
    std::vector<char> value;
    // The names lie end to end, each closed by a NUL: for "user.a" and "user.bc" the starts are 0
    // and 7, and the loop ends at 15.
    for (std::size_t at = 0; at < static_cast<std::size_t>(size); at += std::strlen(&names[at]) + 1) {
      const char* key = &names[at];
      const ssize_t length = ::getxattr(from.c_str(), key, nullptr, 0);
      if (length < 0) continue;
      // The spare byte keeps the size above zero for an empty value, because getxattr with size
      // zero reports the length instead of reading.
      value.resize(static_cast<std::size_t>(length) + 1);
      const ssize_t got = ::getxattr(from.c_str(), key, value.data(), value.size());
      // An attribute that was removed or outgrew the buffer since its length was taken is skipped,
      // and the rest are still copied.
      if (got < 0) continue;
      (void)::fsetxattr(fd_, key, value.data(), static_cast<std::size_t>(got), 0);
    }
  }

  int fd_;
  std::string path_;
  std::string shown_;
  off_t written_ = 0;
  off_t started_ = 0;  // written back up to here
};

}  // namespace

std::vector<std::string> DiskFileSystem::ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened looks the same to the caller as an empty one.
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && Inspect(folder + "/" + name).kind == FileInfo::Kind::Regular)
      names.push_back(name);
  }
  ::closedir(dir);
  // readdir gives no useful order; sorting by bytes makes the result repeatable, with "B" before
  // "a".
  std::sort(names.begin(), names.end());
  return names;
}

FileInfo DiskFileSystem::Inspect(const std::string& name) {
  FileInfo result;
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) {
    // A dangling link names no file either, nor a name below a file.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    // Kept apart from a missing file: something may well be there, for example behind a folder
    // this user may not search, and error says why.
    result.kind = FileInfo::Kind::Unreachable;
    result.error = errno;
    return result;
  }
  result.kind = S_ISREG(info.st_mode)   ? FileInfo::Kind::Regular
                : S_ISDIR(info.st_mode) ? FileInfo::Kind::Directory
                                        : FileInfo::Kind::Other;
  result.mode = info.st_mode & 07777;
  result.owner = info.st_uid;
  result.group = info.st_gid;
  result.size = static_cast<std::uint64_t>(info.st_size);
  result.links = info.st_nlink;
  result.device = info.st_dev;
  result.inode = info.st_ino;
  // Widened to 64 bits before multiplying; 2 s and 5 ns become 2000000005.
  result.modified_ns = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
  return result;
}

std::string DiskFileSystem::ResolveLinks(const std::string& name) {
  std::string current = name;
  // Links that point at each other would never end, so after 40 steps the name is refused with
  // ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    // A name that does not exist is returned too, so a dangling link leads to the place where its
    // target would be created.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    // st_size is the length of the link's text, but some file systems, /proc among them, report 0,
    // hence the fallback of 255.
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (length < 0) Fail("Cannot create file", name, errno);
    const std::string target(buffer.data(), static_cast<std::size_t>(length));
    // A relative target counts from the link's own folder: "/d/l" pointing to "../e/f" leads to
    // "/e/f".
    current = target.front() == '/' ? target : ExpandFileNameFrom(FolderOf(current), target);
  }
  Fail("Cannot create file", name, ELOOP);
}

namespace {

std::string HiddenNameBeside(const std::string& beside) {
  return TemporaryNameBeside(beside, static_cast<std::uint64_t>(::getpid()));
}

// The process id in a temporary name of ours, or 0 when the name is not one (or no pid_t holds it).
pid_t WriterOfTemporary(std::string_view name) {
  const std::uint64_t pid = ProcessOfTemporaryName(name, kTemporarySuffix);
  // The limit keeps the cast within a 32-bit pid_t; a number that wrapped to a negative would make
  // kill address a process group.
  return pid > 999999999 ? 0 : static_cast<pid_t>(pid);
}

// Signal 0 only tests for the process. EPERM means that it runs under another user, so ESRCH alone
// counts as gone.
bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::unique_ptr<OutputFile> DiskFileSystem::CreateTemporary(const std::string& beside) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = HiddenNameBeside(beside);
    // O_EXCL refuses a name already taken, links included, and the loop then asks for another
    // name. 0600 keeps the content private until the final mode is set.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return std::make_unique<DiskOutputFile>(fd, path, beside);
    if (errno != EEXIST) Fail("Cannot create file", beside, errno);
  }
  Fail("Cannot create file", beside, EEXIST);
}

void DiskFileSystem::RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t writer = WriterOfTemporary(entry->d_name);
    // Zero must be ruled out before ProcessRuns, since kill with 0 means the caller's own process
    // group. Our own temporaries may still be in use.
    if (writer <= 0 || writer == self || ProcessRuns(writer)) continue;
    struct stat info;
    // Only our own plain files: never a link, nor another user's file that happens to match.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != user) continue;
    (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

std::unique_ptr<OutputFile> DiskFileSystem::CreateCopy(const std::string& folder, const std::string& of) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The name is cut to 64 bytes so that the additions still fit the usual limit of 255 for one
    // file name.
    const std::string path = folder + "/" + BaseNameOf(of).substr(0, 64) + "." + RandomWord() + ".before-save";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return std::make_unique<DiskOutputFile>(fd, path, path);
    if (errno != EEXIST) Fail("Cannot create file", path, errno);
  }
  Fail("Cannot create file", folder + "/" + BaseNameOf(of), EEXIST);
}

std::string DiskFileSystem::LinkBeside(const std::string& target, const std::string& beside) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = HiddenNameBeside(beside);
    // A second name for the same file, not a copy: the content stays reachable through it after
    // another file is renamed over target. link never replaces an existing name, so a clash just
    // means another try.
    if (::link(target.c_str(), path.c_str()) == 0) return path;
    if (errno != EEXIST) Fail("Cannot create file", beside, errno);
  }
  Fail("Cannot create file", beside, EEXIST);
}

std::unique_ptr<OutputFile> DiskFileSystem::OpenForOverwrite(const std::string& name) {
  // Writes into the existing file, so its owner, mode and other hard links stay. Nothing is cut at
  // opening; the caller ends with Truncate.
  return std::make_unique<DiskOutputFile>(OpenRegular(name, O_WRONLY, "Cannot write file"), name, name);
}

void DiskFileSystem::MoveOver(const std::string& from, const std::string& to) {
  // Readers of the name see either the old file or the new one. Sync the new file first, or a
  // power loss could leave the name with incomplete content.
  if (::rename(from.c_str(), to.c_str()) != 0) Fail("Cannot create file", to, errno);
}

void DiskFileSystem::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The sync makes a finished rename last through a power loss. The file is already in place by
  // then, so a failure here is not reported.
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

namespace {

// flock: held by the open file, so it goes with the descriptor, also when the process is killed.
class DiskLock : public FileLock {
 public:
  DiskLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  DiskLock(const DiskLock&) = delete;
  DiskLock& operator=(const DiskLock&) = delete;
  // Closing releases the lock; the lock file itself stays on disk.
  ~DiskLock() override { ::close(fd_); }
  const std::string& path() const override { return path_; }

 private:
  std::string path_;
  int fd_;
};

}  // namespace

std::unique_ptr<FileLock> DiskFileSystem::TryLock(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw FileError("Cannot lock \"" + name + "\". " + Reason(errno), errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    // Null means only that someone else holds the lock, which includes an earlier TryLock of the
    // same name in this process, as each open counts separately. Other failures throw.
    if (error == EWOULDBLOCK) return nullptr;
    throw FileError("Cannot lock \"" + name + "\". " + Reason(error), error);
  }
  return std::make_unique<DiskLock>(name, fd);
}

FileSystem& SystemFiles() { return disk; }

}  // namespace penna::platform
