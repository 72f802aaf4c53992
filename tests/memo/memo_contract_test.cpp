// Tests of the edit control's contract: positions, lines, selection, replace, clipboard, undo, modes, loading.
#include "memo/memo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ui/clipboard.h"
#include "platform/os/file_system.h"
#include "support/per_build.h"
#include "support/temp_dir.h"

namespace penna::platform {
namespace {

// Installs a clipboard of its own for the test.
class MemoTest : public ::testing::Test {
 protected:
  MemoTest() { SetClipboard(&clipboard_); }
  ~MemoTest() override { SetClipboard(nullptr); }

  MemoryClipboard clipboard_;
  Memo memo_;
};

TEST_F(MemoTest, LineCountAndLineStartAtAFinalBreak) {
  struct Case {
    const char* text;
    int lines;
    std::vector<int> starts;  // LineStart(0), LineStart(1), ... up to the first -1
  };
  const std::vector<Case> cases = {
      {"", 0, {0, -1}},
      {"\r\n", 1, {0, 2, -1}},
      {"a", 1, {0, -1}},
      {"a\r\n", 1, {0, 3, -1}},
      {"a\r\nb", 2, {0, 3, -1}},
      {"a\r\n\r\n", 2, {0, 3, 5, -1}},
      {"ab\r\ncd\r\nef", 3, {0, 4, 8, -1}},
  };
  for (const Case& c : cases) {
    memo_.LoadText(c.text);
    EXPECT_EQ(memo_.LineCount(), c.lines) << c.text;
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_EQ(memo_.LineStart(static_cast<int>(i)), c.starts[i]) << c.text << " line " << i;
    }
    EXPECT_EQ(memo_.LineStart(-1), -1);
  }
}

TEST_F(MemoTest, PositionsOnALineBreakBelongToTheLineItEnds) {
  memo_.LoadText("ab\r\ncd\r\n");
  // position:            a  b  CR LF c  d  CR LF end
  const std::vector<int> line = {0, 0, 0, 0, 1, 1, 1, 1, 2};
  const std::vector<int> column = {0, 1, 2, 3, 0, 1, 2, 3, 0};
  for (int p = 0; p <= memo_.TextLength(); ++p) {
    EXPECT_EQ(memo_.LineOfPos(p), line[static_cast<std::size_t>(p)]) << p;
    EXPECT_EQ(memo_.ColumnOfPos(p), column[static_cast<std::size_t>(p)]) << p;
  }
  EXPECT_EQ(memo_.Line(0), "ab");
  EXPECT_EQ(memo_.Line(1), "cd");
  EXPECT_EQ(memo_.Line(2), "");
  EXPECT_EQ(memo_.LineLength(1), 2);
}

TEST_F(MemoTest, LoadMakesEveryBreakCrLfKeepsNulAndPutsTheCaretAtTheStart) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb", "a\r\nb"},
      {"a\r\n\rb\n\r", "a\r\n\r\nb\r\n\r\n"},
      {std::string("a\0b\r\nc", 6), std::string("a\0b\r\nc", 6)},  // nothing after a NUL is lost
  };
  for (const Case& c : cases) {
    memo_.SetSelStart(0);
    memo_.ReplaceSel("old");
    memo_.LoadText(c.in);
    EXPECT_EQ(memo_.Text(), c.out);
    EXPECT_EQ(memo_.TextLength(), static_cast<int>(c.out.size()));
    EXPECT_EQ(memo_.SelStart(), 0);
    EXPECT_EQ(memo_.SelLength(), 0);
    EXPECT_FALSE(memo_.Modified());
    EXPECT_FALSE(memo_.CanUndo());
  }
  memo_.LoadText(std::string("x\0y\r\nz", 6));
  EXPECT_EQ(memo_.LineCount(), 2);
  EXPECT_EQ(memo_.Line(0), std::string("x\0y", 3));
}

