// The folder of a name, by the system's idea of a root.
#include "platform/os/paths.h"

#include <utility>
#include <vector>

namespace penna::platform {

std::string JoinResolved(std::string root, std::string_view rest, bool as_folder) {
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result = std::move(root);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    result += parts[i];
  }
  // "a/" names a folder only; keep the separator so it still does.
  if (as_folder && !result.empty() && result.back() != '/') result += '/';
  return result;
}

std::string FolderOfPath(const std::string& name) {
  const std::size_t root = PathRootLength(name);
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos || slash < root) return root > 0 ? name.substr(0, root) : ".";
  if (slash + 1 == root) return name.substr(0, root);
  return name.substr(0, slash);
}

}  // namespace penna::platform
