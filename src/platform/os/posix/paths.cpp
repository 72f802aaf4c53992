// POSIX names: one root, "/".
#include "platform/os/paths.h"

#include <string>

namespace penna::platform {

// "/usr" gives 1, "usr" and "" give 0; in "//usr" only the first slash counts, so the result is
// still 1.
std::size_t PathRootLength(std::string_view name) { return name.starts_with('/') ? 1 : 0; }

bool NamesIgnoreCase() { return false; }

std::string ShownPath(std::string_view name) { return std::string(name); }

std::string PathFromShown(std::string_view shown) { return std::string(shown); }

}  // namespace penna::platform
