// A view of the edit control without a window: size, scroll position and range, the caret-visibility
// rule and the laid-out display lines.
#include "memo/view_model.h"

#include <algorithm>

#include "memo/memo.h"
#include "memo/view_layout.h"

namespace penna::platform {

// The minimums of 1 keep the divisor and both sizes positive even for an empty window. Neither top
// nor left is touched, so a scroll position from before a resize stays until ScrollTo clamps it.
void MemoViewport::Fit(const Memo& memo, int window_w, int window_h, int window_margin) {
  const int height = std::max(1, memo.Metrics().line_height);
  margin = window_margin;
  window_width = std::max(0, window_w);
  width = std::max(1, window_w - 2 * window_margin);
  lines = std::max(1, (window_h - window_margin) / height);
}

std::int32_t MemoViewport::MaxTop(const Memo& memo) const { return std::max(0, memo.ViewLineCount() - lines); }

std::int64_t MemoViewport::MaxLeft(const Memo& memo) const {
  if (memo.WordWrap()) return 0;
  // ContentWidth already counts both margins, so the whole window's width is subtracted, not the
  // text area's. With content 1000, margin 4, average width 8 and window 400, the limit is 616.
  return std::max<std::int64_t>(0, ContentWidth(memo, margin) - window_width);
}

void MemoViewport::ScrollTo(const Memo& memo, std::int64_t to_top, std::int64_t to_left) {
  top = static_cast<std::int32_t>(std::clamp<std::int64_t>(to_top, 0, MaxTop(memo)));
  left = std::clamp<std::int64_t>(to_left, 0, MaxLeft(memo));
}

void MemoViewport::ShowCaret(const Memo& memo) {
  const Memo::Pos caret = memo.Caret();
  const Memo::Pos line = memo.LineOfPos(caret);
  if (line < top) top = line;
  else if (line >= std::int64_t{top} + lines) top = line - lines + 1;
  if (memo.WordWrap()) return;
  const std::int64_t x = memo.XOfPosition(caret);
  // At width 400 and left 0, a caret at x 1000 gives left 700, leaving 100 pixels to its right.
  const std::int64_t step = std::max<std::int64_t>(width / 4, memo.Metrics().average_width);
  if (x < left) left = std::max<std::int64_t>(0, x - step);
  else if (x >= left + width) left = std::min<std::int64_t>(x - width + step, 1 << 30);
}

std::int32_t MemoViewport::TopPosition(const Memo& memo) const { return std::max(0, memo.LineStart(top)); }

// Going through ScrollTo also clamps left again, as the content width may have changed.
void MemoViewport::KeepAtTop(const Memo& memo, std::int32_t position) { ScrollTo(memo, memo.LineOfPos(position), left); }

std::int32_t MemoViewport::EndLine(const Memo& memo) const {
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{top} + lines + 1, memo.ViewLineCount()));
}

void MemoViewport::LayOut(const Memo& memo, std::int32_t line, LineLayout& out) const {
  // The window's width reaches past the text area, so text running into the right margin is laid
  // out too.
  LayOutViewLine(memo, line, left, std::max<std::int64_t>(width, window_width), out);
}

std::int32_t MemoViewport::PositionAt(const Memo& memo, std::int64_t x, std::int64_t y) const {
  // The reverse of drawing: the margin comes off and the scroll offset goes on, with top turned
  // into pixels in 64 bits.
  return memo.PositionFromPoint(x - margin + left, y - margin + std::int64_t{top} * memo.Metrics().line_height);
}

std::int64_t MemoViewport::ContentWidth(const Memo& memo, int margin) {
  const std::int64_t spare = 2 * margin + memo.Metrics().average_width;
  const std::int64_t content = memo.ContentWidth() + spare;
  const std::int64_t caret = memo.XOfPosition(memo.Caret()) + spare;
  return std::min<std::int64_t>(std::max(content, caret), 1 << 30);
}

}  // namespace penna::platform
