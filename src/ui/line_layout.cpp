// Laying a line out as runs: symbols and selected spans.
#include "ui/line_layout.h"

#include "util/charset.h"

namespace penna::platform {

// Tab is left out because the layout gives it a run of its own.
bool IsSymbolChar(const WalkedChar& c, bool utf8) {
  // Returning here keeps the cast below from cutting a wide code to one byte: U+0107 would become
  // 0x07 and pass for a control.
  if (utf8 && c.code >= 0x80) return c.valid && c.code < 0xA0;
  const auto byte = static_cast<unsigned char>(c.code);
  return (byte < 0x20 && byte != '\t') || byte == 0x7f || (!utf8 && IsUndefinedCp1252(byte));
}

void FinishLayout(LineLayout& out) {
  for (const LayoutRun& run : out.runs) {
    if (!run.selected) continue;
    // Only touching runs join: x 0 width 10 and x 10 width 5 give one span of 15.
    if (!out.selection.empty() && out.selection.back().x + out.selection.back().width == run.x)
      out.selection.back().width += run.width;
    else
      out.selection.push_back(LayoutSpan{run.x, run.width});
  }
}

}  // namespace penna::platform
