// The headless view of the edit control: a window of some size that follows its Memo as the Qt
// view does, through the same view model, so scrolling, the caret-visibility rule, the scroll
// range and what is drawn can be driven and read without a window system.
#pragma once

#include <vector>

#include "memo/memo.h"
#include "memo/view_model.h"

namespace penna::platform {

class HeadlessMemoView : public MemoObserver {
 public:
  // Text-area pixels left of and above the first character, as in the Qt view.
  static constexpr int kMargin = 2;
  HeadlessMemoView(Memo& memo, int width, int height);
  ~HeadlessMemoView() override;
  HeadlessMemoView(const HeadlessMemoView&) = delete;
  HeadlessMemoView& operator=(const HeadlessMemoView&) = delete;

  // The window took a new size: the text rewraps to it, the same text stays at the top.
  void Resize(int width, int height);
  // What the scroll bars do: to a first line and a left x, inside the range.
  void ScrollTo(std::int64_t top, std::int64_t left) { view_.ScrollTo(memo_, top, left); }
  // A click at a point of the window puts the caret there.
  void Click(int x, int y);
  const MemoViewport& View() const { return view_; }
  std::int32_t MaxTop() const { return view_.MaxTop(memo_); }
  std::int64_t MaxLeft() const { return view_.MaxLeft(memo_); }
  // The visible display lines laid out as they are drawn, top first.
  std::vector<LineLayout> Paint() const;

  // MemoObserver
  void MemoTextChanged(std::int32_t pos, std::int32_t removed, std::int32_t inserted) override;
  void MemoSelectionChanged(bool scroll_to_caret) override;
  void MemoDisplayChanged() override;

 private:
  void ApplyWidth();
  Memo& memo_;
  MemoViewport view_;
  int window_height_ = 0;
  bool shown_wrap_ = false;
};

}  // namespace penna::platform
