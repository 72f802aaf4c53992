// Saving a file so that the only good copy of its content is never destroyed on the way.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/os/file_system.h"

namespace penna::platform {

// The backup name of a file (the file that links lead to), or "" for none.
using BackupNamer = std::function<std::string(const std::string& target)>;
using ContentProducer = std::function<void(const FileSystem::ChunkSink&)>;

// The file was changed by another program after the caller last looked at it; nothing was written.
class FileChangedError : public FileError {
 public:
  using FileError::FileError;
};

struct SaveOptions {
  BackupNamer backup_name;
  // The file as the caller last saw it. When it differs in identity, size or time at the start
  // or right before it is replaced, the save throws FileChangedError and touches nothing.
  std::optional<FileInfo> expected;
  // A folder, made ready, for a complete copy of the old content before the file is written in
  // place; without it the only files written in place are those with several hard links.
  std::function<std::string()> copy_folder;
};

// Writes what produce hands out as the new content of name.
// - Symbolic links are followed: the target gets the text, its backup sits beside it.
// - The complete text goes to a temporary file in the target's folder, is flushed to the disk,
//   takes the old file's mode, owner, group and extended attributes, and only then is renamed
//   over the target.
// - With a backup name the old content becomes the backup; at every moment it exists under the
//   file's or the backup's name, and a failed save leaves the previous backup as it was.
// - A file with several hard links is rewritten in place once the complete new text is safely
//   on the disk, so that every name sees it; if rewriting fails, the message names the file that
//   holds the new text and the backup (if any) holds the old.
// - Where the temporary file cannot be made (no right to write the folder) or cannot take the
//   old file's owner or group, the file is written in place once a complete copy of its old
//   content is on the disk in options.copy_folder; that copy goes when the save stands, and stays,
//   named in the message, when writing fails part way. No copy, no save.
// - The temporary files of saves that were killed are removed from the folder first.
// Throws FileError with the system's reason; the file is then as it was before.
void SaveFile(FileSystem& files, const std::string& name, const ContentProducer& produce, const SaveOptions& options);
void SaveFile(FileSystem& files, const std::string& name, const BackupNamer& backup_name,
              const ContentProducer& produce);

}  // namespace penna::platform
