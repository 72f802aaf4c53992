// The save that writes a complete temporary file first and keeps the old content until it stands.
#include "platform/safe_save.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace penna::platform {

namespace {

// Removes a file on every way out unless told to keep it.
class Discard {
 public:
  Discard(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  Discard(const Discard&) = delete;
  Discard& operator=(const Discard&) = delete;
  ~Discard() {
    if (!path_.empty()) files_.Delete(path_);
  }
  void Keep() { path_.clear(); }
  bool kept() const { return path_.empty(); }

 private:
  FileSystem& files_;
  std::string path_;
};

// Attributes of the old file, or those of a new one; then to the disk.
void Finish(OutputFile& out, const std::string& target, const FileInfo& old) {
  if (old.kind == FileInfo::Kind::Regular) {
    out.CopyAttributes(target, old);
  } else {
    out.UseNewFileMode();
  }
  out.Sync();
  out.Close();
}

std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// The old content under the backup name, with the previous backup kept aside until the save
// stands, so that a failed save can put it back.
class Backup {
 public:
  Backup(FileSystem& files, std::string name) : files_(files), name_(std::move(name)) {}
  Backup(const Backup&) = delete;
  Backup& operator=(const Backup&) = delete;

  // Any failure only means there is no backup this time, as before.
  void Make(const std::string& target, const FileInfo& old, bool must_copy) {
    const FileInfo was = files_.Inspect(name_);
    if (was.kind == FileInfo::Kind::Directory || was.kind == FileInfo::Kind::Unreachable) return;
    std::string staged;
    try {
      staged = must_copy ? Copy(target, old) : Link(target, old);
    } catch (const FileError&) {
      return;
    }
    Discard discard_staged(files_, staged);
    try {
      if (was.exists()) {
        std::unique_ptr<OutputFile> reserved = files_.CreateTemporary(name_);
        reserved->Close();
        previous_ = reserved->path();
        files_.MoveOver(name_, previous_);
      }
    } catch (const FileError&) {
      if (!previous_.empty()) files_.Delete(previous_);
      previous_.clear();
      return;
    }
    try {
      files_.MoveOver(staged, name_);
    } catch (const FileError&) {
      PutBack();
      return;
    }
    discard_staged.Keep();
    made_ = true;
  }

  // The save failed: the backup becomes what it was.
  void PutBack() {
    if (!previous_.empty()) {
      try {
        files_.MoveOver(previous_, name_);
        previous_.clear();
      } catch (const FileError&) {
        // The previous backup stays under its hidden name; nothing is lost.
        previous_.clear();
      }
    } else if (made_) {
      files_.Delete(name_);
    }
    made_ = false;
  }

  // The save stands: the previous backup goes.
  void Commit() {
    if (!previous_.empty()) files_.Delete(previous_);
    previous_.clear();
  }

 private:
  // A second name for the old file: no copying, and the same mode and owner.
  std::string Link(const std::string& target, const FileInfo& old) {
    try {
      return files_.LinkBeside(target, name_);
    } catch (const FileError& error) {
      // File systems without hard links get a copy.
      if (error.code() == EEXIST) throw;
      return Copy(target, old);
    }
  }

  std::string Copy(const std::string& target, const FileInfo& old) {
    std::unique_ptr<OutputFile> copy = files_.CreateTemporary(name_);
    Discard discard(files_, copy->path());
    files_.ReadChunks(target, [&copy](std::string_view chunk) { copy->Write(chunk); });
    Finish(*copy, target, old);
    discard.Keep();
    return copy->path();
  }

  FileSystem& files_;
  std::string name_;
  std::string previous_;
  bool made_ = false;
};

// Rewrites a hard-linked file in place from the complete temporary copy of the new text.
void Overwrite(FileSystem& files, OutputFile& out, const std::string& temp, Discard& discard_temp) {
  try {
    files.ReadChunks(temp, [&out](std::string_view chunk) { out.Write(chunk); });
    out.Truncate();
    out.Sync();
    out.Close();
  } catch (const FileError& error) {
    discard_temp.Keep();
    throw FileError(std::string(error.what()) + "\rThe new text is kept in \"" + temp + "\".", error.code());
  }
}

}  // namespace

void SaveFile(FileSystem& files, const std::string& name, const BackupNamer& backup_name,
              const ContentProducer& produce) {
  const std::string target = files.ResolveLinks(name);
  const FileInfo old = files.Inspect(target);
  switch (old.kind) {
    case FileInfo::Kind::Missing:
    case FileInfo::Kind::Regular: break;
    case FileInfo::Kind::Directory: throw FileError("Cannot create file \"" + name + "\". Is a directory", EISDIR);
    case FileInfo::Kind::Other: throw FileError("Cannot create file \"" + name + "\". Not a regular file", EINVAL);
    case FileInfo::Kind::Unreachable:
      throw FileError("Cannot create file \"" + name + "\". " + std::strerror(old.error), old.error);
  }
  std::string backup = backup_name ? backup_name(target) : std::string();
  // A file that is its own backup name keeps no backup; deleting it first would lose the only copy.
  if (backup == target) backup.clear();

  std::unique_ptr<OutputFile> temp = files.CreateTemporary(target);
  Discard discard_temp(files, temp->path());
  produce([&temp](std::string_view chunk) { temp->Write(chunk); });
  Finish(*temp, target, old);

  if (old.kind == FileInfo::Kind::Missing) {
    files.MoveOver(temp->path(), target);
    discard_temp.Keep();
    // A stale backup of a file that did not exist goes, as the old rename-first save did.
    if (!backup.empty()) files.Delete(backup);
    files.SyncFolder(FolderOf(target));
    return;
  }

  const bool hard_linked = old.links > 1;
  Backup kept(files, backup);
  if (!backup.empty()) kept.Make(target, old, hard_linked);
  try {
    if (hard_linked) {
      std::unique_ptr<OutputFile> out = files.OpenForOverwrite(target);
      // From here a failure leaves the old content in the backup, so that stays.
      Overwrite(files, *out, temp->path(), discard_temp);
    } else {
      files.MoveOver(temp->path(), target);
      discard_temp.Keep();
    }
  } catch (const FileError&) {
    // Nothing was overwritten unless the new text had to be kept aside.
    if (discard_temp.kept()) {
      kept.Commit();
    } else {
      kept.PutBack();
    }
    throw;
  }
  kept.Commit();
  files.SyncFolder(FolderOf(target));
}

}  // namespace penna::platform
