// The edit control's hit tests: the x of a position on its display line and the position at a point.
#include <algorithm>

#include "memo/memo.h"

namespace penna::platform {

std::int64_t Memo::XOfPosition(Pos p) const {
  p = std::clamp(p, 0, TextLength());
  return text_.LineX(LineStart(LineOfPos(p)), p);
}

Memo::Pos Memo::PositionAtX(Pos i, std::int64_t x) const {
  const Pos start = LineStart(i);
  if (start < 0) return TextLength();
  return static_cast<Pos>(text_.LinePositionAt(start, CaretEnd(i), x));
}

Memo::Pos Memo::PositionFromPoint(std::int64_t x, std::int64_t y) const {
  const int height = metrics_.line_height > 0 ? metrics_.line_height : 1;
  const std::int64_t line = std::clamp<std::int64_t>(y < 0 ? 0 : y / height, 0, ViewLineCount() - 1);
  return PositionAtX(static_cast<Pos>(line), x);
}

MemoPoint Memo::PointFromPosition(Pos p) const {
  return {XOfPosition(p), std::int64_t{LineOfPos(p)} * metrics_.line_height};
}

std::int64_t Memo::ContentWidth() const {
  int widest = 1;
  for (int w : metrics_.widths) widest = std::max(widest, w);
  return text_.MaxLineLength() * std::max(metrics_.average_width, (widest + metrics_.average_width) / 2);
}

}  // namespace penna::platform
