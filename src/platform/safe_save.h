// Saving a file so that the only good copy of its content is never destroyed on the way.
#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"

namespace penna::platform {

// The backup name of a file (the file that links lead to), or "" for none.
using BackupNamer = std::function<std::string(const std::string& target)>;
using ContentProducer = std::function<void(const FileSystem::ChunkSink&)>;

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
// Throws FileError with the system's reason; the file is then as it was before.
void SaveFile(FileSystem& files, const std::string& name, const BackupNamer& backup_name,
              const ContentProducer& produce);

}  // namespace penna::platform
