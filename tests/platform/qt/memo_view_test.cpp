// Tests of the edit control's Qt view, offscreen: keys, mouse and scroll bars reach and follow the engine.
#include "platform/qt/memo_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/clipboard.h"
#include "qt_test_support.h"

namespace penna::platform::qt {
namespace {

using testing_qt::PressKey;

// Drives a MemoView with synthetic key and mouse events and checks the outcome in the Memo it
// shows. Keys go through PressKey, which first offers the shortcut override and then sends press
// and release to the view; mouse events go to the viewport. Text, caret and selection are read
// from the Memo, while the scroll bar and painting checks look at the widget itself.
class MemoViewTest : public ::testing::Test {
 protected:
  MemoViewTest() : view_((testing_qt::TestApp(), memo_)) {
    view_.resize(400, 300);
    view_.show();
    view_.setFocus();
  }
  void Type(const QString& text) {
    // Characters travel in the event's text, with Key_unknown as the key, so the view has to type
    // from the text and not from a key code.
    for (QChar c : text) PressKey(&view_, Qt::Key_unknown, Qt::NoModifier, QString(c));
  }
  Memo memo_;
  MemoView view_;
};

TEST_F(MemoViewTest, TypingEnterTabAndBackspaceReachTheEngine) {
  Type("ab");
  PressKey(&view_, Qt::Key_Return);
  PressKey(&view_, Qt::Key_Tab);
  Type("c");
  EXPECT_EQ(memo_.Text(), "ab\r\n\tc");  // Tab typed a tab instead of moving the focus
  // The three presses take the c, the tab and then the line break, whose two bytes go together.
  PressKey(&view_, Qt::Key_Backspace);
  PressKey(&view_, Qt::Key_Backspace);
  PressKey(&view_, Qt::Key_Backspace);
  EXPECT_EQ(memo_.Text(), "ab");
  Type(QString(QChar(0x20AC)) + QChar(0xE9));  // the euro sign and é are in the code page
  EXPECT_EQ(memo_.Text(), "ab\x80\xe9");
  Type(QString(QChar(0x0416)));  // a Cyrillic letter is not: nothing is typed
  EXPECT_EQ(memo_.TextLength(), 4);
}

TEST_F(MemoViewTest, OverwriteFollowsTheProgramsMode) {
  memo_.LoadText("abc");
  bool insert = false;
  // The view gets a function and not a value, so the later change of insert counts without another
  // call: X replaces a, then Y goes in before b.
  view_.SetInsertMode([&insert] { return insert; });
  Type("X");
  insert = true;
  Type("Y");
  EXPECT_EQ(memo_.Text(), "XYbc");
}

TEST_F(MemoViewTest, CaretKeysMoveAndShiftSelects) {
  memo_.LoadText("one two\r\nthree");
  PressKey(&view_, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(memo_.Caret(), 4);
  PressKey(&view_, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(memo_.SelText(), "two");
  PressKey(&view_, Qt::Key_Down);
  EXPECT_EQ(memo_.CaretLine(), 1);
  PressKey(&view_, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(memo_.SelStart(), 0);
  PressKey(&view_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(memo_.Caret(), memo_.TextLength());
  PressKey(&view_, Qt::Key_Left);
  PressKey(&view_, Qt::Key_Delete);
  EXPECT_EQ(memo_.Text(), "one two\r\nthre");
}

TEST_F(MemoViewTest, EditKeysWorkWhenTheMenuLeavesThemToTheView) {
  // The clipboard is a local object, so the pointer has to be cleared before the test returns; the
  // checks between are EXPECT ones, which let a failed test run on to that call.
  MemoryClipboard clipboard;
  SetClipboard(&clipboard);
  memo_.LoadText("abc");
  PressKey(&view_, Qt::Key_A, Qt::ControlModifier);
  PressKey(&view_, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(memo_.Text(), "");
  PressKey(&view_, Qt::Key_V, Qt::ControlModifier);
  PressKey(&view_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(memo_.Text(), "abcabc");
  // One undo takes back one paste, not both.
  PressKey(&view_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo_.Text(), "abc");
  SetClipboard(nullptr);
}

TEST_F(MemoViewTest, WrapShowsOnlyTheVerticalScrollBar) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "a fairly long line of words that is wider than the window is\n";
  memo_.LoadText(text);
  // The scroll bars are read only after the event loop has run, which gives pending layout work
  // its turn.
  testing_qt::Pump(10);
  EXPECT_TRUE(view_.verticalScrollBar()->isVisible());
  EXPECT_TRUE(view_.horizontalScrollBar()->isVisible());
  EXPECT_GT(view_.horizontalScrollBar()->maximum(), 0);
  memo_.SetWordWrap(true);
  testing_qt::Pump(10);
  EXPECT_TRUE(view_.verticalScrollBar()->isVisible());
  EXPECT_FALSE(view_.horizontalScrollBar()->isVisible());
  EXPECT_GT(memo_.LineCount(), 200);  // lines wrapped at the window's width
  // Every display line fits the text area.
  const int area = view_.viewport()->width() - 2 * MemoView::kMargin;
  for (int i = 0; i < 10; ++i) EXPECT_LE(memo_.XOfPosition(memo_.LineEnd(i)), area);
}

TEST_F(MemoViewTest, SwitchingWrapKeepsTheCaretInView) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "a fairly long line of words that is wider than the window is\n";
  memo_.LoadText(text);
  testing_qt::Pump(10);
  for (bool wrap : {true, false}) {
    memo_.SetSelStart(memo_.TextLength());
    memo_.SetSelLength(0);
    PressKey(&view_, Qt::Key_End, Qt::ControlModifier);
    memo_.SetWordWrap(wrap);
    testing_qt::Pump(10);
    const int line = memo_.CaretLine();
    const int top = view_.verticalScrollBar()->value();
    EXPECT_LE(top, line) << "wrap " << wrap;
    // The division drops a part line at the bottom, and the added one lets the caret stand in it.
    EXPECT_LT(line, top + view_.viewport()->height() / memo_.Metrics().line_height + 1) << "wrap " << wrap;
  }
}

TEST_F(MemoViewTest, ClickShiftClickAndDoubleClickSelect) {
  memo_.LoadText("hello world");
  const MemoPoint w = memo_.PointFromPosition(6);
  // PointFromPosition does not count the margin, so it is added here; one more pixel puts the
  // click inside the w at offset 6.
  const QPoint at(static_cast<int>(w.x) + MemoView::kMargin + 1, MemoView::kMargin + 2);
  auto click = [&](QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, p, view_.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(view_.viewport(), &e);
  };
  click(QEvent::MouseButtonPress, at, Qt::NoModifier);
  click(QEvent::MouseButtonRelease, at, Qt::NoModifier);
  EXPECT_EQ(memo_.Caret(), 6);
  // The anchor stays at 6 from the plain click, so a Shift+click at the start of the line selects
  // 0 to 6.
  click(QEvent::MouseButtonPress, QPoint(MemoView::kMargin, MemoView::kMargin + 2), Qt::ShiftModifier);
  EXPECT_EQ(memo_.SelText(), "hello ");
  click(QEvent::MouseButtonDblClick, at, Qt::NoModifier);
  EXPECT_EQ(memo_.SelText(), "world");
}

TEST_F(MemoViewTest, PaintsSelectionAndNul) {
  // The length is given because a string built from the literal alone would end at the NUL.
  memo_.LoadText(std::string("a\0b\tc", 5));
  memo_.SelectAll();
  QImage image(view_.viewport()->size(), QImage::Format_RGB32);
  view_.viewport()->render(&image);
  const QColor highlight = view_.palette().color(QPalette::Active, QPalette::Highlight);
  EXPECT_EQ(image.pixelColor(MemoView::kMargin + 1, MemoView::kMargin + 1), highlight);
  EXPECT_EQ(DisplayChar(0), QChar(char16_t(0x2400)));
  EXPECT_EQ(DisplayChar(0x80), QChar(char16_t(0x20AC)));
  EXPECT_FALSE(ByteForChar(QChar(char16_t(0x0416))).has_value());
}

}  // namespace
}  // namespace penna::platform::qt
