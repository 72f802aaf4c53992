// What differs between the systems where a test meets it: the system's own words for a failure,
// the line break of a new text, and making a hard link or a read-only file.
#pragma once

#include <cerrno>
#include <string>

#include "memo/line_breaks.h"

namespace penna::test_support {

// A root of absolute names: "/" on POSIX, a drive's "C:/" on Windows (where "/x" is only rooted
// on the current drive).
#ifdef _WIN32
inline constexpr const char* kRoot = "C:/";
#else
inline constexpr const char* kRoot = "/";
#endif

// Whether absolute names start with "/", the character switches start with: then a command-line
// argument that names a file is taken as given, while on Windows every argument that is no
// switch is a name, expanded, and counted as one even when nothing of that name exists.
#ifdef _WIN32
inline constexpr bool kSlashStartsAbsoluteNames = false;
#else
inline constexpr bool kSlashStartsAbsoluteNames = true;
#endif

// The system's message for a file that does not exist, as the file service reports it.
std::string MissingFileReason();
// The file service's reason for a C library error number: the system's own message on Windows
// where it has one (ENOENT, EACCES), the C library's otherwise.
std::string SystemReason(int error);

// The C library's number for a name whose folder is missing, as the file service reports it:
// ENOENT on POSIX; on Windows the system tells it apart (ERROR_PATH_NOT_FOUND, its own message),
// which SystemReason knows by this number of no C library error.
#ifdef _WIN32
inline constexpr int kMissingFolderError = -2;
#else
inline constexpr int kMissingFolderError = ENOENT;
#endif

// The system's message for a name below a file, which is no folder.
std::string NotAFolderReason();

// A second name for target; false when the system refuses.
bool MakeHardLink(const std::string& target, const std::string& link);
// No writing: all write-permission bits off on POSIX, the read-only attribute on Windows.
bool MakeReadOnly(const std::string& name);

// The lines of a new text as saved: each ends in the system's own break.
inline std::string NativeLines(const std::string& lf_text) {
  if (platform::kNativeLineBreaks != platform::LineBreakStyle::CrLf) return lf_text;
  std::string out;
  for (const char c : lf_text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace penna::test_support
