// What the system itself says or writes, where a test expects it: its reason for a missing file,
// and the line break of a new text.
#pragma once

#include <string>

#include "memo/line_breaks.h"

namespace penna::test_support {

// The system's message for a file that does not exist, as the file service reports it.
std::string MissingFileReason();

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