// Hands a file over in pieces of a chosen size, so breaks fall across chunk boundaries.
class ChunkedFiles : public DiskFileSystem {
 public:
  explicit ChunkedFiles(std::size_t piece) : piece_(piece) {}
  void ReadChunks(const std::string& name, const std::function<void(std::string_view)>& chunk) override {
    std::string all;
    DiskFileSystem::ReadChunks(name, [&all](std::string_view c) { all.append(c); });
    for (std::size_t i = 0; i < all.size(); i += piece_) chunk(std::string_view(all).substr(i, piece_));
  }

 private:
  std::size_t piece_;
};

TEST_F(MemoTest, LoadFileNormalisesBreaksSplitBetweenChunks) {
  test_support::TempDir dir;
  const std::string name = dir.Write("t.txt", "ab\r\ncd\r\ref\ngh\r");
  for (std::size_t piece : {1u, 2u, 3u, 5u, 100u}) {
    ChunkedFiles files(piece);
    SetFiles(&files);
    memo_.LoadFile(name);
    SetFiles(nullptr);
    EXPECT_EQ(memo_.Text(), "ab\r\ncd\r\n\r\nef\r\ngh\r\n") << piece;
    EXPECT_EQ(memo_.LineCount(), 5) << piece;
  }
}

TEST_F(MemoTest, ATextBeyondTheCapacityFailsTheLoadAndKeepsTheOldText) {
  memo_.LoadText("keep");
  memo_.SetCapacity(5);
  EXPECT_EQ(memo_.Capacity(), 5);
  try {
    memo_.LoadText("ab\r\ncd");
    FAIL() << "no capacity error";
  } catch (const MemoCapacityError& e) {
    EXPECT_EQ(e.what(), (test_support::PerBuild<std::string>{"Text exceeds the editor's capacity of 5 characters",
                                                              "Text greater than 32K"}()));
  }
  EXPECT_EQ(memo_.Text(), "keep");
  test_support::TempDir dir;
  EXPECT_THROW(memo_.LoadFile(dir.Write("big.txt", "123456")), MemoCapacityError);
  EXPECT_EQ(memo_.Text(), "keep");
  memo_.LoadText("ab\r\nc");  // exactly five
  EXPECT_EQ(memo_.TextLength(), 5);
  // Changes that would pass the capacity are refused whole.
  memo_.SetSelStart(5);
  EXPECT_FALSE(memo_.TypeChar('x'));
  EXPECT_FALSE(memo_.ReplaceSel("xy"));
  EXPECT_EQ(memo_.Text(), "ab\r\nc");
  memo_.SetSelStart(0);
  memo_.SetSelLength(1);
  EXPECT_TRUE(memo_.ReplaceSel("z"));  // same length fits
  EXPECT_EQ(memo_.Text(), "zb\r\nc");
  EXPECT_EQ(Memo().Capacity(), (test_support::PerBuild<Memo::Pos>{2147483647, 32758}()));
}

