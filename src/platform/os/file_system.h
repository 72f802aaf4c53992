// The file-system service: the only way the program touches files, so tests can inject faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace penna::platform {

// A file operation failed; the message carries the system's own reason.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }  // the system's error number, 0 when none applies

 private:
  int code_;
};

// What a name refers to, links followed.
struct FileInfo {
  enum class Kind { Missing, Regular, Directory, Other, Unreachable };
  Kind kind = Kind::Missing;
  int error = 0;  // why it is Unreachable
  std::uint32_t mode = 0;  // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t size = 0;
  std::uint64_t links = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;
  bool exists() const { return kind != Kind::Missing; }
};

// A file being written: a temporary one or one rewritten in place. Errors name the file the
// user knows, not the temporary one. Closes itself, if still open, when it goes.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual const std::string& path() const = 0;
  virtual void Write(std::string_view data) = 0;  // throws FileError
  // Gives the file the permission bits, owner, group and extended attributes of another, as far
  // as this user may set them.
  virtual void CopyAttributes(const std::string& from, const FileInfo& info) = 0;
  virtual void UseNewFileMode() = 0;  // the mode any new file of this user gets
  virtual void Truncate() = 0;  // ends the file where the writing ended; throws FileError
  virtual void Sync() = 0;      // to the disk; throws FileError
  virtual void Close() = 0;     // throws FileError
};

// A hold on a lock file that no other holder, in this process or another, has at the same time;
// it ends when the object goes or the process ends, however it ends.
class FileLock {
 public:
  virtual ~FileLock() = default;
  virtual const std::string& path() const = 0;
};

// A file open for reading at any offset, from any number of threads at once.
class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::uint64_t Size() const = 0;  // as it was when opened
  // Fills buffer with the n bytes at offset (offset + n <= Size()); throws FileError, also when
  // the file got shorter meanwhile.
  virtual void ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const = 0;
};

// Files as the program uses them; the real implementation works on the disk.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A regular file of that name exists (directories do not count).
  virtual bool Exists(const std::string& name) = 0;
  // The file has none of its write-permission bits set.
  virtual bool IsReadOnly(const std::string& name) = 0;
  // A relative name expanded against the current directory, "." and ".." resolved
  // by the text alone (links are not followed); an empty name stays empty.
  virtual std::string ExpandFileName(const std::string& name) = 0;
  virtual std::string CurrentDirectory() = 0;  // throws FileError
  virtual std::size_t FileSize(const std::string& name) = 0;  // throws FileError
  // Reads the whole file, handing it over in chunks as they arrive; throws FileError.
  virtual void ReadChunks(const std::string& name,
                          const std::function<void(std::string_view)>& chunk) = 0;
  std::string ReadFile(const std::string& name);  // throws FileError
  // The file for reading in parallel ranges, or nullptr where only ReadChunks is offered; throws
  // FileError.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& /*name*/) { return nullptr; }
  // What a chunked write hands each piece of the file's new content to.
  using ChunkSink = std::function<void(std::string_view)>;
  // Creates or empties the file and writes what produce hands to its sink, piece by piece,
  // so a large text need not be copied whole first; throws FileError.
  virtual void WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) = 0;
  void WriteFile(const std::string& name, std::string_view data);  // throws FileError
  // Gives the file a new name, replacing a file of that name; false when it fails.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Removes the file (not a directory); false when it fails.
  virtual bool Delete(const std::string& name) = 0;
  // Makes the folder and any missing parents; one that exists is fine; throws FileError.
  virtual void CreateFolder(const std::string& path) = 0;
  // The names of the regular files in a folder, sorted; none when it cannot be read.
  virtual std::vector<std::string> ListFiles(const std::string& folder) = 0;

  // The pieces of a save that never destroys the only good copy (see SaveFile).
  virtual FileInfo Inspect(const std::string& name) = 0;
  // The name that symbolic links lead to in the end (it need not exist); throws FileError.
  virtual std::string ResolveLinks(const std::string& name) = 0;
  // A new, empty file in the folder of beside, readable by this user only; errors name beside.
  // Its hidden name carries the process id, so that a later save can tell it is stale.
  virtual std::unique_ptr<OutputFile> CreateTemporary(const std::string& beside) = 0;
  // Removes the temporary files of saves into the folder whose process no longer runs, of this
  // user only; best effort.
  virtual void RemoveStaleTemporaries(const std::string& folder) = 0;
  // A new, empty file in folder named after the file of, readable by this user only, that no
  // clean-up removes; errors name the new file.
  virtual std::unique_ptr<OutputFile> CreateCopy(const std::string& folder, const std::string& of) = 0;
  // A second name for target, hidden, in the folder of beside; throws FileError.
  virtual std::string LinkBeside(const std::string& target, const std::string& beside) = 0;
  // The existing file, opened for writing over it from its start; throws FileError.
  virtual std::unique_ptr<OutputFile> OpenForOverwrite(const std::string& name) = 0;
  // Renames from over to, atomically; throws FileError with the system's reason.
  virtual void MoveOver(const std::string& from, const std::string& to) = 0;
  virtual void SyncFolder(const std::string& folder) = 0;  // best effort
  // A save calls this right before it looks at the file once more and replaces it: the disk
  // does nothing, a test may change the file there.
  virtual void BeforeReplace(const std::string& /*target*/) {}
  // Takes the lock file of that name (made, readable by this user only, when missing); nullptr
  // when another holder has it; throws FileError.
  virtual std::unique_ptr<FileLock> TryLock(const std::string& name) = 0;
};

