// Tests of the edit control's Qt view, offscreen: keys, mouse and scroll bars reach and follow the engine.
#include "ui/qt/memo_view.h"

#include "memo/view_layout.h"
#include "ui/headless/memo_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QFontMetrics>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "ui/clipboard.h"
#include "qt_test_support.h"

namespace penna::platform::qt {
namespace {

using testing_qt::PressKey;

class MemoViewTest : public ::testing::Test {
 protected:
  MemoViewTest() : view_((testing_qt::TestApp(), memo_)) {
    view_.resize(400, 300);
    view_.show();
    view_.setFocus();
  }
  void Type(const QString& text) {
    for (QChar c : text) PressKey(&view_, Qt::Key_unknown, Qt::NoModifier, QString(c));
  }
  QImage Shot() {
    QImage image(view_.viewport()->size(), QImage::Format_RGB32);
    view_.viewport()->render(&image);
    return image;
  }
  // The stretches [from, to) of columns holding dark pixels in the band of display line `line`.
  std::vector<std::pair<int, int>> Ink(const QImage& image, int line) {
    const int height = memo_.Metrics().line_height;
    const int top = MemoView::kMargin + (line - view_.FirstVisibleLine()) * height;
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < image.width(); ++x) {
      bool dark = false;
      for (int y = top; y < top + height && y < image.height(); ++y) dark = dark || qGray(image.pixel(x, y)) < 140;
      if (!dark) continue;
      if (!out.empty() && out.back().second == x) out.back().second = x + 1;
      else out.push_back({x, x + 1});
    }
    return out;
  }
  // Where the view must draw the character at p: its cell as the engine measures it, scrolled.
  std::pair<int, int> Cell(Memo::Pos p) {
    const int left = static_cast<int>(memo_.XOfPosition(p)) + MemoView::kMargin - view_.horizontalScrollBar()->value();
    return {left, left + memo_.Metrics().widths[static_cast<unsigned char>(memo_.CharAt(p))]};
  }
  // Each "W" of line 1 must be inked inside its own cell, wherever the scroll bar says the view is.
  void ExpectLettersInTheirCells(const QImage& image, const char* step) {
    const Memo::Pos start = memo_.LineStart(1);
    const auto ink = Ink(image, 1);
    ASSERT_FALSE(ink.empty()) << step;
    int found = 0;
    for (Memo::Pos p = start; p < memo_.LineEnd(1); ++p) {
      if (memo_.CharAt(p) != 'W') continue;
      const auto [left, right] = Cell(p);
      if (right <= 0 || left >= image.width()) continue;
      ++found;
      const bool inked = std::any_of(ink.begin(), ink.end(), [&](auto s) { return s.first < right && s.second > left; });
      EXPECT_TRUE(inked) << step << ": nothing drawn in the cell of column " << p - start;
    }
    EXPECT_GT(found, 0) << step;
    for (const auto& [from, to] : ink) {
      bool inside = false;
      for (Memo::Pos p = start; p < memo_.LineEnd(1) && !inside; ++p) {
        const auto [left, right] = Cell(p);
        inside = memo_.CharAt(p) == 'W' && from >= left - 1 && to <= right + 1;
      }
      EXPECT_TRUE(inside) << step << ": ink at x " << from << ".." << to << " outside every letter's cell";
    }
  }
  // The cells of display line `line`'s characters but blanks, from each one's x to the next
  // one's (marks included), as far as they are in the window.
  struct CharCell {
    Memo::Pos p;
    int left, right;
  };
  std::vector<CharCell> CharCells(int line) {
    std::vector<CharCell> cells;
    const int shift = MemoView::kMargin - view_.horizontalScrollBar()->value();
    for (Memo::Pos p = memo_.LineStart(line); p < memo_.LineEnd(line); p = memo_.NextCharStart(p)) {
      const int left = static_cast<int>(memo_.XOfPosition(p)) + shift;
      const int right = static_cast<int>(memo_.XOfPosition(memo_.NextCharStart(p))) + shift;
      if (memo_.CharAt(p) != ' ' && right > 0 && left < view_.viewport()->width()) cells.push_back({p, left, right});
    }
    return cells;
  }
  // Every character of the line is inked in its own cell, and no ink lies outside the cells.
  void ExpectCharactersInTheirCells(const QImage& image, int line, const std::string& step) {
    const auto ink = Ink(image, line);
    const std::vector<CharCell> cells = CharCells(line);
    ASSERT_FALSE(cells.empty()) << step;
    for (const CharCell& cell : cells) {
      if (cell.left < 0 || cell.right > image.width()) continue;  // cut by the window's edge
      const bool inked = std::any_of(ink.begin(), ink.end(), [&](auto s) { return s.first < cell.right && s.second > cell.left; });
      EXPECT_TRUE(inked) << step << ": nothing drawn for the character at " << cell.p;
    }
    for (const auto& [from, to] : ink) {
      const bool inside = std::any_of(cells.begin(), cells.end(), [&, from = from, to = to](const CharCell& cell) {
        return from >= cell.left - 1 && to <= cell.right + 1;
      });
      EXPECT_TRUE(inside) << step << ": ink at x " << from << ".." << to << " outside every character's cell";
    }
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
  PressKey(&view_, Qt::Key_Backspace);
  PressKey(&view_, Qt::Key_Backspace);
  PressKey(&view_, Qt::Key_Backspace);
  EXPECT_EQ(memo_.Text(), "ab");
}

TEST_F(MemoViewTest, TypedCharactersGoInAsTheTextsCharacterSetHoldsThem) {
  const QString emoji = QString::fromUcs4(U"\U0001F600");  // one key event with both surrogate halves
  struct Case {
    const char* loaded;
    QString typed;
    std::string after;  // as the text holds it; unchanged when the character set has no byte for it
  };
  const Case cases[] = {
      {"", QString::fromUtf8("\u0416\u0436"), "\xd0\x96\xd0\xb6"},
      {"", QString(QChar(0x20AC)) + QChar(0xE9), "\xe2\x82\xac\xc3\xa9"},
      {"", emoji, "\xf0\x9f\x98\x80"},
      {"x\xc3\xa9", QString(QChar(0x4E2D)), "x\xc3\xa9\xe4\xb8\xad"},
      // An invalid byte makes the text Windows-1252: its own bytes, and nothing for the others.
      {"caf\xe9", QString(QChar(0x20AC)) + QChar(0xE9), "caf\xe9\x80\xe9"},
      {"caf\xe9", QString(QChar(0x4E2D)), "caf\xe9"},
      {"caf\xe9", QString(QChar(0x0416)), "caf\xe9"},
      {"caf\xe9", emoji, "caf\xe9"},
  };
  for (const Case& c : cases) {
    memo_.LoadText(c.loaded);
    memo_.SetSelStart(memo_.TextLength());
    memo_.SetModified(false);
    PressKey(&view_, Qt::Key_unknown, Qt::NoModifier, c.typed);
    EXPECT_EQ(memo_.Text(), c.after) << c.loaded << " + " << c.typed.toStdString();
    EXPECT_EQ(memo_.Modified(), c.after != c.loaded) << c.loaded << " + " << c.typed.toStdString();
  }
  // An input method's commit is typed the same way.
  memo_.LoadText("");
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\u4E2D\u6587"));
  QApplication::sendEvent(&view_, &commit);
  EXPECT_EQ(memo_.Text(), "\xe4\xb8\xad\xe6\x96\x87");
  memo_.LoadText("caf\xe9");
  QApplication::sendEvent(&view_, &commit);
  EXPECT_EQ(memo_.Text(), "caf\xe9");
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
  MemoryClipboard clipboard;
  SetClipboard(&clipboard);
  memo_.LoadText("abc");
  PressKey(&view_, Qt::Key_A, Qt::ControlModifier);
  PressKey(&view_, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(memo_.Text(), "");
  PressKey(&view_, Qt::Key_V, Qt::ControlModifier);
  PressKey(&view_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(memo_.Text(), "abcabc");
  PressKey(&view_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo_.Text(), "abc");
  SetClipboard(nullptr);
}

TEST_F(MemoViewTest, WrapShowsOnlyTheVerticalScrollBar) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "a fairly long line of words that is wider than the window is\n";
  memo_.LoadText(text);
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

// The scroll bars are always on or always off, so a change of their ranges lays nothing out again:
// each layout of the scroll area raises its scroll bars, and each raise passes over every window
// stacked above this one.
TEST_F(MemoViewTest, ScrollRangesChangeWithoutALayoutOfTheView) {
  struct CountRaises : QObject {
    int raises = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::ZOrderChange) ++raises;
      return false;
    }
  } counter;
  memo_.LoadText("one line\n");
  testing_qt::Pump(10);
  for (QWidget* part : view_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) part->installEventFilter(&counter);
  memo_.ReplaceSel(std::string(3000, 'W'));
  for (int i = 0; i < 40; ++i) PressKey(&view_, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  testing_qt::Pump(10);
  EXPECT_GT(view_.verticalScrollBar()->maximum(), 0);
  EXPECT_GT(view_.horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(view_.verticalScrollBar()->isVisible());
  EXPECT_TRUE(view_.horizontalScrollBar()->isVisible());
  EXPECT_EQ(counter.raises, 0);
}

TEST_F(MemoViewTest, ZoomKeysAndTheCtrlWheelZoomThisWindowOnlyAndLeaveItsFontAlone) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "a fairly long line of words that is wider than the window is\n";
  memo_.LoadText(text);
  memo_.SetWordWrap(true);
  testing_qt::Pump(10);
  Memo other_memo;
  MemoView other(other_memo);
  other_memo.SetFont(memo_.Font());
  const Font font = memo_.Font();
  const std::string loaded = memo_.Text();
  const int height = memo_.Metrics().line_height;
  const int lines = memo_.LineCount();
  auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
    const QPointF at(20, 20);
    QWheelEvent e(at, view_.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_.viewport(), &e);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    int zoom;
  };
  const Step steps[] = {
      {"Ctrl++", [&] { PressKey(&view_, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+"); }, 1},
      {"Ctrl+=", [&] { PressKey(&view_, Qt::Key_Equal, Qt::ControlModifier, "="); }, 2},
      {"Ctrl+-", [&] { PressKey(&view_, Qt::Key_Minus, Qt::ControlModifier, "-"); }, 1},
      {"Ctrl+0", [&] { PressKey(&view_, Qt::Key_0, Qt::ControlModifier, "0"); }, 0},
      {"Ctrl+wheel up", [&] { wheel(2 * QWheelEvent::DefaultDeltasPerStep, Qt::ControlModifier); }, 2},
      {"half a notch", [&] { wheel(QWheelEvent::DefaultDeltasPerStep / 2, Qt::ControlModifier); }, 2},
      {"the other half", [&] { wheel(QWheelEvent::DefaultDeltasPerStep / 2, Qt::ControlModifier); }, 3},
      {"Ctrl+wheel down", [&] { wheel(-4 * QWheelEvent::DefaultDeltasPerStep, Qt::ControlModifier); }, -1},
      {"a plain wheel scrolls", [&] { wheel(-QWheelEvent::DefaultDeltasPerStep, Qt::NoModifier); }, -1},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(view_.ZoomSteps(), step.zoom) << step.what;
    const int now = memo_.Metrics().line_height;
    EXPECT_EQ(now > height ? 1 : now < height ? -1 : 0, step.zoom > 0 ? 1 : step.zoom < 0 ? -1 : 0)
        << step.what << ": line height " << now << " against " << height;
    EXPECT_EQ(memo_.Font(), font) << step.what << ": the zoom reached the window's font";
    EXPECT_TRUE(memo_.Text() == loaded) << step.what << ": a zoom key typed something";
  }
  EXPECT_EQ(other.ZoomSteps(), 0);
  EXPECT_EQ(other_memo.Metrics().line_height, height);

  // Wrapping follows the zoomed width; the text typed is not a zoom.
  view_.SetZoomSteps(5);
  EXPECT_GT(memo_.LineCount(), lines);
  const int area = view_.viewport()->width() - 2 * MemoView::kMargin;
  for (int i = 0; i < 10; ++i) EXPECT_LE(memo_.XOfPosition(memo_.LineEnd(i)), area);

  // Choosing a font ends the zoom.
  Font chosen = font;
  chosen.size += 2;
  memo_.SetFont(chosen);
  EXPECT_EQ(view_.ZoomSteps(), 0);
  EXPECT_EQ(memo_.Metrics().line_height, QFontMetrics(ToQFont(chosen)).height());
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
    EXPECT_LT(line, top + view_.viewport()->height() / memo_.Metrics().line_height + 1) << "wrap " << wrap;
  }
}

TEST_F(MemoViewTest, TheScrollBarsShowTheViewModelAsAHeadlessViewOfTheSameSizeHoldsIt) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::string(static_cast<std::size_t>(i % 97), 'w') + " line\n";
  memo_.LoadText(text);
  testing_qt::Pump(5);
  HeadlessMemoView headless(memo_, view_.viewport()->width(), view_.viewport()->height());
  QScrollBar* v = view_.verticalScrollBar();
  QScrollBar* h = view_.horizontalScrollBar();
  auto same = [&](const char* when) {
    EXPECT_EQ(view_.VisibleLines(), headless.View().lines) << when;
    EXPECT_EQ(v->maximum(), headless.MaxTop()) << when;
    EXPECT_EQ(v->value(), headless.View().top) << when;
    EXPECT_EQ(view_.FirstVisibleLine(), headless.View().top) << when;
    EXPECT_EQ(h->maximum(), headless.MaxLeft()) << when;
    EXPECT_EQ(h->value(), headless.View().left) << when;
  };
  same("loaded");
  memo_.SetSelection(memo_.LineStart(250) + 90, memo_.LineStart(250) + 90, true);
  same("the caret far down and right");
  PressKey(&view_, Qt::Key_PageUp);
  PressKey(&view_, Qt::Key_Home);
  same("a page up, to the line's start");
  // The user's scroll bar moves the view; the caret stays where it was until it moves.
  v->setValue(10);
  h->setValue(40);
  EXPECT_EQ(view_.FirstVisibleLine(), 10);
  headless.ScrollTo(10, 40);
  same("scrolled by the bars");
  PressKey(&view_, Qt::Key_Down);
  same("the caret brought back");
  Type("typed at the caret");
  same("typed");
  memo_.SetSelection(0, memo_.TextLength(), true);
  memo_.ReplaceSel("x");
  same("all replaced by one letter");
}

TEST_F(MemoViewTest, RewrappingKeepsTheTextAtTheTopOfTheWindow) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + " of words that wrap once the window is narrow\n";
  memo_.LoadText(text);
  memo_.SetWordWrap(true);
  testing_qt::Pump(5);
  view_.verticalScrollBar()->setValue(memo_.LineOfPos(static_cast<int>(memo_.Text().find("line 200 "))));
  const Memo::Pos top = memo_.LineStart(view_.FirstVisibleLine());
  ASSERT_EQ(memo_.Store().Substr(top, 9), "line 200 ");
  // The caret stays at the start, far above: only the text at the top decides what is shown.
  view_.resize(200, 300);
  testing_qt::Pump(5);
  EXPECT_EQ(memo_.LineOfPos(top), view_.FirstVisibleLine()) << "after a narrower window";
  Font bigger = memo_.Font();
  bigger.size += 6;
  memo_.SetFont(bigger);
  testing_qt::Pump(5);
  EXPECT_EQ(memo_.LineOfPos(top), view_.FirstVisibleLine()) << "after a larger font";
  EXPECT_EQ(memo_.Caret(), 0);
}

TEST_F(MemoViewTest, ClickShiftClickAndDoubleClickSelect) {
  memo_.LoadText("hello world");
  const MemoPoint w = memo_.PointFromPosition(6);
  const QPoint at(static_cast<int>(w.x) + MemoView::kMargin + 1, MemoView::kMargin + 2);
  auto click = [&](QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, p, view_.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(view_.viewport(), &e);
  };
  click(QEvent::MouseButtonPress, at, Qt::NoModifier);
  click(QEvent::MouseButtonRelease, at, Qt::NoModifier);
  EXPECT_EQ(memo_.Caret(), 6);
  click(QEvent::MouseButtonPress, QPoint(MemoView::kMargin, MemoView::kMargin + 2), Qt::ShiftModifier);
  EXPECT_EQ(memo_.SelText(), "hello ");
  click(QEvent::MouseButtonDblClick, at, Qt::NoModifier);
  EXPECT_EQ(memo_.SelText(), "world");
}

TEST_F(MemoViewTest, TheMouseSetsThePrimarySelectionAndTheMiddleButtonPastesItWhereItClicks) {
  MemoryClipboard clipboard;
  SetClipboard(&clipboard);
  memo_.LoadText("hello world\r\nsecond");
  auto at = [&](Memo::Pos p) {
    const MemoPoint point = memo_.PointFromPosition(p);
    return QPoint(static_cast<int>(point.x) + MemoView::kMargin + 1,
                  static_cast<int>(point.y) + MemoView::kMargin + 2);
  };
  auto mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButton button) {
    QMouseEvent e(type, p, view_.viewport()->mapToGlobal(p), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(view_.viewport(), &e);
  };
  // A plain click selects nothing and leaves the primary selection alone.
  mouse(QEvent::MouseButtonPress, at(3), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at(3), Qt::LeftButton);
  EXPECT_FALSE(clipboard.HasSelectionText());
  // A drag offers what it has selected so far, without copying it at each move.
  mouse(QEvent::MouseButtonPress, at(0), Qt::LeftButton);
  mouse(QEvent::MouseMove, at(3), Qt::LeftButton);
  mouse(QEvent::MouseMove, at(5), Qt::LeftButton);
  EXPECT_EQ(clipboard.OfferReads(), 0);
  mouse(QEvent::MouseButtonRelease, at(5), Qt::LeftButton);
  EXPECT_EQ(clipboard.SelectionText(), "hello");
  // A double click sets it to the word.
  mouse(QEvent::MouseButtonDblClick, at(8), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at(8), Qt::LeftButton);
  EXPECT_EQ(clipboard.SelectionText(), "world");
  EXPECT_FALSE(clipboard.HasText());

  // The middle button pastes it at the place clicked, not at the caret.
  mouse(QEvent::MouseButtonPress, at(15), Qt::MiddleButton);
  mouse(QEvent::MouseButtonRelease, at(15), Qt::MiddleButton);
  EXPECT_EQ(memo_.Text(), "hello world\r\nseworldcond");
  EXPECT_EQ(memo_.Caret(), 20);
  EXPECT_EQ(clipboard.SelectionText(), "world");

  memo_.SetReadOnly(true);
  mouse(QEvent::MouseButtonPress, at(0), Qt::MiddleButton);
  mouse(QEvent::MouseButtonRelease, at(0), Qt::MiddleButton);
  EXPECT_EQ(memo_.Text(), "hello world\r\nseworldcond");
  SetClipboard(nullptr);
}

TEST_F(MemoViewTest, DragHeldBelowTheWindowGoesOnSelecting) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
  memo_.LoadText(text);
  auto mouse = [&](QEvent::Type type, QPoint p) {
    QMouseEvent e(type, p, view_.viewport()->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_.viewport(), &e);
  };
  mouse(QEvent::MouseButtonPress, QPoint(MemoView::kMargin, MemoView::kMargin + 2));
  mouse(QEvent::MouseMove, QPoint(20, view_.viewport()->height() + 20));
  const int after_move = view_.FirstVisibleLine();
  testing_qt::Pump(400);
  const int held = view_.FirstVisibleLine();
  EXPECT_GT(held, after_move + 2) << "the view stopped scrolling while the drag was held";
  EXPECT_EQ(memo_.Anchor(), 0);
  EXPECT_GE(memo_.CaretLine(), held);
  mouse(QEvent::MouseButtonRelease, QPoint(20, view_.viewport()->height() + 20));
  testing_qt::Pump(200);
  EXPECT_EQ(view_.FirstVisibleLine(), held) << "still scrolling after the button was let go";
}

TEST_F(MemoViewTest, TextIsDrawnWhereTheScrollBarAndTheCaretSayItIs) {
  // Line 1 is blank but for letters at known columns; line 2 is long, to scroll along.
  std::string marks(150, ' ');
  for (int column : {0, 37, 74, 111, 149}) marks[static_cast<std::size_t>(column)] = 'W';
  memo_.LoadText("abc\n" + marks + "\n" + std::string(150, 'y'));
  QScrollBar* h = view_.horizontalScrollBar();
  ExpectLettersInTheirCells(Shot(), "at the start");
  EXPECT_EQ(h->value(), 0);

  PressKey(&view_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(h->value(), h->maximum());
  EXPECT_GT(h->value(), 0);
  QImage image = Shot();
  ExpectLettersInTheirCells(image, "after Ctrl+End");
  // The thumb at the right end: the end of the longest line is in the window, ink up to it.
  const int end_x = Cell(memo_.TextLength() - 1).second;
  EXPECT_LE(end_x, view_.viewport()->width());
  const auto last_ink = Ink(image, 2);
  ASSERT_FALSE(last_ink.empty());
  EXPECT_NEAR(last_ink.back().second, end_x, 2);

  // Wrapping on and off again, as the window's command does it, then back to the top.
  for (bool wrap : {true, false}) {
    memo_.SetWordWrap(wrap);
    memo_.SetScrollBars(wrap ? MemoScrollBars::Vertical : MemoScrollBars::Both);
    testing_qt::Pump(5);
  }
  EXPECT_EQ(h->value(), h->maximum());  // the caret at the end of the long line is still in view
  ExpectLettersInTheirCells(Shot(), "after wrap on and off");
  PressKey(&view_, Qt::Key_Home, Qt::ControlModifier);
  PressKey(&view_, Qt::Key_Down);
  EXPECT_EQ(h->value(), 0);
  ExpectLettersInTheirCells(Shot(), "after Ctrl+Home");
}

TEST_F(MemoViewTest, ControlBytesShowAsDistinctSymbolsAndTabsReachTheNextStop) {
  // NUL, SOH, a blank, an undefined byte, the euro sign, a tab, a letter.
  memo_.LoadText(std::string("\0\x01 \x81\x80\tW", 7));
  const QImage image = Shot();
  const int height = memo_.Metrics().line_height;
  auto cell = [&](Memo::Pos p) {
    const auto [left, right] = Cell(p);
    return image.copy(left, MemoView::kMargin, right - left, height);
  };
  auto dark = [](const QImage& part) {
    int n = 0;
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) n += qGray(part.pixel(x, y)) < 140;
    return n;
  };
  const QImage nul = cell(0);
  EXPECT_GT(dark(nul), nul.width() * nul.height() / 4) << "a NUL must be plainly visible";
  EXPECT_EQ(dark(cell(2)), 0);
  EXPECT_NE(nul, cell(1)) << "NUL and SOH look alike";
  EXPECT_NE(nul, cell(3)) << "NUL and an undefined byte look alike";
  EXPECT_GT(dark(cell(3)), 0);
  EXPECT_GT(dark(cell(4)), 0) << "the euro sign is not drawn";
  // The tab at column 5 reaches column 8.
  EXPECT_EQ(memo_.XOfPosition(6), 8 * memo_.Metrics().average_width);
  const auto ink = Ink(image, 0);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.back().first, Cell(6).first - 1);
  EXPECT_LE(ink.back().second, Cell(6).second + 1);
  EXPECT_EQ(DisplayChar(0x80), QChar(char16_t(0x20AC)));
  EXPECT_FALSE(ByteForChar(QChar(char16_t(0x0416))).has_value());
}

