// What the operating-system services keep between calls. One object per program (and per test)
// holds it, made by its owner and current while it lives, so that nothing of it outlives its owner.
#pragma once

#include <string>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/short_names.h"

namespace penna::platform {

class SystemServices {
 public:
  SystemServices();  // becomes the current one
  virtual ~SystemServices();  // the one current before comes back
  SystemServices(const SystemServices&) = delete;
  SystemServices& operator=(const SystemServices&) = delete;

  FileSystem* installed_files = nullptr;  // set over the system's disk; nullptr: the disk
  ShortNameFileSystem short_names;        // the 16-bit build's names, wrapped around the files
  std::string settings_folder;            // empty: the user's usual folder
  std::string recovery_folder;            // empty: the usual folders
  std::vector<std::string> fallback_recovery_folders;  // with recovery_folder set: those to try next

 private:
  SystemServices* previous_;
};

// The innermost services alive; without any (a tool, a benchmark), the process's own.
SystemServices& System();

}  // namespace penna::platform
