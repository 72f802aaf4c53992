// Tests of what a screen reader reads of an edit view: ranges of text, units at an offset, the
// caret and selection, edits. The change events need the desktop's accessibility bus, which the
// end-to-end run has.
#include "platform/qt/memo_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "platform/qt/memo_view.h"
#include "qt_test_support.h"

namespace penna::platform::qt {
namespace {

// Checks the accessibility interface of a MemoView against the Memo behind it. The fixture loads
// three lines, shows the view and asks Qt for its interface; the tests read text and units through
// that interface, then change selection and text through it and look at the Memo for the result.
// Offsets count both characters of a line break, so the lines start at 0, 12 and 31.
class MemoAccessibleTest : public ::testing::Test {
 protected:
  // The comma expression makes the QApplication exist before the view is built, as Qt needs for a
  // widget.
  MemoAccessibleTest() : view_((testing_qt::TestApp(), memo_)) {
    // Installed before the query below, since Qt asks the installed factories when it builds an
    // interface.
    QAccessible::installFactory(MemoAccessible::Factory);
    memo_.LoadText("first line\r\nsecond words line\r\nlast");
    view_.resize(400, 300);
    view_.show();
    face_ = QAccessible::queryAccessibleInterface(&view_);
  }
  QAccessibleTextInterface* Text() { return face_->textInterface(); }

  Memo memo_;
  MemoView view_;
  QAccessibleInterface* face_ = nullptr;
};

TEST_F(MemoAccessibleTest, ReadsRangesAndTheUnitsAroundAnOffset) {
  ASSERT_NE(face_, nullptr);
  ASSERT_NE(Text(), nullptr);
  EXPECT_EQ(face_->role(), QAccessible::EditableText);
  EXPECT_TRUE(face_->state().multiLine);
  EXPECT_EQ(Text()->characterCount(), 35);
  EXPECT_EQ(Text()->text(12, 18), "second");
  struct Case {
    int offset;
    QAccessible::TextBoundaryType type;
    const char* at;
    int start, end;
  };
  // A line's unit includes its line break (17 characters and 2 make 12 to 31); a word takes its
  // trailing space but not a line break, so offset 6 gives 6 to 10.
  const Case cases[] = {
      {14, QAccessible::LineBoundary, "second words line\r\n", 12, 31},
      {33, QAccessible::LineBoundary, "last", 31, 35},
      {14, QAccessible::WordBoundary, "second ", 12, 19},
      {6, QAccessible::WordBoundary, "line", 6, 10},
      {0, QAccessible::CharBoundary, "f", 0, 1},
  };
  for (const Case& c : cases) {
    int start = -1, end = -1;
    EXPECT_EQ(Text()->textAtOffset(c.offset, c.type, &start, &end), QString::fromLatin1(c.at)) << c.offset;
    EXPECT_EQ(start, c.start) << c.offset;
    EXPECT_EQ(end, c.end) << c.offset;
  }
  int start = -1, end = -1;
  EXPECT_EQ(Text()->textBeforeOffset(14, QAccessible::LineBoundary, &start, &end), "first line\r\n");
  EXPECT_EQ(Text()->textAfterOffset(14, QAccessible::LineBoundary, &start, &end), "last");
  // Offset 3 is in the first line, which has none before it, so the text is empty.
  EXPECT_EQ(Text()->textBeforeOffset(3, QAccessible::LineBoundary, &start, &end), "");
}

TEST_F(MemoAccessibleTest, CaretSelectionAndEditsGoThroughTheControl) {
  Text()->setSelection(0, 12, 18);
  EXPECT_EQ(memo_.SelStart(), 12);
  EXPECT_EQ(memo_.SelLength(), 6);
  int start = 0, end = 0;
  Text()->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(12, 18));
  EXPECT_EQ(Text()->selectionCount(), 1);
  Text()->setCursorPosition(3);
  EXPECT_EQ(Text()->cursorPosition(), 3);
  EXPECT_EQ(Text()->selectionCount(), 0);

  face_->editableTextInterface()->replaceText(0, 5, "1st");
  EXPECT_EQ(memo_.Text(), "1st line\r\nsecond words line\r\nlast");
  EXPECT_TRUE(memo_.Modified());
  memo_.SetReadOnly(true);
  face_->editableTextInterface()->deleteText(0, 3);
  EXPECT_EQ(memo_.Text(), "1st line\r\nsecond words line\r\nlast");
  EXPECT_TRUE(face_->state().readOnly);
}

}  // namespace
}  // namespace penna::platform::qt