TEST_F(MemoViewTest, CharactersOfAUtf8TextAreDrawnWhereTheEngineMeasuresThem) {
  // Two-byte letters, a wide CJK character, a combining acute on an e beside a plain e, a C1
  // control, then ASCII whose place depends on all the widths before it.
  struct Case {
    const char* family;
    const char* line;
  };
  const Case cases[] = {
      {"Courier New", "\xc3\xa9 \xe4\xb8\xad e\xcc\x81 e \xc2\x85 \xd0\x96 x"},
      {"Arial", "Gr\xc3\xbc\xc3\x9f \xd0\x96\xd0\xb6 e\xcc\x81 e \xc2\x85 x"},
  };
  for (const Case& c : cases) {
    Font font = memo_.Font();
    font.name = c.family;
    memo_.SetFont(font);
    memo_.LoadText(std::string("\r\n") + c.line);
    ASSERT_TRUE(memo_.Utf8());
    const MemoMetrics& m = memo_.Metrics();
    const bool fixed = std::string(c.family) == "Courier New";
    EXPECT_EQ(m.cell_width > 0, fixed) << c.family;
    EXPECT_EQ(m.two_byte.size(), fixed ? 0u : 0x780u) << c.family;
    const QImage image = Shot();
    const auto ink = Ink(image, 1);
    ExpectCharactersInTheirCells(image, 1, c.family);
    const std::vector<CharCell> cells = CharCells(1);
    using Cell = CharCell;
    // The mark sits on its base: above where the plain e's ink starts, inside the same cell.
    const int top = MemoView::kMargin + m.line_height;
    auto top_ink = [&](const Cell& cell) {
      for (int y = top; y < top + m.line_height; ++y)
        for (int x = cell.left; x < cell.right; ++x)
          if (qGray(image.pixel(x, y)) < 140) return y;
      return top + m.line_height;
    };
    const std::string text = memo_.Text();
    const auto at = [&](const char* bytes) {
      const auto found = text.find(bytes, 2);
      return std::find_if(cells.begin(), cells.end(), [&](const Cell& cell) { return cell.p == static_cast<Memo::Pos>(found); });
    };
    const auto marked = at("e\xcc\x81"), plain = at("e \xc2");
    ASSERT_NE(marked, cells.end());
    ASSERT_NE(plain, cells.end());
    EXPECT_EQ(marked->right - marked->left, plain->right - plain->left) << c.family << ": the mark took room";
    EXPECT_LT(top_ink(*marked), top_ink(*plain) - 1) << c.family << ": no mark drawn above the e";
    if (fixed) {
      const auto wide = at("\xe4\xb8\xad");
      ASSERT_NE(wide, cells.end());
      EXPECT_EQ(wide->right - wide->left, 2 * m.cell_width);
      // Drawn over both cells, not squeezed into the first.
      int right = 0;
      for (const auto& [from, to] : ink)
        if (from < wide->right && to > wide->left) right = std::max(right, to);
      EXPECT_GT(right, wide->left + m.cell_width) << "the wide character covers only its first cell";
    }
  }
}

