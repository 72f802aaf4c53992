// POSIX names: one root, "/".
#include "platform/os/paths.h"

namespace penna::platform {

std::size_t PathRootLength(std::string_view name) { return name.starts_with('/') ? 1 : 0; }

bool NamesIgnoreCase() { return false; }

}  // namespace penna::platform
