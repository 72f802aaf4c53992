// The folder of a name, by the system's idea of a root.
#include "platform/os/paths.h"

namespace penna::platform {

std::string FolderOfPath(const std::string& name) {
  const std::size_t root = PathRootLength(name);
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos || slash < root) return root > 0 ? name.substr(0, root) : ".";
  if (slash + 1 == root) return name.substr(0, root);
  return name.substr(0, slash);
}

}  // namespace penna::platform
