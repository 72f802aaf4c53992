// Short upper-case file names of the 16-bit build, and finding the file each stands for.
#include "platform/os/short_names.h"
#include "platform/os/system_services.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/os/paths.h"
#include "util/text_compare.h"

namespace penna::platform {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAZ(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Upper);
  return out;
}

// The program's names are UTF-8 on every system.
std::filesystem::path Native(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool Present(const std::string& name) {
  std::error_code error;
  return std::filesystem::symlink_status(Native(name), error).type() != std::filesystem::file_type::not_found && !error;
}

// The entries of a folder in name order; none when it cannot be read.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A root stem ("" or "C:") is the root itself.
  const std::string whole = PathRootLength(folder + "/") == folder.size() + 1 ? folder + "/" : folder;
  for (std::filesystem::directory_iterator it(Native(whole), error), end; !error && it != end; it.increment(error)) {
    const std::u8string leaf = it->path().filename().u8string();
    names.emplace_back(leaf.begin(), leaf.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Something is in the folder under exactly this name; where the system ignores case, the folder
// is listed to see the name's own spelling.
bool PresentAsSpelled(const std::string& folder, std::string_view part) {
  if (!Present(folder + '/' + std::string(part))) return false;
  if (!NamesIgnoreCase()) return true;
  const std::vector<std::string> names = Entries(folder);
  return std::find(names.begin(), names.end(), part) != names.end();
}

// The parts of a name between its separators.
std::vector<std::string_view> Parts(std::string_view name) {
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    if (slash != 0) parts.push_back(name.substr(0, slash));
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

std::string ShortPart(std::string_view part) {
  if (part == "." || part == "..") return std::string(part);
  const std::size_t dot = part.find('.');
  std::string out = UpperAZ(part.substr(0, std::min<std::size_t>(dot, 8)));
  if (dot != std::string_view::npos) {
    std::string_view ext = part.substr(dot + 1);
    ext = ext.substr(0, std::min<std::size_t>(ext.find('.'), 3));
    if (!ext.empty()) out += '.' + UpperAZ(ext);
  }
  return out;
}

std::string ShortName(std::string_view name) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    out += ShortPart(name.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

namespace {

// The root of an absolute name without its closing "/": "" on POSIX, "C:" or "//server/share".
std::string RootStem(const std::string& name) {
  std::string stem = name.substr(0, PathRootLength(name));
  if (!stem.empty() && stem.back() == '/') stem.pop_back();
  return stem;
}

}  // namespace

std::string ShortNameFileSystem::Resolve(const std::string& name, bool by_short_form) {
  if (name.empty()) return name;
  for (const auto& [cut, folder] : cut_folders_) {
    if (name.size() > cut.size() && name.starts_with(cut) && name.find('/', cut.size()) == std::string::npos)
      return Resolve(folder + '/' + name.substr(cut.size()), by_short_form);
  }
  if (PathRootLength(name) == 0) return name;
  const std::string stem = RootStem(name);
  std::string found = stem;  // the folder reached so far, the root's stem for the root
  std::string given = stem;  // the same folder as name spells it
  bool missing = false;
  const std::vector<std::string_view> parts = Parts(std::string_view(name).substr(stem.size()));
  for (const std::string_view part : parts) {
    const bool last = part.data() == parts.back().data();
    given += '/';
    given += part;
    std::string next = found + '/' + std::string(part);
    if (!missing && !PresentAsSpelled(found, part) && ShortPart(part) == part) {
      if (const auto known = came_from_.find(given); known != came_from_.end()) {
        next = known->second;
      } else {
        const std::vector<std::string> entries = Entries(found);
        auto match = std::find_if(entries.begin(), entries.end(),
                                  [&](const std::string& entry) { return util::SameTextAZ(entry, part); });
        if (match == entries.end() && (by_short_form || !last)) {
          const std::string short_part = ShortPart(part);
          match = std::find_if(entries.begin(), entries.end(),
                               [&](const std::string& entry) { return ShortPart(entry) == short_part; });
        }
        if (match != entries.end()) next = found + '/' + *match;
        else missing = true;
      }
    }
    found = std::move(next);
  }
  if (found == stem || name.back() == '/') found += '/';
  return found;
}

std::string ShortNameFileSystem::ExpandFileName(const std::string& name) {
  const std::string full = files_->ExpandFileName(name);
  // Remember where the name and each of its folders came from, for the parts that exist.
  std::string prefix = RootStem(full);
  for (const std::string_view part : Parts(std::string_view(full).substr(prefix.size()))) {
    prefix += '/';
    prefix += part;
    std::string found = Find(prefix);
    if (!Present(found)) break;
    came_from_[ShortName(prefix)] = std::move(found);
  }
  return ShortName(full);
}

void ShortNameFileSystem::AliasFolder(const std::string& cut_folder, const std::string& folder) {
  // Kept as given, so that a name in it is found as any other (the name it came from first).
  std::string whole = folder;
  while (whole.size() > 1 && whole.back() == '/') whole.pop_back();
  cut_folders_[cut_folder] = std::move(whole);
}

ShortNameFileSystem& ShortNameFiles() { return System().short_names; }

}  // namespace penna::platform
