// The 16-bit build's file names: each part cut to 8 characters and its extension to 3, in upper
// case, and the file on this file system that such a name stands for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file_system.h"

namespace penna::platform {

// One part of a name in its short form: "readme.text" gives "README.TEX", "archive.tar.gz"
// "ARCHIVE.TAR"; only a-z turn upper case.
std::string ShortPart(std::string_view part);
// Every part of a name in its short form, the separators kept.
std::string ShortName(std::string_view name);

// A file system that hands out short names and takes them back: ExpandFileName gives the short
// form of the absolute name, and every other operation first finds the file a name stands for on
// the file system it wraps. A part that exists under its own name is that part, and so is a part
// that is not in its short form; otherwise the part that a short name of this run came from;
// otherwise the first entry of its folder, in name order, equal to it without regard to the case
// of a-z, and then the first whose short form it is; but the last part of a file that is made,
// moved, deleted or written is never found by its short form alone. A part that matches nothing (a
// file yet to be made) keeps its name.
class ShortNameFileSystem : public FileSystem {
 public:
  ShortNameFileSystem() = default;
  explicit ShortNameFileSystem(FileSystem& files) : files_(&files) {}
  void Wrap(FileSystem& files) { files_ = &files; }  // the file system the names are found on

  bool Exists(const std::string& name) override { return files_->Exists(Find(name)); }
  bool IsReadOnly(const std::string& name) override { return files_->IsReadOnly(Find(name)); }
  std::string ExpandFileName(const std::string& name) override;
  std::string CurrentDirectory() override { return files_->CurrentDirectory(); }
  std::size_t FileSize(const std::string& name) override { return files_->FileSize(Find(name)); }
  void ReadChunks(const std::string& name, const std::function<void(std::string_view)>& chunk) override {
    files_->ReadChunks(Find(name), chunk);
  }
  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override {
    return files_->OpenForReading(Find(name));
  }
  void WriteChunks(const std::string& name, const std::function<void(const ChunkSink&)>& produce) override {
    files_->WriteChunks(Place(name), produce);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return files_->Rename(Find(from), Place(to));
  }
  bool Delete(const std::string& name) override { return files_->Delete(Place(name)); }
  void CreateFolder(const std::string& path) override { files_->CreateFolder(Place(path)); }
  std::vector<std::string> ListFiles(const std::string& folder) override { return files_->ListFiles(Find(folder)); }
  FileInfo Inspect(const std::string& name) override { return files_->Inspect(Place(name)); }
  std::string ResolveLinks(const std::string& name) override { return files_->ResolveLinks(Find(name)); }
  std::unique_ptr<OutputFile> CreateTemporary(const std::string& beside) override {
    return files_->CreateTemporary(Place(beside));
  }
  void RemoveStaleTemporaries(const std::string& folder) override { files_->RemoveStaleTemporaries(Find(folder)); }
  std::unique_ptr<OutputFile> CreateCopy(const std::string& folder, const std::string& of) override {
    return files_->CreateCopy(Find(folder), Find(of));
  }
  std::string LinkBeside(const std::string& target, const std::string& beside) override {
    return files_->LinkBeside(Find(target), Place(beside));
  }
  std::unique_ptr<OutputFile> OpenForOverwrite(const std::string& name) override {
    return files_->OpenForOverwrite(Place(name));
  }
  void MoveOver(const std::string& from, const std::string& to) override { files_->MoveOver(Place(from), Place(to)); }
  void SyncFolder(const std::string& folder) override { files_->SyncFolder(Place(folder)); }
  void BeforeReplace(const std::string& target) override { files_->BeforeReplace(Place(target)); }
  std::unique_ptr<FileLock> TryLock(const std::string& name) override { return files_->TryLock(Place(name)); }

  // The name on the wrapped file system of the file that name stands for.
  std::string Find(const std::string& name) { return Resolve(name, true); }
  // The same for a file that is made, written, moved or deleted: its own part never by a short
  // form alone, so no other file is touched because its name cuts to the same.
  std::string Place(const std::string& name) { return Resolve(name, false); }
  // Makes every name that is cut_folder followed by a file's name (no separator) stand for that
  // file in folder: a folder name cut to fit a field still finds its files.
  void AliasFolder(const std::string& cut_folder, const std::string& folder);

 private:
  std::string Resolve(const std::string& name, bool by_short_form);

  FileSystem* files_ = nullptr;
  std::map<std::string, std::string, std::less<>> cut_folders_;
  // Each short name handed out, whole and by its leading folders, to the name it came from;
  // so two folders with one short form are told apart by the one this run was given.
  std::map<std::string, std::string, std::less<>> came_from_;
};

// The 16-bit build's service of the current services; Files() wraps it around the installed file system.
ShortNameFileSystem& ShortNameFiles();

}  // namespace penna::platform
