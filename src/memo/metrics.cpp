// Font measures of the edit control.
#include "memo/metrics.h"

#include <algorithm>

namespace penna::platform {

MemoMetrics MemoMetrics::Fixed(int width, int line_height) {
  MemoMetrics m;
  m.widths.fill(width);
  m.average_width = width;
  m.line_height = line_height;
  m.cell_width = width;
  return m;
}

int MemoMetrics::UniformWidth() const {
  const int w = widths['a'];
  for (int c = 0; c < 256; ++c) {
    if (c != '\t' && widths[static_cast<std::size_t>(c)] != w) return 0;
  }
  return w > 0 ? w : 0;
}

int MemoMetrics::MaxWidth() const {
  int widest = 1;
  for (int c = 0; c < 256; ++c) {
    if (c != '\t') widest = std::max(widest, widths[static_cast<std::size_t>(c)]);
  }
  return widest;
}

int MemoMetrics::MaxWidthPerByte() const {
  int widest = MaxWidth();
  for (int w : two_byte) widest = std::max(widest, (w + 1) / 2);
  // A wide character takes two cells and at least three bytes.
  return std::max(widest, cell_width > 0 ? cell_width : average_width);
}

}  // namespace penna::platform
