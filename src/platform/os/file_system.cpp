// What every file system shares, and the process-wide file-system accessor.
#include "platform/os/file_system.h"

#include <cctype>
#include <cstdio>
#include <random>

#include "platform/os/paths.h"

#include "platform/os/short_names.h"
#include "platform/os/system_services.h"
#include "util/build_variant.h"

namespace penna::platform {

void FileSystem::WriteFile(const std::string& name, std::string_view data) {
  // The data goes to the sink as a single piece, so only the view is passed along and the caller's
  // bytes must stay valid until WriteChunks returns.
  WriteChunks(name, [data](const ChunkSink& sink) { sink(data); });
}

std::string FileSystem::ReadFile(const std::string& name) {
  std::string text;
  ReadChunks(name, [&text](std::string_view chunk) { text.append(chunk); });
  return text;
}

std::string RandomWord() {
  static std::mt19937_64 random{std::random_device{}()};
  char word[20];
  // The mask keeps 32 bits, so the padded result has exactly eight digits, the length
  // ProcessOfTemporaryName insists on.
  std::snprintf(word, sizeof word, "%08llx", static_cast<unsigned long long>(random() & 0xffffffffu));
  return word;
}

std::string BaseNameOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  // "a/b.txt" gives "b.txt", a name without a slash comes back whole, and one ending in a slash
  // gives an empty string.
  return name.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::string TemporaryNameBeside(const std::string& beside, std::uint64_t pid) {
  std::string folder = FolderOfPath(beside);
  if (!folder.ends_with('/')) folder += '/';
  // Cutting the base name to 64 bytes bounds the last part at 102: two for the first dot and the
  // next, 20 for the largest pid, one dot, eight digits and the suffix's seven.
  return folder + "." + BaseNameOf(beside).substr(0, 64) + "." + std::to_string(pid) + "." + RandomWord() +
         std::string(kTemporarySuffix);
}

std::uint64_t ProcessOfTemporaryName(std::string_view name, std::string_view suffix) {
  // Parsed from the right, since the base name may hold dots itself:
  // ".notes.txt.4242.1f2e3d4c.penna~" loses its suffix, then its word, and the last dot left, at
  // index 10, precedes 4242.
  if (!name.starts_with('.') || !name.ends_with(suffix)) return 0;
  name.remove_suffix(suffix.size());
  const std::size_t word_dot = name.find_last_of('.');
  if (word_dot == std::string_view::npos || name.size() - word_dot - 1 != 8) return 0;
  for (const char c : name.substr(word_dot + 1)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
  }
  name = name.substr(0, word_dot);
  const std::size_t pid_dot = name.find_last_of('.');
  // A base name of at least one character before the process id.
  if (pid_dot == std::string_view::npos || pid_dot < 2) return 0;
  const std::string_view digits = name.substr(pid_dot + 1);
  // Ten digits at most, so the sum below cannot overflow 64 bits.
  if (digits.empty() || digits.size() > 10) return 0;
  std::uint64_t pid = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return pid;
}

FileSystem& Files() {
  FileSystem& files = System().installed_files ? *System().installed_files : SystemFiles();
  // The 16-bit platform hands out short upper-case names and finds the files they stand for.
  if constexpr (kSixteenBit) {
    ShortNameFileSystem& short_names = System().short_names;
    // Wrapped anew on each call, because SetFiles may have changed the service underneath since
    // the last one.
    short_names.Wrap(files);
    return short_names;
  }
  return files;
}

FileSystem* InstalledFiles() { return System().installed_files; }

// Only the pointer is kept, so the caller's object must outlive its use through Files().
void SetFiles(FileSystem* files) { System().installed_files = files; }

}  // namespace penna::platform
