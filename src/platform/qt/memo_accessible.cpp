// What a screen reader sees of an edit view, answered from the edit control piece by piece.
#include "platform/qt/memo_accessible.h"

#include <algorithm>

#include "platform/qt/memo_view.h"
#include "platform/qt/qt_convert.h"

namespace penna::platform::qt {

namespace {

using Pos = Memo::Pos;

// A whole-text request from an assistive tool is answered with at most this much.
constexpr Pos kMaxWholeText = 1 << 20;

// Line breaks count as blanks, so a word never runs across the end of a line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

MemoAccessible::MemoAccessible(MemoView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

// Returns null for an object of another class, which tells Qt to go on to its other factories. Qt
// takes ownership of the interface returned.
QAccessibleInterface* MemoAccessible::Factory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<MemoView*>(object)) return new MemoAccessible(view);
  return nullptr;
}

// The unchecked cast holds because the constructor accepts nothing but a MemoView.
MemoView* MemoAccessible::View() const { return static_cast<MemoView*>(widget()); }
Memo& MemoAccessible::Text() const { return View()->memo(); }

// Each text interface is a separate base class at its own address within the object, so the
// pointer must be cast to that base before it becomes a void*.
void* MemoAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.multiLine = true;
  s.editable = !Text().ReadOnly();
  s.readOnly = Text().ReadOnly();
  s.selectableText = true;
  return s;
}

QString MemoAccessible::text(QAccessible::Text t) const {
  // The cap applies only to this whole-value request; a range asked for by offsets is not
  // shortened.
  if (t == QAccessible::Value) return text(0, std::min(Text().TextLength(), kMaxWholeText));
  return QAccessibleWidget::text(t);
}

// There is at most one selection, with index 0. A different index or an empty selection yields the
// range 0 to 0.
void MemoAccessible::selection(int selection_index, int* start_offset, int* end_offset) const {
  *start_offset = *end_offset = 0;
  if (selection_index != 0 || Text().SelLength() == 0) return;
  *start_offset = Text().SelStart();
  *end_offset = Text().SelStart() + Text().SelLength();
}

int MemoAccessible::selectionCount() const { return Text().SelLength() > 0 ? 1 : 0; }

// With only one selection to offer, adding one replaces the current one.
void MemoAccessible::addSelection(int start_offset, int end_offset) { setSelection(0, start_offset, end_offset); }

void MemoAccessible::removeSelection(int selection_index) {
  if (selection_index == 0) Text().SetSelStart(Text().Caret());
}

void MemoAccessible::setSelection(int selection_index, int start_offset, int end_offset) {
  if (selection_index == 0) Text().SetSelection(start_offset, end_offset, true);
}

int MemoAccessible::cursorPosition() const { return Text().Caret(); }

// An empty selection at the position serves as the caret.
void MemoAccessible::setCursorPosition(int position) { Text().SetSelection(position, position, true); }

// Out-of-range offsets are clamped, and a negative end means the end of the text. In a text of 10,
// (4, -1) reads 4 to 10, while the reversed range (7, 3) becomes the empty 7 to 7.
QString MemoAccessible::text(int start_offset, int end_offset) const {
  const Pos length = Text().TextLength();
  const Pos start = std::clamp<Pos>(start_offset, 0, length);
  const Pos end = end_offset < 0 ? length : std::clamp<Pos>(end_offset, start, length);
  return ToQString(Text().Store().Substr(start, end - start));
}

void MemoAccessible::Unit(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
  const Memo& memo = Text();
  const Pos length = memo.TextLength();
  // The offset may equal the length, the caret position after the last character; the character
  // unit there is empty.
  const Pos p = std::clamp<Pos>(offset, 0, length);
  switch (type) {
    case QAccessible::CharBoundary:
      *start = p;
      *end = std::min(p + 1, length);
      return;
    case QAccessible::WordBoundary: {
      // A word and the blanks after it, found by reading outwards from the offset only.
      Pos b = p;
      while (b > 0 && !IsBlank(memo.CharAt(b - 1))) --b;
      // In "one two" the offsets 0 to 3 all give [0, 4), the word with its blank, and 4 gives [4,
      // 7). The blanks taken in stop before a '\r', so the line break is not read out with the
      // last word.
      Pos e = p;
      while (e < length && !IsBlank(memo.CharAt(e))) ++e;
      while (e < length && IsBlank(memo.CharAt(e)) && memo.CharAt(e) != '\r') ++e;
      *start = b;
      *end = e;
      return;
    }
    // Sentences and paragraphs are answered with the line around the offset.
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary: {
      const Pos line = memo.LineOfPos(p);
      *start = memo.LineStart(line);
      // A negative start means that there is no further line, so the last one ends with the text.
      const Pos next = memo.LineStart(line + 1);
      *end = next < 0 ? length : next;
      return;
    }
    case QAccessible::NoBoundary:
      *start = 0;
      *end = std::min(length, kMaxWholeText);
      return;
  }
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
  Unit(offset, type, start, end);
  return text(*start, *end);
}

// Finds the unit around the offset, then the unit around the position just before it. In "one
// two", offset 5 lies in [4, 7), so position 3 is looked up and "one " is returned.
QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
  int s = 0, e = 0;
  Unit(offset, type, &s, &e);
  // The first unit has nothing before it: the answer is an empty text at 0.
  if (s <= 0) {
    *start = *end = 0;
    return {};
  }
  Unit(s - 1, type, start, end);
  return text(*start, *end);
}

// The end of a unit is exclusive, so it is already a position in the next one. In "one two",
// offset 1 gives [0, 4), and the unit around 4 is "two".
QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
  int s = 0, e = 0;
  Unit(offset, type, &s, &e);
  if (e >= Text().TextLength()) {
    *start = *end = Text().TextLength();
    return {};
  }
  Unit(e, type, start, end);
  return text(*start, *end);
}

int MemoAccessible::characterCount() const { return Text().TextLength(); }

// The view answers in viewport coordinates and assistive tools expect screen ones, so the corner
// is mapped; offsetAtPoint maps the other way.
QRect MemoAccessible::characterRect(int offset) const {
  const QRect local = View()->CharacterRect(std::clamp<Pos>(offset, 0, Text().TextLength()));
  return QRect(View()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
  return View()->PositionAt(View()->viewport()->mapFromGlobal(point));
}

// Works by selecting the substring, so the previous selection is replaced.
void MemoAccessible::scrollToSubstring(int start_index, int end_index) {
  Text().SetSelection(start_index, end_index, true);
}

QString MemoAccessible::attributes(int offset, int* start_offset, int* end_offset) const {
  // One font and colour for the whole text.
  *start_offset = 0;
  *end_offset = Text().TextLength();
  (void)offset;
  return {};
}

// Deleting is replacing a range with nothing, and inserting is replacing an empty range, so both
// follow the rules of replaceText.
void MemoAccessible::deleteText(int start_offset, int end_offset) { replaceText(start_offset, end_offset, {}); }

void MemoAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void MemoAccessible::replaceText(int start_offset, int end_offset, const QString& text) {
  Memo& memo = Text();
  // Checked before the selection is touched, so a refused edit leaves the caret where it was.
  if (memo.ReadOnly()) return;
  memo.SetSelection(start_offset, end_offset, true);
  // ReplaceSel works on the selection, which is why the range is selected first. The text is
  // marked as modified only if the replacement reports success.
  if (memo.ReplaceSel(FromQString(text))) memo.SetModified(true);
}

}  // namespace penna::platform::qt
