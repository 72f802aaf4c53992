// Tests of the headless view of the edit control: scrolling, the caret kept in sight, the scroll
// range and what it draws, through the view model the Qt view uses.
#include "ui/headless/memo_view.h"

#include <gtest/gtest.h>

#include <string>

namespace penna::platform {
namespace {

// Cells of 10 pixels, lines of 20: a window of 404 x 202 shows 10 lines of 40 characters.
class HeadlessMemoViewTest : public ::testing::Test {
 protected:
  HeadlessMemoViewTest() {
    memo_.SetMetrics(MemoMetrics::Fixed(10, 20));
    std::string text;
    for (int i = 0; i < 100; ++i) text += std::string(50, static_cast<char>('a' + i % 26)) + "\r\n";
    memo_.LoadText(text);
  }
  // The caret put at p as a click or a command puts it: the view is to show it.
  void PutCaret(Memo::Pos p) { memo_.SetSelection(p, p, true); }
  bool CaretInSight() const {
    const MemoViewport& v = view_.View();
    const std::int32_t line = memo_.LineOfPos(memo_.Caret());
    const std::int64_t x = memo_.XOfPosition(memo_.Caret());
    return line >= v.top && line < v.top + v.lines && (memo_.WordWrap() || (x >= v.left && x < v.left + v.width));
  }
  Memo memo_;
  HeadlessMemoView view_{memo_, 404, 202};
};

TEST_F(HeadlessMemoViewTest, ScrollsInsideItsRange) {
  ASSERT_EQ(view_.View().lines, 10);
  ASSERT_EQ(view_.View().width, 400);
  // 101 display lines (the last one empty) and lines of 500 pixels, with the margins and an
  // average character to spare.
  EXPECT_EQ(view_.MaxTop(), 91);
  EXPECT_EQ(view_.MaxLeft(), 500 + 4 + 10 - 404);
  struct Scroll {
    std::int64_t top, left;
    std::int32_t want_top;
    std::int64_t want_left;
  };
  const Scroll scrolls[] = {{5, 30, 5, 30}, {500, 1000, 91, 110}, {-3, -1, 0, 0}};
  for (const Scroll& s : scrolls) {
    view_.ScrollTo(s.top, s.left);
    EXPECT_EQ(view_.View().top, s.want_top) << s.top;
    EXPECT_EQ(view_.View().left, s.want_left) << s.left;
  }
  // What it draws is the lines in sight and a part one below, from where it is scrolled to:
  // each from the window's left edge (or a little before it) to its right edge.
  view_.ScrollTo(20, 50);
  const std::vector<LineLayout> painted = view_.Paint();
  ASSERT_EQ(painted.size(), 11u);
  for (std::size_t i = 0; i < painted.size(); ++i) {
    const LineLayout& line = painted[i];
    ASSERT_FALSE(line.chars.empty());
    const std::int64_t first_x = line.chars.front().x;
    EXPECT_LE(first_x, 50) << i;
    EXPECT_EQ(line.start, memo_.LineStart(20 + static_cast<int>(i)) + first_x / 10) << i;
    EXPECT_EQ(line.chars.back().x, 450) << i;  // under the right edge; the rest is out of sight
    EXPECT_EQ(line.bytes.back(), static_cast<char>('a' + (20 + i) % 26)) << i;
  }
  // A click goes between the characters nearest it: x 85 of the text is the right half of the ninth.
  view_.Click(2 + 35, 2 + 3 * 20 + 5);
  EXPECT_EQ(memo_.Caret(), memo_.LineStart(23) + 9);
  // A shorter text shrinks the range, and the view with it.
  memo_.LoadText("short\r\ntext");
  EXPECT_EQ(view_.MaxTop(), 0);
  EXPECT_EQ(view_.View().top, 0);
  EXPECT_EQ(view_.View().left, 0);
}

TEST_F(HeadlessMemoViewTest, TheCaretMovedOutOfSightIsBroughtBack) {
  view_.ScrollTo(50, 0);
  PutCaret(memo_.LineStart(3));
  EXPECT_TRUE(CaretInSight());
  EXPECT_EQ(view_.View().top, 3);
  // Down past the bottom: the caret's line comes last.
  PutCaret(memo_.LineStart(80) + 45);
  EXPECT_TRUE(CaretInSight());
  EXPECT_EQ(view_.View().top, 71);
  EXPECT_GT(view_.View().left, 0);
  // The keys move it and the view follows; scrolling alone leaves the caret where it is.
  for (int i = 0; i < 15; ++i) memo_.MoveCaret(MemoMove::LineDown, false);
  EXPECT_TRUE(CaretInSight());
  EXPECT_EQ(view_.View().top, 86);
  memo_.MoveCaret(MemoMove::LineHome, false);
  EXPECT_EQ(view_.View().left, 0);
  view_.ScrollTo(0, 0);
  EXPECT_FALSE(CaretInSight());
  memo_.MoveCaret(MemoMove::CharRight, false);
  EXPECT_TRUE(CaretInSight());
  // Typing at the end of the last line widens the range as the caret goes.
  PutCaret(memo_.TextLength());
  const std::int64_t before = view_.MaxLeft();
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(memo_.TypeChar('x'));
  EXPECT_TRUE(CaretInSight());
  EXPECT_GT(view_.MaxLeft(), before);
}

TEST_F(HeadlessMemoViewTest, AWrappedTextScrollsByLinesAndKeepsItsTopLineOnAResize) {
  memo_.SetWordWrap(true);
  EXPECT_EQ(memo_.ViewLineCount(), 201);  // 50 characters in 40-character lines
  EXPECT_EQ(view_.MaxLeft(), 0);
  view_.ScrollTo(41, 300);
  EXPECT_EQ(view_.View().left, 0);
  const Memo::Pos top = memo_.LineStart(41);  // the second half of line 20
  // Wider: each line is one display line again, and the text at the top stays there.
  view_.Resize(604, 202);
  EXPECT_EQ(memo_.ViewLineCount(), 101);
  EXPECT_EQ(view_.View().top, memo_.LineOfPos(top));
  EXPECT_EQ(view_.MaxTop(), 91);
  PutCaret(memo_.LineStart(100));
  EXPECT_TRUE(CaretInSight());
  EXPECT_EQ(view_.View().top, 91);
}

}  // namespace
}  // namespace penna::platform
