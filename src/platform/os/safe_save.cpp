// The save that writes a complete temporary file first and keeps the old content until it stands.
#include "platform/os/safe_save.h"

#include "platform/os/paths.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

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
      if (was.exists()) previous_ = KeepAside();
    } catch (const FileError&) {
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
    if (!previous_.empty() && linked_ && !made_) {
      // The backup name still holds it (a rename between two names of one file would do nothing).
      files_.Delete(previous_);
      previous_.clear();
    } else if (!previous_.empty()) {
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
  // A hidden second name for the previous backup, so that the backup name is never missing:
  // a kill before the new backup moves over it leaves the previous one where it was. Where
  // links are refused, the previous backup itself moves aside.
  std::string KeepAside() {
    try {
      std::string link = files_.LinkBeside(name_, name_);
      linked_ = true;
      return link;
    } catch (const FileError& error) {
      if (error.code() == EEXIST) throw;
    }
    std::unique_ptr<OutputFile> reserved = files_.CreateTemporary(name_);
    reserved->Close();
    const std::string aside = reserved->path();
    try {
      files_.MoveOver(name_, aside);
    } catch (const FileError&) {
      files_.Delete(aside);
      throw;
    }
    return aside;
  }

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
  bool linked_ = false;  // previous_ is a second name, not the previous backup moved aside
  bool made_ = false;
};

// Another program's write since seen; a file deleted meanwhile is simply written anew.
bool MovedSince(const FileInfo& seen, const FileInfo& now) {
  if (!now.exists()) return false;
  if (!seen.exists()) return true;
  return now.kind != seen.kind || now.device != seen.device || now.inode != seen.inode || now.size != seen.size ||
         now.modified_ns != seen.modified_ns;
}

[[noreturn]] void FailChanged(const std::string& name) {
  throw FileChangedError("The file " + name + " has been changed by another program.");
}

// Whether the temporary file could take the old file's owner and group.
bool KeepsOwner(FileSystem& files, const OutputFile& temp, const FileInfo& old) {
  const FileInfo made = files.Inspect(temp.path());
  return made.owner == old.owner && made.group == old.group;
}

// A complete copy of the old content elsewhere, for as long as the file is written in place.
class SafetyCopy {
 public:
  explicit SafetyCopy(FileSystem& files) : files_(files) {}
  SafetyCopy(const SafetyCopy&) = delete;
  SafetyCopy& operator=(const SafetyCopy&) = delete;

  // Refuses the save, with the system's reason, when the copy cannot be written whole.
  void Make(const SaveOptions& options, const std::string& target, const std::string& name) {
    try {
      std::unique_ptr<OutputFile> copy = files_.CreateCopy(options.copy_folder(), target);
      path_ = copy->path();
      files_.ReadChunks(target, [&copy](std::string_view chunk) { copy->Write(chunk); });
      copy->Sync();
      copy->Close();
    } catch (const FileError& error) {
      Remove();
      throw FileError("Cannot save \"" + ShownPath(name) + "\" in place: no copy of its old content could be written.\r" +
                          error.what(),
                      error.code());
    }
  }
  void Remove() {
    if (!path_.empty()) files_.Delete(path_);
    path_.clear();
  }
  const std::string& path() const { return path_; }

 private:
  FileSystem& files_;
  std::string path_;
};

}  // namespace

void SaveFile(FileSystem& files, const std::string& name, const ContentProducer& produce, const SaveOptions& options) {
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
  if (options.expected && MovedSince(*options.expected, old)) FailChanged(name);
  std::string backup = options.backup_name ? options.backup_name(target) : std::string();
  // A file that is its own backup name keeps no backup; deleting it first would lose the only copy.
  if (backup == target) backup.clear();
  files.RemoveStaleTemporaries(FolderOf(target));

  std::unique_ptr<OutputFile> temp;
  try {
    temp = files.CreateTemporary(target);
  } catch (const FileError& error) {
    // No right to make a file in the folder: the file itself may still be writable.
    const bool denied = error.code() == EACCES || error.code() == EPERM;
    if (!denied || old.kind != FileInfo::Kind::Regular || !options.copy_folder) throw;
  }
  std::optional<Discard> discard_temp;
  if (temp) {
    discard_temp.emplace(files, temp->path());
    produce([&temp](std::string_view chunk) { temp->Write(chunk); });
    Finish(*temp, target, old);
  }
  // The last look: what another program wrote meanwhile is not to be lost. The file written in
  // place must also still be the one the safety copy holds.
  auto last_look = [&](bool in_place) {
    files.BeforeReplace(target);
    const std::optional<FileInfo>& seen = options.expected ? options.expected : (in_place ? old : std::optional<FileInfo>());
    if (seen && MovedSince(*seen, files.Inspect(target))) FailChanged(name);
  };

  if (old.kind == FileInfo::Kind::Missing) {
    last_look(false);
    files.MoveOver(temp->path(), target);
    discard_temp->Keep();
    // A stale backup of a file that did not exist goes, as the old rename-first save did.
    if (!backup.empty()) files.Delete(backup);
    files.SyncFolder(FolderOf(target));
    return;
  }

  const bool fallback = !temp || (options.copy_folder && !KeepsOwner(files, *temp, old));
  const bool in_place = fallback || old.links > 1;
  SafetyCopy copy(files);
  if (fallback) copy.Make(options, target, name);
  Backup kept(files, backup);
  // A backup linked to a file written in place would change with it.
  if (!backup.empty()) kept.Make(target, old, in_place);
  bool touched = false;
  try {
    last_look(in_place);
    if (in_place) {
      std::unique_ptr<OutputFile> out = files.OpenForOverwrite(target);
      touched = true;
      const auto write = [&out](std::string_view chunk) { out->Write(chunk); };
      if (temp) {
        files.ReadChunks(temp->path(), write);
      } else {
        produce(write);
      }
      out->Truncate();
      out->Sync();
      out->Close();
    } else {
      files.MoveOver(temp->path(), target);
      discard_temp->Keep();
    }
  } catch (const std::exception& error) {
    if (!touched) {
      kept.PutBack();
      copy.Remove();
      throw;
    }
    // Part of the file may be rewritten: whatever holds a complete text stays, and is named.
    kept.Commit();
    std::string message = error.what();
    if (temp) {
      discard_temp->Keep();
      message += "\rThe new text is kept in \"" + temp->path() + "\".";
    }
    if (!copy.path().empty()) message += "\rThe old text is kept in \"" + copy.path() + "\".";
    const auto* file_error = dynamic_cast<const FileError*>(&error);
    throw FileError(message, file_error ? file_error->code() : 0);
  }
  copy.Remove();
  kept.Commit();
  files.SyncFolder(FolderOf(target));
}

void SaveFile(FileSystem& files, const std::string& name, const BackupNamer& backup_name,
              const ContentProducer& produce) {
  SaveOptions options;
  options.backup_name = backup_name;
  SaveFile(files, name, produce, options);
}

}  // namespace penna::platform
