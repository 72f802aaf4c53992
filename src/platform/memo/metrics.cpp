// Font measures of the edit control.
#include "platform/memo/metrics.h"

#include <algorithm>

namespace penna::platform {

MemoMetrics MemoMetrics::Fixed(int width, int line_height) {
  MemoMetrics m;
  m.widths.fill(width);
  m.average_width = width;
  m.line_height = line_height;
  return m;
}

// The width of 'a' is the reference for the other bytes; a reference of zero or less also gives 0,
// so a nonzero result can be divided by.
int MemoMetrics::UniformWidth() const {
  const int w = widths['a'];
  for (int c = 0; c < 256; ++c) {
    if (c != '\t' && widths[static_cast<std::size_t>(c)] != w) return 0;
  }
  return w > 0 ? w : 0;
}

// Starts from 1, so a bound of zero never comes out.
int MemoMetrics::MaxWidth() const {
  int widest = 1;
  for (int c = 0; c < 256; ++c) {
    if (c != '\t') widest = std::max(widest, widths[static_cast<std::size_t>(c)]);
  }
  return widest;
}

}  // namespace penna::platform
