// A file system for tests that fails chosen operations on demand, and a guard that installs one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/file_system.h"

namespace penna::test_support {

// The operations a FaultyFileSystem can fail or count.
// Writes, syncs and closes of a file being saved match the name of the file saved, a temporary
// file's creation the file it is made beside, a move the name it moves to.
// A copy's creation matches the file it copies.
enum class FileOp { kSize, kRead, kWrite, kRename, kDelete, kCreateFolder, kCreateTemp, kLink, kSync, kClose, kMoveOver,
                    kInspect, kCreateCopy };

// Passes every call to the disk unless told to fail it: a failing read, write, size or
// folder creation throws FileError with the chosen message, a failing rename or delete
// returns false. Faults are needed because the tests may run as root, who reads and
// writes files whatever their permission bits say.
class FaultyFileSystem : public platform::FileSystem {
 public:
  static constexpr const char* kDefaultMessage = "Input/output error";

  // Fails op on every name that equals name or ends in "/" + name ("penna.ini" matches the
  // settings file wherever it lives).
  // With times, only the first so many such calls fail; code is the system's error number.
  void FailOn(FileOp op, const std::string& name, const std::string& message = kDefaultMessage, int times = -1,
              int code = 0);
  // Fails the next count calls of op, whatever their names.
  void FailNext(FileOp op, int count, const std::string& message = kDefaultMessage);
  void Heal();  // forgets every planned fault
  // The disk holds only this many more bytes written through saves: a write beyond puts
  // what fits and fails with "No space left on device".
  void DiskFullAfter(std::size_t bytes) { space_left_ = bytes; }

  int Calls(FileOp op) const;  // calls of op so far, failed ones included

  bool Exists(const std::string& name) override { return disk_.Exists(name); }
  bool IsReadOnly(const std::string& name) override { return disk_.IsReadOnly(name); }
  std::string ExpandFileName(const std::string& name) override {
    return disk_.ExpandFileName(name);
  }
  std::string CurrentDirectory() override { return disk_.CurrentDirectory(); }
  std::size_t FileSize(const std::string& name) override;
  void ReadChunks(const std::string& name,
                  const std::function<void(std::string_view)>& chunk) override;
  void WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Delete(const std::string& name) override;
  void CreateFolder(const std::string& path) override;
  std::vector<std::string> ListFiles(const std::string& folder) override { return disk_.ListFiles(folder); }
  // A failing inspection finds the name behind a folder that cannot be entered.
  platform::FileInfo Inspect(const std::string& name) override;
  std::string ResolveLinks(const std::string& name) override { return disk_.ResolveLinks(name); }
  std::unique_ptr<platform::OutputFile> CreateTemporary(const std::string& beside) override;
  void RemoveStaleTemporaries(const std::string& folder) override { disk_.RemoveStaleTemporaries(folder); }
  std::unique_ptr<platform::OutputFile> CreateCopy(const std::string& folder, const std::string& of) override;
  std::string LinkBeside(const std::string& target, const std::string& beside) override;
  std::unique_ptr<platform::OutputFile> OpenForOverwrite(const std::string& name) override;
  void MoveOver(const std::string& from, const std::string& to) override;
  void SyncFolder(const std::string& folder) override { disk_.SyncFolder(folder); }
  void BeforeReplace(const std::string& target) override {
    if (before_replace) before_replace(target);
  }

  // Called before every operation, as a kill at that moment would find the disk.
  std::function<void(FileOp op, const std::string& name)> before_call;
  // What a test does while a save stands between its last look and replacing the file.
  std::function<void(const std::string& target)> before_replace;
  std::unique_ptr<platform::FileLock> TryLock(const std::string& name) override { return disk_.TryLock(name); }

 private:
  class FaultyOutput;
  struct NamedFault {
    FileOp op;
    std::string name;
    std::string message;
    int remaining = -1;  // -1: every time
    int code = 0;
  };
  struct CountedFault {
    int remaining = 0;
    std::string message;
  };

  // Counts the call and gives the message of the fault it meets, or nullptr.
  const std::string* Fault(FileOp op, const std::string& name, int* code = nullptr);
  void ThrowIfFaulty(FileOp op, const std::string& name);

  platform::DiskFileSystem disk_;
  std::vector<NamedFault> named_;
  std::map<FileOp, CountedFault> counted_;
  std::map<FileOp, int> calls_;
  std::size_t space_left_ = static_cast<std::size_t>(-1);
};

// Installs a file system for the life of the guard, then puts back the one before it.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(platform::FileSystem& files);
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;
  ~ScopedFileSystem();

 private:
  platform::FileSystem* previous_;
};

}  // namespace penna::test_support
