// Windows names: a drive's root or a share, fully given; "/x" and "C:x" still lean on a current folder.
#include "platform/os/paths.h"

#include "platform/os/windows_paths.h"

#include <string>

namespace penna::platform {

std::size_t PathRootLength(std::string_view name) {
  const std::size_t root = windows::RootLength(name);
  return root >= 3 || name.starts_with("//") ? root : 0;
}

bool NamesIgnoreCase() { return true; }

std::string ShownPath(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (c == '/') c = '\\';
  return shown;
}

std::string PathFromShown(std::string_view shown) { return windows::ForwardSlashes(shown); }

}  // namespace penna::platform
