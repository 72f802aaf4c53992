// The grammar of Windows path names, as plain text (so it is tested on every system): drive
// letters, "\" and "/" alike, UNC shares. Inside the program such names use "/" throughout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace penna::platform::windows {

// The name with every "\" turned into "/".
std::string ForwardSlashes(std::string_view name);
// How much of a name (in "/" form) is its root: 3 for "C:/", 2 for a drive-relative "C:", the
// whole "//server/share/" for a UNC name, 1 for "/" (the current drive's root), 0 when relative.
std::size_t RootLength(std::string_view name);
// name made absolute against directory (itself absolute, "/" form), "." and ".." resolved in the
// text; ".." of a root is the root. A trailing separator is kept. An empty name stays empty.
std::string ExpandFrom(const std::string& directory, const std::string& name);

}  // namespace penna::platform::windows