// The disk, through POSIX calls.
class DiskFileSystem : public FileSystem {
 public:
  bool Exists(const std::string& name) override;
  bool IsReadOnly(const std::string& name) override;
  std::string ExpandFileName(const std::string& name) override;
  std::string CurrentDirectory() override;
  std::size_t FileSize(const std::string& name) override;
  void ReadChunks(const std::string& name,
                  const std::function<void(std::string_view)>& chunk) override;
  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override;
  void WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Delete(const std::string& name) override;
  void CreateFolder(const std::string& path) override;
  std::vector<std::string> ListFiles(const std::string& folder) override;
  FileInfo Inspect(const std::string& name) override;
  std::string ResolveLinks(const std::string& name) override;
  std::unique_ptr<OutputFile> CreateTemporary(const std::string& beside) override;
  void RemoveStaleTemporaries(const std::string& folder) override;
  std::unique_ptr<OutputFile> CreateCopy(const std::string& folder, const std::string& of) override;
  std::string LinkBeside(const std::string& target, const std::string& beside) override;
  std::unique_ptr<OutputFile> OpenForOverwrite(const std::string& name) override;
  void MoveOver(const std::string& from, const std::string& to) override;
  void SyncFolder(const std::string& folder) override;
  std::unique_ptr<FileLock> TryLock(const std::string& name) override;
};

// The ending of the names our saves give their temporary files.
inline constexpr std::string_view kTemporarySuffix = ".penna~";
// Eight random hex digits, to make a fresh name.
std::string RandomWord();
// The last part of a name in the program's "/" form.
std::string BaseNameOf(const std::string& name);
// A fresh hidden name in the folder of beside that says whose it is, short enough for any name:
// ".name.<pid>.<random>.penna~".
std::string TemporaryNameBeside(const std::string& beside, std::uint64_t pid);
// The process number in a name our saves give their temporary files (".name.<pid>.<8 hex><suffix>"),
// or 0 when the name is not one.
std::uint64_t ProcessOfTemporaryName(std::string_view name, std::string_view suffix);

// name made absolute against directory (itself absolute), "." and ".." resolved in the text.
std::string ExpandFileNameFrom(const std::string& directory, const std::string& name);

// The disk as this operating system's calls reach it.
FileSystem& SystemFiles();

// The service the program uses; a test may install another (nullptr restores the disk).
// In the 16-bit build the service wraps the installed one in the short-name service.
FileSystem& Files();
FileSystem* InstalledFiles();  // what SetFiles installed last
void SetFiles(FileSystem* files);

}  // namespace penna::platform
