// The headless view of the edit control, through the view model the Qt view uses.
#include "ui/headless/memo_view.h"

namespace penna::platform {

HeadlessMemoView::HeadlessMemoView(Memo& memo, int width, int height) : memo_(memo), shown_wrap_(memo.WordWrap()) {
  memo_.AddObserver(this);
  view_.window_width = width;
  window_height_ = height;
  ApplyWidth();
}

HeadlessMemoView::~HeadlessMemoView() { memo_.RemoveObserver(this); }

void HeadlessMemoView::ApplyWidth() {
  const std::int32_t top = view_.TopPosition(memo_);
  view_.Fit(memo_, static_cast<int>(view_.window_width), window_height_, kMargin);
  memo_.SetViewWidth(static_cast<int>(view_.width));
  memo_.SetPageLines(view_.lines);
  if (memo_.WordWrap()) view_.left = 0;
  view_.KeepAtTop(memo_, top);
}

void HeadlessMemoView::Resize(int width, int height) {
  view_.window_width = width;
  window_height_ = height;
  ApplyWidth();
}

void HeadlessMemoView::Click(int x, int y) {
  const Memo::Pos p = view_.PositionAt(memo_, x, y);
  memo_.SetSelection(p, p, true);
}

std::vector<LineLayout> HeadlessMemoView::Paint() const {
  std::vector<LineLayout> lines;
  for (std::int32_t line = view_.top; line < view_.EndLine(memo_); ++line) view_.LayOut(memo_, line, lines.emplace_back());
  return lines;
}

void HeadlessMemoView::MemoTextChanged(std::int32_t, std::int32_t, std::int32_t) {
  view_.ScrollTo(memo_, view_.top, view_.left);  // the range may have shrunk
}

void HeadlessMemoView::MemoSelectionChanged(bool scroll_to_caret) {
  if (!scroll_to_caret) return;
  view_.ShowCaret(memo_);
  view_.ScrollTo(memo_, view_.top, view_.left);
}

void HeadlessMemoView::MemoDisplayChanged() {
  ApplyWidth();
  // Wrapping renumbers the display lines: the caret stays where the user can see it.
  if (memo_.WordWrap() != shown_wrap_) {
    shown_wrap_ = memo_.WordWrap();
    MemoSelectionChanged(true);
  }
}

}  // namespace penna::platform
