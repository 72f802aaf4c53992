// Where a view of the edit control is scrolled to, and the rule that keeps the caret in sight:
// a back end keeps its scroll bars to these, and a test can drive them without one.
#pragma once

#include <cstdint>

namespace penna::platform {

class Memo;

struct MemoViewport {
  std::int32_t top = 0;    // the first display line shown
  std::int64_t left = 0;   // the text's x at the window's left edge
  std::int32_t lines = 1;  // whole lines that fit
  std::int64_t width = 1;  // of the text area, in pixels
  // Scrolls as little as shows the caret: by lines up and down, sideways a quarter of the width at
  // a time (never while the text wraps). Left to the scroll range to bound.
  void ShowCaret(const Memo& memo);
  // The text's width to scroll over: the longest line's, or the caret's x if it lies further,
  // with margin on both sides and an average character to spare.
  static std::int64_t ContentWidth(const Memo& memo, int margin);
};

}  // namespace penna::platform
