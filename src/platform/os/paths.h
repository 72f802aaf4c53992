// What the system's file names look like: how much of a name is its root.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace penna::platform {

// The length of the root an absolute name (in the program's "/" form) starts with, 0 for a
// relative one: "/" on POSIX; "C:/" or "//server/share/" on Windows.
std::size_t PathRootLength(std::string_view name);
// Whether the system finds a file under any case of its name (then a name found need not be
// spelled as the file is).
bool NamesIgnoreCase();
// root (empty, or ending in "/") followed by the parts of rest with "." and ".." resolved in the
// text (".." of the root is the root); a trailing "/" of as_folder's name is kept.
std::string JoinResolved(std::string root, std::string_view rest, bool as_folder);
// A name as this system's users write it, for what the program shows them: "\" between its
// parts on Windows, the program's own "/" form elsewhere.
std::string ShownPath(std::string_view name);
// The program's own form of a name as ShownPath gave it.
std::string PathFromShown(std::string_view shown);
// The folder a name is in: "." for a bare name, the root (with its "/") for a name in the root.
std::string FolderOfPath(const std::string& name);

}  // namespace penna::platform
