// A view of the edit control without a window: its size, where it is scrolled to, the range it
// can scroll over, the rule that keeps the caret in sight, and the display lines it shows laid
// out as runs. A back end keeps its scroll bars to it and draws what it lays out; a test can
// drive it without one.
#pragma once

#include <cstdint>

#include "ui/line_layout.h"

namespace penna::platform {

class Memo;

struct MemoViewport {
  std::int32_t top = 0;    // the first display line shown
  std::int64_t left = 0;   // the text's x at the text area's left edge
  std::int32_t lines = 1;  // whole lines that fit
  std::int64_t width = 1;  // of the text area, in pixels
  std::int64_t window_width = 0;  // of the whole window, the margins with it
  int margin = 0;  // window pixels left of and above the first character

  // Sized to a window of these pixels: whole lines below the top margin, the text area between
  // the side margins.
  void Fit(const Memo& memo, int window_width, int window_height, int margin);
  // The scroll range: up to the first line that brings the last one to the bottom, and (unless
  // the text wraps) the content width past the window.
  std::int32_t MaxTop(const Memo& memo) const;
  std::int64_t MaxLeft(const Memo& memo) const;
  // Scrolls to top and left, kept inside the range.
  void ScrollTo(const Memo& memo, std::int64_t to_top, std::int64_t to_left);
  // Scrolls as little as shows the caret: by lines up and down, sideways a quarter of the width at
  // a time (never while the text wraps). Left to the scroll range to bound.
  void ShowCaret(const Memo& memo);
  // The text at the top, and the top brought back to it after the display lines were renumbered.
  std::int32_t TopPosition(const Memo& memo) const;
  void KeepAtTop(const Memo& memo, std::int32_t position);
  // The display lines drawn, from top to before this: a line more than fit, for the part at the bottom.
  std::int32_t EndLine(const Memo& memo) const;
  // Display line `line` laid out as it is drawn across the window, x counted from the text's left.
  void LayOut(const Memo& memo, std::int32_t line, LineLayout& out) const;
  // The text position at a point of the window.
  std::int32_t PositionAt(const Memo& memo, std::int64_t x, std::int64_t y) const;
  // The text's width to scroll over: the longest line's, or the caret's x if it lies further,
  // with margin on both sides and an average character to spare.
  static std::int64_t ContentWidth(const Memo& memo, int margin);
};

}  // namespace penna::platform
