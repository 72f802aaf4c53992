// Tests of the edit control's typing, caret moves and hit tests, with a fixed-width measurer.
#include "memo/memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penna::platform {
namespace {

// One pixel per character and per line, so x is a column and y a line.
class MemoEditTest : public ::testing::Test {
 protected:
  MemoEditTest() { memo_.SetMetrics(MemoMetrics::Fixed(1, 1)); }
  void Load(const std::string& text, int caret) {
    memo_.LoadText(text);
    memo_.SetSelStart(caret);
  }
  Memo memo_;
};

TEST_F(MemoEditTest, TypingInsertsAndReplacesTheSelection) {
  Load("abc", 1);
  EXPECT_TRUE(memo_.TypeChar('X'));
  EXPECT_EQ(memo_.Text(), "aXbc");
  EXPECT_EQ(memo_.Caret(), 2);
  EXPECT_TRUE(memo_.Modified());
  Load("abcd", 1);
  memo_.SetSelLength(2);
  memo_.TypeChar('X');  // a selection is replaced, and nothing more
  EXPECT_EQ(memo_.Text(), "aXd");
}

TEST_F(MemoEditTest, EnterTabBackspaceAndDelete) {
  Load("ab", 1);
  memo_.TypeEnter();
  memo_.TypeTab();
  EXPECT_EQ(memo_.Text(), "a\r\n\tb");
  EXPECT_EQ(memo_.Caret(), 4);
  memo_.TypeBackspace();
  memo_.TypeBackspace();  // the whole CR LF at once
  EXPECT_EQ(memo_.Text(), "ab");
  EXPECT_EQ(memo_.Caret(), 1);
  Load("a\r\nb", 1);
  memo_.TypeDelete();
  EXPECT_EQ(memo_.Text(), "ab");
  memo_.SetSelStart(2);
  EXPECT_FALSE(memo_.TypeDelete());
  memo_.SetSelStart(0);
  EXPECT_FALSE(memo_.TypeBackspace());
}

TEST_F(MemoEditTest, ARunOfTypingUndoesAsOne) {
  Load("xy", 1);
  for (char c : std::string("abc")) memo_.TypeChar(c);
  memo_.TypeBackspace();
  EXPECT_EQ(memo_.Text(), "xaby");
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "xy");
  // Moving the caret starts a new run.
  Load("", 0);
  memo_.TypeChar('a');
  memo_.MoveCaret(MemoMove::CharLeft, false);
  memo_.MoveCaret(MemoMove::CharRight, false);
  memo_.TypeChar('b');
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "a");
  // Backspaces in a row undo together.
  Load("abcd", 4);
  memo_.TypeBackspace();
  memo_.TypeBackspace();
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "abcd");
}

// The blocks of the store, by address.
std::vector<const char*> StoreBlocks(const MemoText& text) {
  std::vector<const char*> out;
  for (std::size_t i = 0; i < text.BlockCount(); ++i) out.push_back(text.Block(i).data.get());
  return out;
}