TEST_F(MemoViewTest, MarksAreDrawnInTheFontOfTheMomentWhereverTheyWereFirstPlaced) {
  // Marks are shaped once per font and kept: after a change to a font of the same cell width
  // (bold Courier New), the view draws what a view that only ever had that font draws.
  const std::string text = "e\xcc\x81 a\xcc\x88\xcc\x81 x\xcc\x83\r\ne\xcc\x81";
  Font regular = memo_.Font();
  regular.name = "Courier New";
  Font bold = regular;
  bold.bold = true;
  for (const Font* before : {&regular, &bold}) {
    const Font& after = before == &regular ? bold : regular;
    Memo fresh_memo;
    MemoView fresh(fresh_memo);
    fresh.resize(view_.size());
    fresh.show();
    fresh_memo.SetFont(after);
    fresh_memo.LoadText(text);
    memo_.SetFont(*before);
    memo_.LoadText(text);
    ASSERT_TRUE(memo_.Utf8());
    const QImage first = Shot();
    memo_.SetFont(after);
    ASSERT_EQ(memo_.Metrics().cell_width, fresh_memo.Metrics().cell_width);
    QImage expected(fresh.viewport()->size(), QImage::Format_RGB32);
    fresh.viewport()->render(&expected);
    EXPECT_NE(first, expected) << "the two fonts draw these marks alike: the case shows nothing";
    EXPECT_EQ(Shot(), expected) << (after.bold ? "bold" : "regular") << " after the other";
  }
}

