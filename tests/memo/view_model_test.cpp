// Tests of a view's scroll position following the caret, without a window.
#include "memo/view_model.h"

#include <gtest/gtest.h>

#include <string>

#include "memo/memo.h"

namespace penna::platform {
namespace {

// The steps build on each other: each starts from the scroll position the one before left. The
// cells are 10 wide, so in a view of 400 column 40 puts the caret at x 400, and 400 + 100 - 400
// gives left 100. Going back to column 100, 1000 - 100 gives 900; at column 0 the result stops at
// 0.
TEST(MemoViewportTest, TheCaretIsKeptInSightByAsLittleAsShowsIt) {
  Memo memo;
  memo.SetMetrics(MemoMetrics::Fixed(10, 20));
  std::string text;
  for (int i = 0; i < 50; ++i) text += std::string(200, 'a') + "\r\n";
  memo.LoadText(text);
  MemoViewport view{0, 0, 10, 400};
  struct Step {
    const char* name;
    Memo::Pos line, column;
    std::int32_t top;
    std::int64_t left;
  };
  // Ten lines shown; sideways a quarter of 400 beyond the caret.
  const Step steps[] = {
      {"inside: nothing moves", 9, 39, 0, 0},
      {"one line below: one line down", 10, 39, 1, 0},
      {"far below: the caret's line last", 40, 0, 31, 0},
      {"above: the caret's line first", 20, 0, 20, 0},
      {"right of the window", 20, 40, 20, 100},
      {"further right", 20, 150, 20, 1200},
      {"left of the window: a quarter before the caret", 20, 100, 20, 900},
      {"at the line's start", 20, 0, 20, 0},
  };
  for (const Step& s : steps) {
    memo.SetSelStart(memo.LineStart(s.line) + s.column);
    view.ShowCaret(memo);
    EXPECT_EQ(view.top, s.top) << s.name;
    EXPECT_EQ(view.left, s.left) << s.name;
  }
  // Wrapping, nothing scrolls sideways.
  memo.SetViewWidth(400);
  memo.SetWordWrap(true);
  // A fresh viewport drops the offsets the steps left behind, so the zeros below come from this
  // one call.
  view = MemoViewport{0, 0, 10, 400};
  memo.SetSelStart(memo.LineStart(3) + 39);
  view.ShowCaret(memo);
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.top, 0);
}

TEST(MemoViewportTest, TheScrollWidthReachesTheLongestLineOrTheCaret) {
  Memo memo;
  memo.SetMetrics(MemoMetrics::Fixed(10, 20));
  memo.LoadText("abc\r\n" + std::string(30, 'x'));
  const std::int64_t longest = MemoViewport::ContentWidth(memo, 2);
  EXPECT_GE(longest, 300 + 4);
  // The 4 is twice the 2 passed in, and the 10 equals one cell of this font.
  EXPECT_EQ(longest, memo.ContentWidth() + 4 + 10);
}

}  // namespace
}  // namespace penna::platform