// The capacity counts the bytes the text takes on disk, each CR LF pair in the break style it
// came with, so what fits can be saved and read back.
TEST_F(MemoTest, TheCapacityCountsTheBytesAsStoredInTheTextsOwnBreaks) {
  memo_.SetCapacity(5);
  test_support::TempDir dir;
  memo_.LoadFile(dir.Write("lf.txt", "ab\ncd"));  // six positions, five bytes
  EXPECT_EQ(memo_.TextLength(), 6);
  EXPECT_EQ(memo_.FileLength(), 5);
  EXPECT_THROW(memo_.LoadFile(dir.Write("lf6.txt", "ab\ncde")), MemoCapacityError);
  memo_.LoadText("ab\ncd");
  memo_.SetSelStart(6);
  EXPECT_FALSE(memo_.TypeChar('x'));
  EXPECT_FALSE(memo_.PasteText("x"));
  EXPECT_TRUE(memo_.TypeBackspace());
  EXPECT_TRUE(memo_.TypeEnter());  // one byte in an LF text
  EXPECT_EQ(memo_.Text(), "ab\r\nc\r\n");
  EXPECT_FALSE(memo_.TypeEnter());
  EXPECT_EQ(memo_.FileLength(), 5);

  // A CR LF text counts both bytes of each pair.
  memo_.LoadText("a\r\nb");
  memo_.SetSelStart(4);
  EXPECT_TRUE(memo_.TypeChar('c'));
  EXPECT_FALSE(memo_.TypeChar('d'));

  // A pair made or broken where the change meets its neighbours counts once.
  memo_.SetCapacity(4);
  memo_.LoadText("a\nb");
  memo_.SetSelStart(4);
  EXPECT_TRUE(memo_.PasteText("\r"));  // a lone CR: one byte more
  EXPECT_TRUE(memo_.PasteText("\n"));  // with the CR before it one break, no byte more
  EXPECT_EQ(memo_.FileLength(), 4);
  EXPECT_FALSE(memo_.TypeChar('x'));
  memo_.SetSelStart(5);  // between that CR and its LF
  EXPECT_FALSE(memo_.PasteText("y"));  // parts the pair: two bytes more
  memo_.SetSelStart(0);
  memo_.SetSelLength(1);
  EXPECT_TRUE(memo_.ReplaceSel("z"));
  EXPECT_EQ(memo_.Text(), "z\r\nb\r\n");
}

// Files whose size the system gives as 0 have their content all the same; a read error is an error.
TEST_F(MemoTest, AFileOfUnknownSizeIsReadToItsEndWithinTheCapacity) {
  if (!std::ifstream("/proc/self/status")) GTEST_SKIP() << "no /proc here";
  memo_.LoadFile("/proc/self/status");
  EXPECT_EQ(memo_.Text().substr(0, 5), "Name:");
  EXPECT_GT(memo_.LineCount(), 5);
  memo_.SetCapacity(100);
  memo_.LoadText("keep");
  EXPECT_THROW(memo_.LoadFile("/proc/self/status"), MemoCapacityError);
  EXPECT_EQ(memo_.Text(), "keep");
  memo_.SetCapacity(Memo::kMaxCapacity);
  EXPECT_THROW(memo_.LoadFile("/proc/self/mem"), FileError);  // nothing is mapped at 0
  EXPECT_EQ(memo_.Text(), "keep");
}

TEST_F(MemoTest, SelectionSettersPutTheCaretAtTheFarEnd) {
  memo_.LoadText("hello\r\nworld");
  memo_.SetSelStart(3);
  EXPECT_EQ(memo_.SelStart(), 3);
  EXPECT_EQ(memo_.SelLength(), 0);
  memo_.SetSelLength(5);
  EXPECT_EQ(memo_.SelStart(), 3);
  EXPECT_EQ(memo_.SelLength(), 5);
  EXPECT_EQ(memo_.Caret(), 8);
  EXPECT_EQ(memo_.SelText(), "lo\r\nw");
  memo_.SetSelLength(100);  // clamped to the text end
  EXPECT_EQ(memo_.SelLength(), 9);
  memo_.SetSelStart(100);
  EXPECT_EQ(memo_.SelStart(), 12);
  memo_.SetSelStart(-4);
  EXPECT_EQ(memo_.SelStart(), 0);
  memo_.SelectAll();
  EXPECT_EQ(memo_.SelLength(), 12);
  EXPECT_EQ(memo_.SelText(), memo_.Text());
}

TEST_F(MemoTest, SelectionQueriesUseLinesAndColumns) {
  memo_.LoadText("one\r\ntwo\r\nthree");
  memo_.SetSelStart(6);  // "w"
  memo_.SetSelLength(6);  // to "r" of three
  EXPECT_EQ(memo_.SelStartLine(), 1);
  EXPECT_EQ(memo_.SelStartColumn(), 1);
  EXPECT_EQ(memo_.SelEndLine(), 2);
  EXPECT_EQ(memo_.SelEndColumn(), 2);
  EXPECT_EQ(memo_.CaretLine(), 2);
  memo_.SetSelStart(6);
  EXPECT_EQ(memo_.CaretLineStart(), 5);
  EXPECT_EQ(memo_.CaretLineEnd(), 8);
  EXPECT_EQ(memo_.NextLineStart(), 10);
}