TEST_F(MemoViewTest, ALongUtf8LineScrolledSideways) {
  // Letters with three marks each (seven bytes a cell), so the window's part of the line takes
  // several reads, and wide characters between them; scrolled to places along the line.
  std::string line;
  for (int i = 0; i < 120; ++i) line += i % 4 ? "a\xcc\x81\xcc\x82\xcc\x83 " : "\xe4\xb8\xad ";
  memo_.LoadText("x\r\n" + line + "\r\n");
  QScrollBar* h = view_.horizontalScrollBar();
  const int end = static_cast<int>(memo_.XOfPosition(memo_.LineEnd(1)));
  const int last = end - view_.viewport()->width() + 20;
  ASSERT_GT(last, 0);
  ASSERT_GE(h->maximum(), last);
  for (int value : {0, 13, end / 2 + 5, last}) {
    h->setValue(value);
    ExpectCharactersInTheirCells(Shot(), 1, "scrolled to " + std::to_string(value));
  }
}

TEST_F(MemoViewTest, SelectionStaysVisibleWithoutFocusAndTheCaretBlinksWithIt) {
  // An inactive highlight unlike the active one, so the check tells them apart.
  QPalette palette = view_.palette();
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 200));
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(220, 220, 220));
  view_.setPalette(palette);
  memo_.LoadText("abc def\nsecond");
  QApplication::setActiveWindow(&view_);
  view_.setFocus();
  ASSERT_TRUE(view_.hasFocus());

  // The caret sits at the start of the second line; it blinks off and on again.
  memo_.SetSelStart(memo_.LineStart(1));
  const int caret_x = MemoView::kMargin;
  const int caret_y = MemoView::kMargin + memo_.Metrics().line_height + memo_.Metrics().line_height / 2;
  auto caret_shown = [&] { return qGray(Shot().pixel(caret_x, caret_y)) < 140; };
  EXPECT_TRUE(caret_shown());
  auto wait_for = [&](bool shown) {
    QDeadlineTimer deadline(3000);
    while (caret_shown() != shown && !deadline.hasExpired()) testing_qt::Pump(20);
    return caret_shown() == shown;
  };
  EXPECT_TRUE(wait_for(false)) << "the caret never went off";
  EXPECT_TRUE(wait_for(true)) << "the caret never came back";

  memo_.SetSelStart(4);
  memo_.SetSelLength(3);
  view_.clearFocus();
  ASSERT_FALSE(view_.hasFocus());
  const QImage image = Shot();
  EXPECT_EQ(image.pixelColor(Cell(5).first + 1, MemoView::kMargin + 1), QColor(0, 0, 200));
  EXPECT_FALSE(caret_shown());
}

