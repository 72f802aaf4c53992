// The disk file system through POSIX calls, and the process-wide file-system accessor.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace penna::platform {

namespace {

// Reads, writes and names files on the disk, reporting failure as FileError with the system's
// reason, or as false from the calls that return bool. ReadFile and WriteFile are built on
// ReadChunks and WriteChunks, so another FileSystem that supplies the chunked pair gets them as
// well. Descriptor and ReadBuffer give back the descriptor and the buffer even when a callback
// throws. Files hands out the installed service, or the disk object when there is none.
constexpr std::size_t kReadBufferSize = std::size_t{4} << 20;

std::string Reason(int error) { return std::strerror(error); }

// error is passed by value, so errno is read at the call, before building the message can change
// it. A result reads: Cannot open file "x". No such file or directory
[[noreturn]] void Fail(const char* what, const std::string& name, int error) {
  throw FileError(std::string(what) + " \"" + name + "\". " + Reason(error));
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
    // With -1 the destructor does not close the same number again, when it may already belong to
    // another file.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// One read buffer per thread, kept between files; a nested read gets its own.
class ReadBuffer {
 public:
  ReadBuffer() {
    if (cached_in_use_) {
      own_.reset(new char[kReadBufferSize]);
      data_ = own_.get();
    } else {
      if (!cached_) cached_.reset(new char[kReadBufferSize]);
      // Set only after the allocation: a constructor that throws gets no destructor call to clear
      // the flag.
      cached_in_use_ = true;
      data_ = cached_.get();
    }
  }
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  ~ReadBuffer() {
    // A nested buffer leaves the flag alone, as the outer read still holds the cached memory.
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
FileSystem* current_files = nullptr;

}  // namespace

void FileSystem::WriteFile(const std::string& name, std::string_view data) {
  WriteChunks(name, [data](const ChunkSink& sink) { sink(data); });
}

std::string FileSystem::ReadFile(const std::string& name) {
  std::string text;
  ReadChunks(name, [&text](std::string_view chunk) { text.append(chunk); });
  return text;
}

bool DiskFileSystem::Exists(const std::string& name) {
  struct stat info;
  // stat follows links, so a link to a regular file counts and a dangling one does not.
  return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DiskFileSystem::IsReadOnly(const std::string& name) {
  struct stat info;
  if (name.empty() || ::stat(name.c_str(), &info) != 0) return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string ExpandFileNameFrom(const std::string& directory, const std::string& name) {
  if (name.empty()) return name;
  const std::string whole = name.front() == '/' ? name : directory + "/" + name;
  // Views into whole, which must stay unchanged while they are used. "../x/./y/" against "/home/u"
  // leaves home, x and y, and the result is "/home/x/y/".
  std::vector<std::string_view> parts;
  std::string_view rest = whole;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // ".." of the root is the root
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (const std::string_view part : parts) {
    result += '/';
    result += part;
  }
  // Returns before the separator is added, so the root never becomes "//".
  if (result.empty()) return "/";
  // "a/" names a folder only; keep the separator so it still does.
  if (name.back() == '/') result += '/';
  return result;
}

std::string DiskFileSystem::ExpandFileName(const std::string& name) {
  // An absolute name needs no CurrentDirectory, so it still expands when that would throw.
  if (name.empty() || name.front() == '/') return ExpandFileNameFrom("/", name);
  return ExpandFileNameFrom(CurrentDirectory(), name);
}

std::string DiskFileSystem::CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      throw FileError("Cannot find the current directory. " + Reason(errno));
    }
    // ERANGE means the path did not fit; 4096 bytes become 8192, and so on.
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::size_t DiskFileSystem::FileSize(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) Fail("Cannot find file", name, errno);
  if (S_ISDIR(info.st_mode)) Fail("Cannot open file", name, EISDIR);
  return static_cast<std::size_t>(info.st_size);
}

void DiskFileSystem::ReadChunks(const std::string& name,
                                const std::function<void(std::string_view)>& chunk) {
  Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) Fail("Cannot open file", name, errno);
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  ReadBuffer buffer;
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), kReadBufferSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read file", name, errno);
    }
    if (got == 0) break;
    // The view points into a buffer that the next read overwrites, so it holds only until chunk
    // returns. An empty file makes no call.
    chunk(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
}

void DiskFileSystem::WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) {
  // O_TRUNC drops the old content before produce runs, so produce cannot read it from here any
  // more.
  Descriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) Fail("Cannot create file", name, errno);
  // The sink refers to locals of this call and must not be kept after produce returns.
  produce([&](std::string_view data) {
    while (!data.empty()) {
      const ssize_t put = ::write(file.get(), data.data(), data.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        Fail("Cannot write file", name, errno);
      }
      // Without this, a write that takes nothing would be repeated forever.
      if (put == 0) Fail("Cannot write file", name, ENOSPC);
      // write may take less than it was given: 6 bytes of 10 leave the last 4 for the next turn.
      data.remove_prefix(static_cast<std::size_t>(put));
    }
  });
  if (file.Close() != 0 && errno != EINTR) Fail("Cannot write file", name, errno);
}

bool DiskFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DiskFileSystem::Delete(const std::string& name) { return ::unlink(name.c_str()) == 0; }

void DiskFileSystem::CreateFolder(const std::string& path) {
  const std::string full = ExpandFileName(path);
  // Each prefix that ends before a separator, then the whole path.
  for (std::size_t end = full.find('/', 1);; end = full.find('/', end + 1)) {
    const std::string prefix = full.substr(0, end);
    // "/a/b" makes "/a", then "/a/b". EEXIST also comes back when the last name is a plain file,
    // which the stat below turns into ENOTDIR.
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      Fail("Cannot create folder", prefix, errno);
    }
    if (end == std::string::npos) break;
  }
  struct stat info;
  if (::stat(full.c_str(), &info) != 0) Fail("Cannot create folder", path, errno);
  if (!S_ISDIR(info.st_mode)) Fail("Cannot create folder", path, ENOTDIR);
}

FileSystem& Files() { return current_files ? *current_files : disk; }

// The pointer is not owned; the installed object must live as long as it is in use.
void SetFiles(FileSystem* files) { current_files = files; }

}  // namespace penna::platform
