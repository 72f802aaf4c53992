// The scroll position of a view of the edit control and its caret-visibility rule.
#include "memo/view_model.h"

#include <algorithm>

#include "memo/memo.h"

namespace penna::platform {

void MemoViewport::ShowCaret(const Memo& memo) {
  const Memo::Pos caret = memo.Caret();
  const Memo::Pos line = memo.LineOfPos(caret);
  if (line < top) top = line;
  else if (line >= std::int64_t{top} + lines) top = line - lines + 1;
  if (memo.WordWrap()) return;
  const std::int64_t x = memo.XOfPosition(caret);
  const std::int64_t step = std::max<std::int64_t>(width / 4, memo.Metrics().average_width);
  if (x < left) left = std::max<std::int64_t>(0, x - step);
  else if (x >= left + width) left = std::min<std::int64_t>(x - width + step, 1 << 30);
}

std::int64_t MemoViewport::ContentWidth(const Memo& memo, int margin) {
  const std::int64_t spare = 2 * margin + memo.Metrics().average_width;
  const std::int64_t content = memo.ContentWidth() + spare;
  const std::int64_t caret = memo.XOfPosition(memo.Caret()) + spare;
  return std::min<std::int64_t>(std::max(content, caret), 1 << 30);
}

}  // namespace penna::platform