TEST_F(MemoViewTest, ThePaintedLineIsTheLayoutsRuns) {
  // Text, tabs, a control byte, a wide character and a mark, with a selection across them; in a
  // UTF-8 text and a Windows-1252 one, scrolled and not.
  QPalette palette = view_.palette();
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 200));
  palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(255, 255, 0));
  view_.setPalette(palette);
  const QColor highlight(0, 0, 200);
  struct Case {
    const char* name;
    std::string line;
    int scroll;
    Memo::Pos sel_from, sel_to;  // in the line
  };
  std::string long_line;
  for (int i = 0; i < 40; ++i) long_line += "Wx\t\x01" "e\xcc\x81\xe4\xb8\xad ";
  const Case cases[] = {
      {"UTF-8", "Wx\t\x01Wy e\xcc\x81 \xe4\xb8\xad\tWz", 0, 1, 12},
      {"Windows-1252", "Wx\t\x01Wy \x81\xe9\tWz", 0, 1, 12},
      {"UTF-8 scrolled", long_line, 333, 40, 120},
  };
  for (const Case& c : cases) {
    memo_.LoadText("top\n" + c.line);
    memo_.SetSelection(memo_.LineStart(1) + c.sel_from, memo_.LineStart(1) + c.sel_to, false);
    view_.clearFocus();
    view_.horizontalScrollBar()->setValue(c.scroll);
    const int hx = view_.horizontalScrollBar()->value();
    ASSERT_EQ(hx, c.scroll) << c.name;
    const QImage image = Shot();
    LineLayout layout;
    LayOutViewLine(memo_, 1, hx, view_.viewport()->width(), layout);
    ASSERT_FALSE(layout.selection.empty()) << c.name;
    const int top = MemoView::kMargin + memo_.Metrics().line_height;
    const QColor back = image.pixelColor(0, top);
    auto in_window = [&](std::int64_t x) { return static_cast<int>(x - hx) + MemoView::kMargin; };
    auto selected = [&](int x) {
      return std::any_of(layout.selection.begin(), layout.selection.end(), [&](const LayoutSpan& span) {
        return x >= in_window(span.x) && x < in_window(span.x + span.width);
      });
    };
    // Ink: a pixel of the line's band unlike the background it is drawn on.
    auto ink_at = [&](int x, int y) { return image.pixelColor(x, y) != (selected(x) ? highlight : back); };
    auto inked = [&](int from, int to) {
      for (int x = std::max(0, from); x < std::min(to, image.width()); ++x)
        for (int y = top; y < top + memo_.Metrics().line_height; ++y)
          if (ink_at(x, y)) return true;
      return false;
    };
    // The spans are the highlight and nothing else is: a column's top row is its background
    // unless a glyph reaches it, and never the other background.
    for (int x = 0; x < image.width(); ++x)
      EXPECT_NE(image.pixelColor(x, top), selected(x) ? back : highlight) << c.name << " at x " << x;
    for (const LayoutRun& run : layout.runs) {
      const int left = in_window(run.x), right = in_window(run.x + run.width);
      if (right <= 0 || left >= image.width() - 1) continue;
      const LaidChar& first = layout.chars[run.first];
      const bool blank = run.kind == RunKind::Tab || (run.count == 1 && layout.bytes[first.offset] == ' ');
      EXPECT_EQ(inked(left + 1, right - 1), !blank) << c.name << ": run at " << run.x << " of kind " << int(run.kind);
    }
  }
}

