// The file-system service: the only way the program touches files, so tests can inject faults.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace penna::platform {

// A file operation failed; the message carries the system's own reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
  void WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Delete(const std::string& name) override;
  void CreateFolder(const std::string& path) override;
};

// name made absolute against directory (itself absolute), "." and ".." resolved in the text.
std::string ExpandFileNameFrom(const std::string& directory, const std::string& name);

// The service the program uses; a test may install another (nullptr restores the disk).
FileSystem& Files();
void SetFiles(FileSystem* files);

}  // namespace penna::platform
