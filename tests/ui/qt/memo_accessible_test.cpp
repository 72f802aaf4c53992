// Tests of what a screen reader reads of an edit view: ranges of text, units at an offset, the
// caret and selection, edits. The change events need the desktop's accessibility bus, which the
// end-to-end run has.
#include "ui/qt/memo_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "ui/qt/memo_view.h"
#include "qt_test_support.h"

namespace penna::platform::qt {
namespace {

class MemoAccessibleTest : public ::testing::Test {
 protected:
  MemoAccessibleTest() : view_((testing_qt::TestApp(), memo_)) {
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

TEST_F(MemoAccessibleTest, AUtf8TextIsReadAsItsCharactersWithUtf16Offsets) {
  // "Grüße", CR LF, a CJK pair and a decomposed é, CR LF, an emoji (a surrogate pair) and x.
  const std::string bytes = "Gr\xc3\xbc\xc3\x9f" "e\r\n\xe4\xb8\xad\xe6\x96\x87 e\xcc\x81\r\n\xf0\x9f\x98\x80x";
  memo_.LoadText(bytes);
  ASSERT_TRUE(memo_.Utf8());
  const QString shown = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  EXPECT_EQ(Text()->characterCount(), shown.size());
  EXPECT_EQ(Text()->text(0, -1), shown);
  EXPECT_EQ(face_->text(QAccessible::Value), shown);
  EXPECT_EQ(Text()->text(0, 5), QString::fromUtf8("Gr\u00fc\u00dfe"));
  int start = -1, end = -1;
  EXPECT_EQ(Text()->textAtOffset(8, QAccessible::LineBoundary, &start, &end), QString::fromUtf8("\u4e2d\u6587 e\u0301\r\n"));
  EXPECT_EQ(std::pair(start, end), std::pair(7, 14));
  EXPECT_EQ(Text()->textAtOffset(8, QAccessible::CharBoundary, &start, &end), QString::fromUtf8("\u6587"));
  EXPECT_EQ(std::pair(start, end), std::pair(8, 9));
  EXPECT_EQ(Text()->textAfterOffset(8, QAccessible::LineBoundary, &start, &end), QString::fromUcs4(U"\U0001F600x"));
  EXPECT_EQ(std::pair(start, end), std::pair(14, 17));
  EXPECT_EQ(Text()->textBeforeOffset(14, QAccessible::CharBoundary, &start, &end), "\n");

  // The caret and selection in offsets; an offset inside the surrogate pair means its character.
  memo_.SetSelection(bytes.find("x"), bytes.find("x"), false);
  EXPECT_EQ(Text()->cursorPosition(), 16);
  Text()->setCursorPosition(15);
  EXPECT_EQ(memo_.Caret(), static_cast<Memo::Pos>(bytes.find("\xf0")));
  Text()->setSelection(0, 2, 4);
  EXPECT_EQ(memo_.SelText(), "\xc3\xbc\xc3\x9f");
  Text()->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(2, 4));

  // Edits put in UTF-8; a Windows-1252 text takes its own bytes and leaves out the others.
  face_->editableTextInterface()->replaceText(7, 9, QString::fromUtf8("\u041a\u043e\u0442"));
  EXPECT_EQ(Text()->text(7, 10), QString::fromUtf8("\u041a\u043e\u0442"));
  memo_.LoadText("caf\xe9 \x80");
  ASSERT_FALSE(memo_.Utf8());
  EXPECT_EQ(Text()->text(0, -1), QString::fromUtf8("caf\u00e9 \u20ac"));
  EXPECT_EQ(Text()->characterCount(), 6);
  face_->editableTextInterface()->insertText(6, QString::fromUtf8("\u00e9\u4e2d!"));
  EXPECT_EQ(memo_.Text(), "caf\xe9 \x80\xe9!");
}

// The offsets stay right while the text changes around marks already counted, far into a text.
TEST(Utf16OffsetsTest, MarksFollowEveryChange) {
  Memo memo;
  memo.SetCapacity(Memo::kMaxCapacity);  // the 16-bit build too
  Utf16Offsets offsets(memo);
  struct Forward : MemoObserver {
    Utf16Offsets& o;
    explicit Forward(Utf16Offsets& offsets) : o(offsets) {}
    void MemoTextChanging(std::int32_t pos, std::int32_t removed) override { o.Changing(pos, removed); }
    void MemoTextChanged(std::int32_t pos, std::int32_t removed, std::int32_t inserted) override { o.Changed(pos, removed, inserted); }
  } forward(offsets);
  memo.AddObserver(&forward);
  std::string text;
  for (int i = 0; text.size() < 600000; ++i) text += i % 3 ? "ab\xc3\xa9 " : "\xe4\xb8\xad\xf0\x9f\x98\x80\r\n";
  memo.LoadText(text);
  auto expect_all = [&](const char* step) {
    // Qt's count of the units before each character start, one pass; checked every few KiB.
    const std::string now = memo.Text();
    std::int64_t units = 0;
    Memo::Pos next_check = 0;
    for (Memo::Pos q = 0; q <= memo.TextLength(); ++q) {
      const auto b = q < memo.TextLength() ? static_cast<unsigned char>(now[static_cast<std::size_t>(q)]) : 0;
      const bool start = (b & 0xC0) != 0x80;
      if (start && (q >= next_check || q == memo.TextLength())) {
        ASSERT_EQ(offsets.OffsetOf(q), units) << step << " at " << q;
        ASSERT_EQ(offsets.PosOf(static_cast<int>(units)), q) << step << " at " << q;
        next_check = q + 4099;
      }
      if (start) units += b >= 0xF0 ? 2 : 1;
    }
    ASSERT_EQ(units - 1, QString::fromUtf8(now.data(), static_cast<qsizetype>(now.size())).size()) << step;
  };
  expect_all("loaded");
  struct Edit {
    Memo::Pos at, removed;
    std::string inserted;
  };
  const Edit edits[] = {
      {10, 0, "\xd0\x96\xd0\xb6"},                    // before every mark
      {70000, 3, "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},  // near a mark, longer
      {131072, 200000, "x"},                            // over several marks
      {5, 0, std::string(2 << 20, 'a')},                // too long to count: the marks after it go
      {memo.TextLength() - 1, 1, ""},
  };
  for (const Edit& e : edits) {
    const Memo::Pos at = std::min(e.at, memo.TextLength());
    // Change at a character's start, as the control does in a UTF-8 text.
    Memo::Pos p = at;
    const std::string now = memo.Text();
    while (p > 0 && (static_cast<unsigned char>(now[static_cast<std::size_t>(p)]) & 0xC0) == 0x80) --p;
    Memo::Pos n = std::min(e.removed, memo.TextLength() - p);
    while (p + n < memo.TextLength() && (static_cast<unsigned char>(now[static_cast<std::size_t>(p + n)]) & 0xC0) == 0x80) ++n;
    memo.SetSelection(p, p + n, false);
    ASSERT_TRUE(memo.ReplaceSel(e.inserted));
    ASSERT_TRUE(memo.Utf8());
    expect_all(("edit at " + std::to_string(p)).c_str());
  }
  memo.RemoveObserver(&forward);
}

}  // namespace
}  // namespace penna::platform::qt