TEST_F(MemoTest, NextLineStartAndSelectCaretLineAtTheEnd) {
  struct Case {
    const char* text;
    int caret;
    int next;
    std::string selected;
  };
  const std::vector<Case> cases = {
      {"ab\r\ncd", 1, 4, "ab\r\n"},
      {"ab\r\ncd", 5, 6, "cd"},          // last line without a break: the text length
      {"ab\r\ncd\r\n", 8, 8, ""},        // the empty line after a final break
      {"ab\r\ncd\r\n", 4, 8, "cd\r\n"},
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    memo_.LoadText(c.text);
    memo_.SetSelStart(c.caret);
    EXPECT_EQ(memo_.NextLineStart(), c.next) << c.text << " at " << c.caret;
    memo_.SelectCaretLine();
    EXPECT_EQ(memo_.SelText(), c.selected) << c.text << " at " << c.caret;
  }
}

TEST_F(MemoTest, ReplaceSelWorksReadOnlySetsModifiedAndCannotBeUndone) {
  memo_.LoadText("abc def");
  memo_.SetSelStart(0);
  memo_.SetSelLength(1);
  memo_.ClearSelection();
  ASSERT_TRUE(memo_.CanUndo());
  memo_.SetModified(false);
  memo_.SetReadOnly(true);
  memo_.SetSelStart(3);
  memo_.SetSelLength(1);
  EXPECT_TRUE(memo_.ReplaceSel("--"));
  EXPECT_EQ(memo_.Text(), "bc --ef");
  EXPECT_EQ(memo_.SelStart(), 5);  // the caret behind the inserted text
  EXPECT_EQ(memo_.SelLength(), 0);
  EXPECT_TRUE(memo_.Modified());
  EXPECT_FALSE(memo_.CanUndo());
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "bc --ef");
}

TEST_F(MemoTest, ReadOnlyStopsTypingPasteClearAndTheDeletingHalfOfCut) {
  memo_.LoadText("abc");
  clipboard_.SetText("zz");
  memo_.SetReadOnly(true);
  memo_.SetSelStart(1);
  memo_.SetSelLength(1);
  memo_.PasteFromClipboard();
  memo_.ClearSelection();
  EXPECT_FALSE(memo_.TypeChar('x'));
  EXPECT_FALSE(memo_.TypeBackspace());
  EXPECT_FALSE(memo_.TypeDelete());
  EXPECT_FALSE(memo_.TypeEnter());
  memo_.CutToClipboard();
  EXPECT_EQ(memo_.Text(), "abc");
  EXPECT_EQ(clipboard_.Text(), "b");  // cut still copies
  EXPECT_FALSE(memo_.Modified());
  memo_.SetReadOnly(false);
  memo_.CutToClipboard();
  EXPECT_EQ(memo_.Text(), "ac");
  EXPECT_TRUE(memo_.Modified());
}

TEST_F(MemoTest, ClipboardCommandsWithNothingToWorkOnDoNothing) {
  memo_.LoadText("abc");
  clipboard_.SetText("keep");
  memo_.SetSelStart(1);
  memo_.CopyToClipboard();
  memo_.CutToClipboard();
  EXPECT_EQ(clipboard_.Text(), "keep");
  clipboard_.SetText("");
  memo_.PasteFromClipboard();
  clipboard_.Clear();
  memo_.PasteFromClipboard();
  memo_.ClearSelection();
  EXPECT_EQ(memo_.Text(), "abc");
  EXPECT_FALSE(memo_.Modified());
  EXPECT_FALSE(memo_.CanUndo());
}

