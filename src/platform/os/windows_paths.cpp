// Windows path names as text: the root of a name, and expanding a name against a folder.
#include "platform/os/windows_paths.h"

#include <algorithm>
#include <utility>

#include "platform/os/paths.h"

namespace penna::platform::windows {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool HasDrive(std::string_view name) { return name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':'; }

}  // namespace

std::string ForwardSlashes(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::size_t RootLength(std::string_view name) {
  if (HasDrive(name)) return name.size() >= 3 && name[2] == '/' ? 3 : 2;
  if (name.starts_with("//")) {
    // "//server/share/": the server and the share belong to the root.
    std::size_t end = name.find('/', 2);
    if (end == std::string_view::npos) return name.size();
    end = name.find('/', end + 1);
    return end == std::string_view::npos ? name.size() : end + 1;
  }
  return name.starts_with('/') ? 1 : 0;
}

std::string ExpandFrom(const std::string& directory, const std::string& given) {
  if (given.empty()) return given;
  const std::string name = ForwardSlashes(given);
  const std::string base = ForwardSlashes(directory);
  std::string root;
  std::string whole;
  const std::size_t name_root = RootLength(name);
  const std::size_t base_root = RootLength(base);
  if (name_root >= 3 || name.starts_with("//")) {
    root = name.substr(0, name_root);
    whole = name.substr(name_root);
  } else if (name_root == 1) {
    // "/x" is on the drive of the folder it is expanded from.
    root = base.substr(0, base_root);
    whole = name.substr(1);
  } else if (name_root == 2) {
    // "C:x" is relative to the folder's own drive when that is C:, else to the drive's root.
    if (HasDrive(base) && UpperLetter(base[0]) == UpperLetter(name[0])) {
      root = base.substr(0, base_root);
      whole = base.substr(base_root) + "/" + name.substr(2);
    } else {
      root = name.substr(0, 2) + "/";
      whole = name.substr(2);
    }
  } else {
    root = base.substr(0, base_root);
    whole = base.substr(base_root) + "/" + name;
  }
  if (!root.empty() && root.back() != '/') root += '/';
  return JoinResolved(std::move(root), whole, name.back() == '/');
}

}  // namespace penna::platform::windows