// What a Replace All does to the control: every occurrence replaced inside one update batch.
void ReplaceEvery(Memo& memo, const std::string& find, const std::string& with, bool batched) {
  MemoUpdateBatch batch(memo, batched);
  for (std::size_t at = memo.Text().find(find); at != std::string::npos; at = memo.Text().find(find, at + with.size())) {
    memo.SetSelStart(static_cast<Memo::Pos>(at));
    memo.SetSelLength(static_cast<Memo::Pos>(find.size()));
    ASSERT_TRUE(memo.ReplaceSel(with));
  }
}

TEST_F(MemoViewTest, ABatchedReplaceAllLeavesTheViewAsAFreshLayoutAndUndoAsWithoutIt) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += (i % 7 == 0 ? "zebra zebra zebra on a line that is long " : "a zebra ") + std::to_string(i) + "\n";
  for (bool wrap : {false, true}) {
    // The same edits without a batch, each one reported, for what Undo must give afterwards.
    Memo plain;
    MemoView plain_view(plain);
    plain_view.resize(view_.size());
    for (Memo* m : {&memo_, &plain}) {
      m->LoadText(text);
      m->SetWordWrap(wrap);
      ASSERT_TRUE(m->TypeChar('#'));
    }
    plain_view.show();
    testing_qt::Pump(5);
    ReplaceEvery(memo_, "zebra", "horse and cart", true);
    ReplaceEvery(plain, "zebra", "horse and cart", false);
    testing_qt::Pump(5);

    Memo fresh;
    MemoView fresh_view(fresh);
    fresh_view.resize(view_.size());
    fresh_view.show();
    testing_qt::Pump(5);
    fresh.LoadText(memo_.Text());
    fresh.SetWordWrap(wrap);
    fresh.SetSelection(memo_.Anchor(), memo_.Caret(), true);
    testing_qt::Pump(5);
    for (auto [bar, fresh_bar] : {std::pair{view_.verticalScrollBar(), fresh_view.verticalScrollBar()},
                                  std::pair{view_.horizontalScrollBar(), fresh_view.horizontalScrollBar()}}) {
      EXPECT_EQ(bar->maximum(), fresh_bar->maximum()) << "wrap " << wrap;
      if (!wrap || bar == view_.verticalScrollBar()) {
        EXPECT_EQ(bar->pageStep(), fresh_bar->pageStep()) << "wrap " << wrap;
      }
      EXPECT_EQ(bar->value(), fresh_bar->value()) << "wrap " << wrap;
    }
    // A wrapped text has no horizontal extent; its width is measured again when wrapping ends.
    if (!wrap) {
      EXPECT_EQ(memo_.ContentWidth(), fresh.ContentWidth());
    }
    EXPECT_EQ(memo_.ViewLineCount(), fresh.ViewLineCount()) << "wrap " << wrap;
    const int line = memo_.CaretLine();
    EXPECT_GE(line, view_.FirstVisibleLine()) << "wrap " << wrap;
    EXPECT_LT(line, view_.FirstVisibleLine() + view_.VisibleLines()) << "wrap " << wrap;
    EXPECT_GT(view_.verticalScrollBar()->value(), 0) << "wrap " << wrap << ": the caret went far down";

    EXPECT_EQ(memo_.Text(), plain.Text());
    EXPECT_EQ(memo_.CanUndo(), plain.CanUndo());
    memo_.Undo();
    plain.Undo();
    EXPECT_EQ(memo_.Text(), plain.Text()) << "wrap " << wrap;
    EXPECT_EQ(memo_.Caret(), plain.Caret()) << "wrap " << wrap;
  }
}

}  // namespace
}  // namespace penna::platform::qt