TEST_F(MemoTest, PasteReplacesTheSelectionAndIsUndoable) {
  memo_.LoadText("one two");
  clipboard_.SetText("2\n3");  // a bare LF from another program becomes CR LF
  memo_.SetSelStart(4);
  memo_.SetSelLength(3);
  memo_.PasteFromClipboard();
  EXPECT_EQ(memo_.Text(), "one 2\r\n3");
  EXPECT_EQ(memo_.SelStart(), 8);
  EXPECT_TRUE(memo_.Modified());
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "one two");
  EXPECT_EQ(memo_.SelText(), "two");
}

TEST_F(MemoTest, UndoIsOneLevelAndASecondUndoRedoes) {
  memo_.LoadText("abcdef");
  memo_.SetSelStart(0);
  memo_.SetSelLength(2);
  memo_.ClearSelection();  // "cdef"
  memo_.SetSelStart(2);
  memo_.SetSelLength(2);
  memo_.ClearSelection();  // "cd"
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "cdef");  // only the last change comes back
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "cd");
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "cdef");
  EXPECT_TRUE(memo_.CanUndo());
}

TEST_F(MemoTest, TextChunksMakeUpTheWholeText) {
  std::string text;
  for (int i = 0; text.size() < (3u << 20); ++i) text += "line " + std::to_string(i) + "\r\n";
  memo_.SetCapacity(Memo::kMaxCapacity);  // megabytes: beyond the 16-bit control's capacity
  memo_.LoadText(text);
  memo_.SetSelStart(100000);
  memo_.TypeChar('x');  // an edited block among the others
  text.insert(100000, "x");
  std::string joined;
  int pieces = 0;
  memo_.ForEachTextChunk([&](std::string_view piece) {
    joined.append(piece);
    ++pieces;
  });
  EXPECT_EQ(joined, text);
  EXPECT_EQ(pieces, 4);  // 1 MiB at a time
}

TEST_F(MemoTest, ClearEmptiesTheText) {
  memo_.LoadText("a\r\nb");
  memo_.SetSelStart(3);
  memo_.Clear();
  EXPECT_EQ(memo_.Text(), "");
  EXPECT_EQ(memo_.LineCount(), 0);
  EXPECT_EQ(memo_.SelStart(), 0);
}

TEST_F(MemoTest, WordWrapLeavesModifiedAlone) {
  memo_.LoadText("some words here");
  memo_.SetWordWrap(true);
  EXPECT_FALSE(memo_.Modified());
  memo_.TypeChar('x');
  memo_.SetWordWrap(false);
  EXPECT_TRUE(memo_.Modified());
}

// Records what a view would hear.
class Recorder : public MemoObserver {
 public:
  void MemoTextChanged(int pos, int removed, int inserted) override {
    changes.push_back({pos, removed, inserted});
  }
  void MemoSelectionChanged(bool scroll) override { scrolls.push_back(scroll); }
  void MemoDisplayChanged() override { ++display; }
  std::vector<std::vector<int>> changes;
  std::vector<bool> scrolls;
  int display = 0;
};

TEST_F(MemoTest, ObserversHearChangesSelectionAndDisplay) {
  Recorder r;
  memo_.AddObserver(&r);
  memo_.LoadText("abc");
  memo_.SetSelStart(1);
  memo_.SetSelLength(1);
  memo_.ReplaceSel("XY");
  memo_.SetWordWrap(true);
  memo_.SetFont(Font{"Courier New", 20});
  memo_.RemoveObserver(&r);
  memo_.SetReadOnly(true);
  EXPECT_EQ(r.changes, (std::vector<std::vector<int>>{{0, 0, 3}, {1, 1, 2}}));
  // Setting the start does not scroll; setting the length and replacing do.
  EXPECT_EQ(r.scrolls, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(r.display, 2);
}

}  // namespace
}  // namespace penna::platform