TEST_F(MemoEditTest, UndoOfALargeDeletionKeepsTheStoresOwnBlocks) {
  std::string text;
  for (int i = 0; text.size() < 5 * MemoText::kLoadBlock; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
  memo_.SetCapacity(1 << 30);  // the store is the same in both builds; only the 16-bit limit is smaller
  Load(text, 0);
  memo_.SetWordWrap(true);
  memo_.SetViewWidth(30);
  const std::vector<const char*> blocks = StoreBlocks(memo_.Store());
  ASSERT_GT(blocks.size(), 4u);
  const int lines = memo_.LineCount();

  // Select All and Delete: the record holds the blocks themselves, no copy of them.
  memo_.SelectAll();
  memo_.TypeDelete();
  EXPECT_EQ(memo_.TextLength(), 0);
  ASSERT_EQ(memo_.UndoRemoved().BlockCount(), blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(memo_.UndoRemoved().Block(i).data.get(), blocks[i]) << i;
  memo_.Undo();
  EXPECT_TRUE(memo_.Text() == text);
  EXPECT_EQ(StoreBlocks(memo_.Store()), blocks);
  EXPECT_EQ(memo_.LineCount(), lines);
  EXPECT_EQ(memo_.SelStart(), 0);
  EXPECT_EQ(memo_.SelLength(), memo_.TextLength());
  // A second Undo deletes again, the same way.
  memo_.Undo();
  EXPECT_EQ(memo_.TextLength(), 0);
  EXPECT_EQ(memo_.UndoRemoved().BlockCount(), blocks.size());
  memo_.Undo();
  EXPECT_TRUE(memo_.Text() == text);

  // Typed over a selection from inside one block to inside another: the ends are copied, the
  // blocks between them kept; Undo gives back every byte.
  const int from = 1000;
  const int to = static_cast<int>(3 * MemoText::kLoadBlock + 77);
  memo_.SetSelection(from, to, false);
  memo_.TypeChar('Z');
  EXPECT_TRUE(memo_.Text() == text.substr(0, from) + "Z" + text.substr(to));
  EXPECT_EQ(memo_.UndoRemoved().Size(), to - from);
  EXPECT_GE(memo_.UndoRemoved().BlockCount(), 2u);
  memo_.Undo();
  EXPECT_TRUE(memo_.Text() == text);
  EXPECT_EQ(memo_.LineCount(), lines);
  // Typed over and backspaced: the record still holds the selection it replaced.
  memo_.SetSelection(from, to, false);
  memo_.TypeChar('Z');
  memo_.TypeBackspace();
  memo_.Undo();
  EXPECT_TRUE(memo_.Text() == text);
}

TEST_F(MemoEditTest, CharacterAndWordMovesStepOverBreaks) {
  const std::string text = "one two\r\n  three";
  struct Case {
    int from;
    MemoMove move;
    int to;
  };
  const std::vector<Case> cases = {
      {7, MemoMove::CharRight, 9},  {9, MemoMove::CharLeft, 7},   {0, MemoMove::CharLeft, 0},
      {16, MemoMove::CharRight, 16}, {0, MemoMove::WordRight, 4}, {4, MemoMove::WordRight, 7},
      {7, MemoMove::WordRight, 9},   {9, MemoMove::WordRight, 11}, {11, MemoMove::WordLeft, 9},
      {9, MemoMove::WordLeft, 7},    {7, MemoMove::WordLeft, 4},  {6, MemoMove::WordLeft, 4},
      {5, MemoMove::LineHome, 0},    {1, MemoMove::LineEnd, 7},   {12, MemoMove::LineEnd, 16},
      {5, MemoMove::TextEnd, 16},    {12, MemoMove::TextHome, 0},
  };
  for (const Case& c : cases) {
    Load(text, c.from);
    memo_.MoveCaret(c.move, false);
    EXPECT_EQ(memo_.Caret(), c.to) << "from " << c.from << " move " << static_cast<int>(c.move);
  }
}

TEST_F(MemoEditTest, VerticalMovesKeepTheColumnAndShiftExtends) {
  Load("abcdef\r\nab\r\nabcdefgh", 5);
  memo_.MoveCaret(MemoMove::LineDown, false);
  EXPECT_EQ(memo_.Caret(), 10);  // the short line's end
  memo_.MoveCaret(MemoMove::LineDown, false);
  EXPECT_EQ(memo_.Caret(), 17);  // back in column 5
  memo_.MoveCaret(MemoMove::LineUp, true);
  memo_.MoveCaret(MemoMove::LineUp, true);
  EXPECT_EQ(memo_.Caret(), 5);
  EXPECT_EQ(memo_.SelStart(), 5);
  EXPECT_EQ(memo_.SelLength(), 12);
  memo_.MoveCaret(MemoMove::CharRight, false);  // a plain move drops the selection at its end
  EXPECT_EQ(memo_.Caret(), 17);
  EXPECT_EQ(memo_.SelLength(), 0);
  memo_.SetPageLines(2);
  memo_.SetSelStart(0);
  memo_.MoveCaret(MemoMove::PageDown, false);
  EXPECT_EQ(memo_.CaretLine(), 2);
  memo_.MoveCaret(MemoMove::PageDown, false);
  EXPECT_EQ(memo_.Caret(), memo_.TextLength());
}

TEST_F(MemoEditTest, HitTestsGoBothWaysWithTabs) {
  Load("a\tb\r\nxyz", 0);
  // Tab stops every eight average widths: "a" 0..1, tab 1..8, "b" 8..9.
  EXPECT_EQ(memo_.PointFromPosition(2).x, 8);
  EXPECT_EQ(memo_.PointFromPosition(3).x, 9);
  EXPECT_EQ(memo_.PointFromPosition(7).y, 1);
  struct Case {
    int x, y, pos;
  };
  const std::vector<Case> cases = {
      {0, 0, 0}, {1, 0, 1}, {4, 0, 1}, {5, 0, 2}, {8, 0, 2}, {50, 0, 3},
      {2, 1, 7}, {-5, 1, 5}, {1, 9, 6},  // below the last line: the last line
  };
  memo_.SetMetrics(MemoMetrics::Fixed(2, 10));  // x and y scale with the measures
  for (const Case& c : cases) {
    EXPECT_EQ(memo_.PositionFromPoint(c.x * 2, c.y * 10 + 3), c.pos) << c.x << "," << c.y;
  }
}

TEST_F(MemoEditTest, ProportionalWidthsMeasureEachByte) {
  MemoMetrics m = MemoMetrics::Fixed(1, 1);
  m.widths['W'] = 3;
  memo_.SetMetrics(m);
  Load("aWa", 0);
  EXPECT_EQ(memo_.XOfPosition(2), 4);
  EXPECT_EQ(memo_.PositionAtX(0, 2), 1);  // in the left half of W
  EXPECT_EQ(memo_.PositionAtX(0, 3), 2);
  // A longer line, with a tab: every position's x adds up, and a click anywhere in a byte's left
  // half puts the caret before it.
  std::string line;
  for (int i = 0; i < 20; ++i) line += i == 13 ? "\t" : "aWWa";
  Load(line, 0);
  std::int64_t x = 0;
  for (int p = 0; p < static_cast<int>(line.size()); ++p) {
    const int w = line[static_cast<std::size_t>(p)] == '\t' ? 8 - static_cast<int>(x % 8) : line[static_cast<std::size_t>(p)] == 'W' ? 3 : 1;
    EXPECT_EQ(memo_.XOfPosition(p), x) << p;
    EXPECT_EQ(memo_.PositionAtX(0, x), p) << p;
    EXPECT_EQ(memo_.PositionAtX(0, x + (w + 1) / 2 - 1), p) << p;
    EXPECT_EQ(memo_.PositionAtX(0, x + (w + 1) / 2), p + 1) << p;
    x += w;
  }
}

TEST_F(MemoEditTest, DoubleClickSelectsAWordOrARunOfBlanks) {
  Load("one  two\r\nx", 0);
  memo_.SelectWordAt(1);
  EXPECT_EQ(memo_.SelText(), "one");
  memo_.SelectWordAt(4);
  EXPECT_EQ(memo_.SelText(), "  ");
  memo_.SelectWordAt(8);  // at the end of a line: the word before
  EXPECT_EQ(memo_.SelText(), "two");
}

TEST_F(MemoEditTest, Utf8ValidityFollowsEveryChange) {
  struct Case {
    const char* text;
    int at, remove;
    std::string insert;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"ab", 1, 0, "\xc3\xbc", true},             // a whole character
      {"ab", 1, 0, "\xc3", false},                // half of one
      {"\xc3\xbc", 1, 0, "x", true},              // the caret cannot stop inside a character: before it
      {"\xc3\xbc" "x", 1, 1, "", true},           // ... nor a selection end: nothing is taken
      {"a\xe2\x82\xac", 2, 1, "", true},           // inside one of three: both ends move to its start
      {"\xe2\x82\xac" "a", 2, 0, "\xc3", false},   // half of one inserted before a character
      {"\xc3\xbc" "b", 0, 2, "", true},           // all of it taken away
      {"\xe2\x82\xac", 3, 0, "\xac", false},      // a stray continuation after a whole one
      {"\xe2\x82", 2, 0, "\xac", true},           // (loaded invalid) the missing byte comes: a small text is checked again
      {"caf\xe9", 3, 1, "\xc3\xa9", true},        // the one invalid byte replaced
  };
  for (const Case& c : cases) {
    Load(c.text, c.at);
    memo_.SetSelLength(c.remove);
    memo_.ReplaceSel(c.insert);
    EXPECT_EQ(memo_.Utf8(), c.valid) << testing::PrintToString(std::string(c.text)) << " at " << c.at;
  }
  Load("ab", 2);
  EXPECT_TRUE(memo_.Utf8());
  memo_.TypeChar('\xe9');
  EXPECT_FALSE(memo_.Utf8());
  memo_.Undo();
  EXPECT_TRUE(memo_.Utf8());
  memo_.Clear();
  EXPECT_TRUE(memo_.Utf8());
}

TEST_F(MemoEditTest, LoadingNotesTheBreakStyleAndValidity) {
  memo_.LoadText("a\nb\n");
  EXPECT_EQ(memo_.LineBreaks(), LineBreakStyle::Lf);
  EXPECT_TRUE(memo_.Utf8());
  EXPECT_EQ(memo_.Text(), "a\r\nb\r\n");
  std::string file;
  memo_.ForEachFileChunk([&file](std::string_view piece) { file += piece; });
  EXPECT_EQ(file, "a\nb\n");
  memo_.LoadText("caf\xe9\r");
  EXPECT_EQ(memo_.LineBreaks(), LineBreakStyle::Cr);
  EXPECT_FALSE(memo_.Utf8());
  memo_.Clear();
  EXPECT_EQ(memo_.LineBreaks(), kNativeLineBreaks);
}

TEST_F(MemoEditTest, AFileOfManyBlocksComesBackInItsStyleWithPairsCutByEveryBlockEdge) {
  // A 63-character line, then lines of 62: in the control's CR LF text every CR then ends a
  // 64 KiB block and its LF begins the next. The 16-bit build's smaller limit does not apply here.
  memo_.SetCapacity(Memo::kMaxCapacity);
  // Small and large: a large text's breaks are turned beside the writing.
  for (const int lines : {3000, 150000}) {
    for (const char brk : {'\n', '\r'}) {
      std::string file = std::string(63, 'a') + brk;
      for (int i = 0; i < lines; ++i) file += std::string(62, static_cast<char>('b' + i % 20)) + brk;
      memo_.LoadText(file);
      ASSERT_EQ(memo_.Store().Block(0).Size(), 65536u);
      ASSERT_EQ(memo_.Store().Block(0).Last(), '\r');
      std::string written;
      memo_.ForEachFileChunk([&written](std::string_view piece) { written += piece; });
      EXPECT_TRUE(written == file) << (brk == '\n' ? "LF" : "CR") << ", " << lines << " lines";
    }
  }
}

}  // namespace
}  // namespace penna::platform
