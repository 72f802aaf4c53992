// What every file system shares, and the process-wide file-system accessor.
#include "platform/os/file_system.h"

#include "platform/os/short_names.h"
#include "platform/os/system_services.h"
#include "util/build_variant.h"

namespace penna::platform {

void FileSystem::WriteFile(const std::string& name, std::string_view data) {
  WriteChunks(name, [data](const ChunkSink& sink) { sink(data); });
}

std::string FileSystem::ReadFile(const std::string& name) {
  std::string text;
  ReadChunks(name, [&text](std::string_view chunk) { text.append(chunk); });
  return text;
}

FileSystem& Files() {
  FileSystem& files = System().installed_files ? *System().installed_files : SystemFiles();
  // The 16-bit platform hands out short upper-case names and finds the files they stand for.
  if constexpr (kSixteenBit) {
    ShortNameFileSystem& short_names = System().short_names;
    short_names.Wrap(files);
    return short_names;
  }
  return files;
}

FileSystem* InstalledFiles() { return System().installed_files; }

void SetFiles(FileSystem* files) { System().installed_files = files; }

}  // namespace penna::platform
