// Tests of word wrap: display lines at a given width, and the line operations that follow them.
#include "memo/memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penna::platform {
namespace {

using Lines = std::vector<std::string>;

Lines DisplayLines(const Memo& memo) {
  Lines out;
  for (int i = 0; i < memo.LineCount(); ++i) out.push_back(memo.Line(i));
  return out;
}

// One pixel per character, so the view width is the number of characters that fit.
class MemoWrapTest : public ::testing::Test {
 protected:
  MemoWrapTest() {
    memo_.SetMetrics(MemoMetrics::Fixed(1, 1));
    memo_.SetWordWrap(true);
  }
  void Show(const std::string& text, int width) {
    memo_.SetViewWidth(width);
    memo_.LoadText(text);
  }
  Memo memo_;
};

TEST_F(MemoWrapTest, LinesBreakAfterTheLastBlankThatFitsOrInsideALongWord) {
  struct Case {
    const char* text;
    int width;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"ab cd", 5, {"ab cd"}},
      {"aaaa bbbb cc", 10, {"aaaa bbbb ", "cc"}},
      {"aaaa bbbbbb", 8, {"aaaa ", "bbbbbb"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"ab cdefghijk", 4, {"ab ", "cdef", "ghij", "k"}},
      {"abcd efgh ij", 9, {"abcd ", "efgh ij"}},  // the blank that does not fit does not count
      {"ab\r\ncdefgh\r\n", 3, {"ab", "cde", "fgh"}},
      {"a\tb", 8, {"a\t", "b"}},  // the tab reaches the stop at 8
      {"a\tb", 9, {"a\tb"}},
      {"x", 0, {"x"}},  // at least one character on every line
  };
  for (const Case& c : cases) {
    Show(c.text, c.width);
    EXPECT_EQ(DisplayLines(memo_), c.lines) << c.text << " at " << c.width;
    EXPECT_EQ(memo_.Text(), c.text);  // wrapping adds no characters
  }
}

TEST_F(MemoWrapTest, LineOperationsWorkOnDisplayLines) {
  Show("aaaa bbbb cc\r\ndd", 10);
  // Display lines: "aaaa bbbb " 0..10, "cc" 10..12 and its break, "dd" 14..16.
  EXPECT_EQ(memo_.LineCount(), 3);
  EXPECT_EQ(memo_.LineStart(1), 10);
  EXPECT_EQ(memo_.LineStart(2), 14);
  EXPECT_EQ(memo_.LineStart(3), -1);
  EXPECT_EQ(memo_.LineOfPos(9), 0);
  EXPECT_EQ(memo_.LineOfPos(10), 1);  // a wrap point starts the next line
  EXPECT_EQ(memo_.LineOfPos(13), 1);
  EXPECT_EQ(memo_.ColumnOfPos(11), 1);
  memo_.SetSelStart(3);
  EXPECT_EQ(memo_.CaretLineEnd(), 10);  // no break of its own
  EXPECT_EQ(memo_.NextLineStart(), 10);
  memo_.SelectCaretLine();
  EXPECT_EQ(memo_.SelText(), "aaaa bbbb ");
  memo_.SetSelStart(3);
  memo_.MoveCaret(MemoMove::LineEnd, false);
  EXPECT_EQ(memo_.CaretLine(), 0);  // End stays on the display line
  memo_.SetWordWrap(false);
  EXPECT_EQ(DisplayLines(memo_), (Lines{"aaaa bbbb cc", "dd"}));
}

TEST_F(MemoWrapTest, BackspaceAtTheEndRewrapsEveryLineItChanged) {
  struct Case {
    const char* text;
    int width;
    std::vector<Memo::Pos> starts;  // after 0, once the last character is gone
  };
  const Case cases[] = {
      // "ab" / "c" becomes one line: no empty display line stays behind at the end.
      {"abc", 2, {}},
      {"ab\tc", 2, {2}},
      {"ab c", 2, {2}},
      // The tab overflowed " \r" from 4, which broke after its blank, and made a line of its own:
      // without it the line from 4 holds " \r" again, two lines before the deleted tab.
      {" \n   \r\t", 4, {4}},
  };
  for (const Case& c : cases) {
    Show("", c.width);
    memo_.ReplaceSel(c.text);
    memo_.TypeBackspace();
    std::vector<Memo::Pos> starts;
    for (Memo::Pos i = 1; i < memo_.ViewLineCount(); ++i) starts.push_back(memo_.LineStart(i));
    EXPECT_EQ(starts, c.starts) << c.text;
    EXPECT_EQ(memo_.LineStart(memo_.ViewLineCount()), -1) << c.text;
  }
}

TEST_F(MemoWrapTest, EditsAndWidthChangesRewrap) {
  Show("aa bbb cccc", 8);
  EXPECT_EQ(DisplayLines(memo_), (Lines{"aa bbb ", "cccc"}));
  memo_.SetSelStart(7);
  memo_.SetSelLength(3);
  memo_.ClearSelection();  // "aa bbb c": the rest of the second line moves up
  EXPECT_EQ(DisplayLines(memo_), (Lines{"aa bbb c"}));
  memo_.SetSelStart(0);
  for (int i = 0; i < 4; ++i) memo_.TypeChar('x');
  EXPECT_EQ(DisplayLines(memo_), (Lines{"xxxxaa ", "bbb c"}));
  memo_.SetViewWidth(4);
  EXPECT_EQ(DisplayLines(memo_), (Lines{"xxxx", "aa ", "bbb ", "c"}));
  memo_.SetMetrics(MemoMetrics::Fixed(2, 1));  // now two characters fit
  EXPECT_EQ(DisplayLines(memo_), (Lines{"xx", "xx", "aa", " ", "bb", "b ", "c"}));
}

TEST_F(MemoWrapTest, VerticalMovesFollowDisplayLines) {
  Show("abcdefghij", 4);
  memo_.SetSelStart(1);
  memo_.MoveCaret(MemoMove::LineDown, false);
  EXPECT_EQ(memo_.Caret(), 5);
  memo_.MoveCaret(MemoMove::LineDown, false);
  EXPECT_EQ(memo_.Caret(), 9);
  EXPECT_EQ(memo_.PositionFromPoint(2, 1), 6);
  EXPECT_EQ(memo_.PointFromPosition(6).y, 1);
  EXPECT_EQ(memo_.PointFromPosition(6).x, 2);
}

}  // namespace
}  // namespace penna::platform
