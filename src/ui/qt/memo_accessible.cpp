// What a screen reader sees of an edit view, answered from the edit control piece by piece.
#include "ui/qt/memo_accessible.h"

#include <algorithm>

#include "ui/qt/memo_view.h"
#include "ui/qt/qt_convert.h"

namespace penna::platform::qt {

namespace {

using Pos = Memo::Pos;

// A whole-text request from an assistive tool is answered with at most this much.
constexpr Pos kMaxWholeText = 1 << 20;

// Looks at one byte. Bytes of a multi-byte UTF-8 sequence are all 0x80 or above and never match,
// so a word is not cut inside a character.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes between marks: a larger step keeps fewer marks but makes each lookup read further from the
// nearest one.
constexpr Pos kMarkStep = 1 << 16;
// A change larger than this drops the marks after it rather than counting what it took out.
constexpr Pos kMaxCountedChange = 1 << 20;

bool IsLead(unsigned char b) { return (b & 0xC0) != 0x80; }
// UTF-16 units of a byte: a sequence counts at its lead byte, a four-byte one as a surrogate pair.
int UnitsOfByte(unsigned char b) { return static_cast<int>(IsLead(b)) + static_cast<int>(b >= 0xF0); }

}  // namespace

// Counting byte by byte lets a sequence be split between spans, or between two calls, and still
// add up: "a", a two-byte letter and a four-byte emoji give 1 + 1 + 2 = 4, with continuation bytes
// adding 0.
std::int64_t Utf16Offsets::Units(Pos p, Pos n) const {
  std::int64_t units = 0;
  memo_.ForEachSpan(p, n, [&](const char* d, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) units += UnitsOfByte(static_cast<unsigned char>(d[i]));
    return true;
  });
  return units;
}

// Extends the marks until the last one reaches p or the end of the text, counting only the stretch
// after the previous mark. A text of 100000 bytes gets marks at 0, 65536 and 100000. A mark may
// fall inside a sequence; that character is then already counted in its units.
void Utf16Offsets::ExtendTo(Pos p) {
  if (marks_.empty()) marks_.push_back({0, 0});
  const Pos length = memo_.TextLength();
  while (marks_.back().pos < std::min(p, length)) {
    const Mark last = marks_.back();
    const Pos next = last.pos + std::min<Pos>(kMarkStep, length - last.pos);
    marks_.push_back({next, last.units + Units(last.pos, next - last.pos)});
  }
}

int Utf16Offsets::OffsetOf(Pos p) {
  if (!memo_.Utf8()) return std::clamp<Pos>(p, 0, memo_.TextLength());
  p = std::clamp<Pos>(p, 0, memo_.TextLength());
  ExtendTo(p);
  // The mark at 0 is never past p, so the search cannot return begin() and the step back is valid.
  // For p = 70000 it gives the mark at 65536, leaving 4464 bytes to count.
  const auto after = std::upper_bound(marks_.begin(), marks_.end(), p, [](Pos q, const Mark& m) { return q < m.pos; });
  const Mark& m = *(after - 1);
  return static_cast<int>(m.units + Units(m.pos, p - m.pos));
}

Pos Utf16Offsets::PosOf(int offset) {
  const Pos length = memo_.TextLength();
  if (!memo_.Utf8()) return std::clamp<Pos>(offset, 0, length);
  if (offset <= 0) return 0;
  if (marks_.empty()) marks_.push_back({0, 0});
  while (marks_.back().units <= offset && marks_.back().pos < length) ExtendTo(marks_.back().pos + 1);
  // Searches by units this time. The first mark has 0 units and offset is positive here, so a mark
  // at or before it always exists.
  const auto after =
      std::upper_bound(marks_.begin(), marks_.end(), std::int64_t{offset}, [](std::int64_t u, const Mark& m) { return u < m.units; });
  const Mark& m = *(after - 1);
  std::int64_t units = m.units;
  // Stands when the scan runs out of characters, so an offset at or past the end gives the text
  // length.
  Pos found = length;
  Pos q = m.pos;
  memo_.ForEachSpan(m.pos, length - m.pos, [&](const char* d, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i, ++q) {
      const auto b = static_cast<unsigned char>(d[i]);
      // Continuation bytes add no units and cannot start a character; this also skips the rest of
      // a sequence that the mark fell into.
      if (!IsLead(b)) continue;
      units += UnitsOfByte(b);
      // The first character whose units reach past offset holds it. With "a", an emoji and "b",
      // offsets 1 and 2 both give byte 1, the emoji's lead byte, and offset 3 gives byte 5.
      if (units > offset) {
        found = q;
        return false;
      }
    }
    return true;
  });
  return found;
}

// Has to run before the edit, since the removed bytes cannot be counted afterwards. With at most
// the mark at 0 there is nothing to move, so the count is skipped.
void Utf16Offsets::Changing(Pos pos, Pos removed) {
  removed_units_ = -1;
  if (marks_.size() > 1 && removed <= kMaxCountedChange) removed_units_ = Units(pos, removed);
}

void Utf16Offsets::Changed(Pos pos, Pos removed, Pos inserted) {
  if (marks_.size() <= 1) return;
  // Marks up to the change stand; those inside it go; those after it move by what it changed.
  auto first_after = std::upper_bound(marks_.begin(), marks_.end(), pos, [](Pos q, const Mark& m) { return q < m.pos; });
  // Without both counts the later marks cannot be corrected, so they are dropped and ExtendTo
  // counts them again when needed.
  if (removed_units_ < 0 || inserted > kMaxCountedChange) {
    marks_.erase(first_after, marks_.end());
    return;
  }
  // A mark exactly at the end of the removed range is kept, because the bytes before it include
  // the whole range. Replacing 10 bytes at 70000 with 4 moves a mark from 131072 to 131066.
  auto kept = std::lower_bound(first_after, marks_.end(), pos + removed, [](const Mark& m, Pos q) { return m.pos < q; });
  const Pos moved = inserted - removed;
  const std::int64_t units = Units(pos, inserted) - removed_units_;
  for (auto it = kept; it != marks_.end(); ++it) {
    it->pos += moved;
    it->units += units;
  }
  // Erased only after the loop, as erasing would invalidate kept.
  marks_.erase(first_after, kept);
  removed_units_ = -1;
}


MemoAccessible::MemoAccessible(MemoView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

// Returning null for other objects leaves them to Qt's other factories.
QAccessibleInterface* MemoAccessible::Factory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<MemoView*>(object)) return new MemoAccessible(view);
  return nullptr;
}

// The cast holds because the constructor accepts nothing but a MemoView.
MemoView* MemoAccessible::View() const { return static_cast<MemoView*>(widget()); }
Memo& MemoAccessible::Text() const { return View()->memo(); }
Utf16Offsets& MemoAccessible::Offsets() const { return View()->Offsets(); }
int MemoAccessible::ToOffset(Pos p) const { return Offsets().OffsetOf(p); }
Pos MemoAccessible::ToPos(int offset) const { return Offsets().PosOf(offset); }

// Each interface is a separate base at its own address, so the pointer must be cast to that base
// before it becomes a void*; a plain this would point at the wrong part of the object.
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
  if (t == QAccessible::Value) return Range(0, std::min(Text().TextLength(), kMaxWholeText), nullptr, nullptr);
  return QAccessibleWidget::text(t);
}

void MemoAccessible::selection(int selection_index, int* start_offset, int* end_offset) const {
  *start_offset = *end_offset = 0;
  if (selection_index != 0 || Text().SelLength() == 0) return;
  *start_offset = ToOffset(Text().SelStart());
  *end_offset = ToOffset(Text().SelStart() + Text().SelLength());
}

int MemoAccessible::selectionCount() const { return Text().SelLength() > 0 ? 1 : 0; }

// There is only one selection, so adding one replaces it.
void MemoAccessible::addSelection(int start_offset, int end_offset) { setSelection(0, start_offset, end_offset); }

void MemoAccessible::removeSelection(int selection_index) {
  if (selection_index == 0) Text().SetSelStart(Text().Caret());
}

void MemoAccessible::setSelection(int selection_index, int start_offset, int end_offset) {
  if (selection_index == 0) Text().SetSelection(ToPos(start_offset), ToPos(end_offset), true);
}

int MemoAccessible::cursorPosition() const { return ToOffset(Text().Caret()); }

void MemoAccessible::setCursorPosition(int position) {
  const Pos p = ToPos(position);
  Text().SetSelection(p, p, true);
}

// Takes byte positions and reports the matching UTF-16 offsets; either pointer may be null when
// the caller does not need it.
QString MemoAccessible::Range(Pos start, Pos end, int* start_offset, int* end_offset) const {
  if (start_offset) *start_offset = ToOffset(start);
  if (end_offset) *end_offset = ToOffset(end);
  return TextToQString(Text().Store().Substr(start, end - start), Text().Utf8());
}

// A negative end means the end of the text, and an end before the start gives an empty range.
QString MemoAccessible::text(int start_offset, int end_offset) const {
  const Pos start = ToPos(std::max(0, start_offset));
  const Pos end = end_offset < 0 ? Text().TextLength() : std::max(start, ToPos(end_offset));
  return Range(start, end, nullptr, nullptr);
}

// Gives half-open byte ranges, so the end of one unit is where textAfterOffset looks for the next.
// In a UTF-8 text the position should be the start of a character, as ToPos returns.
void MemoAccessible::Unit(Pos offset_pos, QAccessible::TextBoundaryType type, Pos* start, Pos* end) const {
  const Memo& memo = Text();
  const Pos length = memo.TextLength();
  const Pos p = std::clamp<Pos>(offset_pos, 0, length);
  switch (type) {
    case QAccessible::CharBoundary: {
      // A whole sequence of a UTF-8 text, one byte of a Windows-1252 one.
      Pos e = std::min(p + 1, length);
      if (memo.Utf8())
        while (e < length && !IsLead(static_cast<unsigned char>(memo.CharAt(e)))) ++e;
      *start = p;
      *end = e;
      return;
    }
    case QAccessible::WordBoundary: {
      // A word and the blanks after it, found by reading outwards from the offset only.
      Pos b = p;
      while (b > 0 && !IsBlank(memo.CharAt(b - 1))) --b;
      // In "ab cd", position 1 gives [0, 3): the word, then its blank. The blanks stop at a
      // carriage return, so a line break is not joined to the word before it.
      Pos e = p;
      while (e < length && !IsBlank(memo.CharAt(e))) ++e;
      while (e < length && IsBlank(memo.CharAt(e)) && memo.CharAt(e) != '\r') ++e;
      *start = b;
      *end = e;
      return;
    }
    // Sentences and paragraphs are answered as lines, which avoids searching the text for their
    // ends.
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary: {
      const Pos line = memo.LineOfPos(p);
      *start = memo.LineStart(line);
      // A negative start means there is no next line, so the last line runs to the end of the
      // text; other lines include their line break.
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
  Pos s = 0, e = 0;
  Unit(ToPos(offset), type, &s, &e);
  return Range(s, e, start, end);
}

// Finds the unit at offset, then the one holding the character just before it. For words in "ab
// cd", offset 3 gives [3, 5), and stepping back to position 2 gives [0, 3).
QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
  Pos s = 0, e = 0;
  Unit(ToPos(offset), type, &s, &e);
  if (s <= 0) {
    *start = *end = 0;
    return {};
  }
  // The unit that ends where this one starts: step back over one whole character first.
  Pos before = s - 1;
  if (Text().Utf8())
    while (before > 0 && !IsLead(static_cast<unsigned char>(Text().CharAt(before)))) --before;
  Unit(before, type, &s, &e);
  return Range(s, e, start, end);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
  Pos s = 0, e = 0;
  Unit(ToPos(offset), type, &s, &e);
  // Nothing follows the last unit, so both offsets are set to the character count.
  if (e >= Text().TextLength()) {
    *start = *end = ToOffset(Text().TextLength());
    return {};
  }
  Unit(e, type, &s, &e);
  return Range(s, e, start, end);
}

// The first call on a UTF-8 text counts all of it; later calls use the marks.
int MemoAccessible::characterCount() const { return ToOffset(Text().TextLength()); }

// The view answers in viewport coordinates while Qt's accessibility interface expects screen ones;
// offsetAtPoint maps the other way.
QRect MemoAccessible::characterRect(int offset) const {
  const QRect local = View()->CharacterRect(ToPos(offset));
  return QRect(View()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
  return ToOffset(View()->PositionAt(View()->viewport()->mapFromGlobal(point)));
}

// Works by selecting the range, so it replaces the current selection.
void MemoAccessible::scrollToSubstring(int start_index, int end_index) {
  Text().SetSelection(ToPos(start_index), ToPos(end_index), true);
}

QString MemoAccessible::attributes(int offset, int* start_offset, int* end_offset) const {
  // One font and colour for the whole text.
  *start_offset = 0;
  *end_offset = characterCount();
  (void)offset;
  return {};
}

// Deleting and inserting both go through replaceText, which keeps the read-only check and the
// character conversion in one place.
void MemoAccessible::deleteText(int start_offset, int end_offset) { replaceText(start_offset, end_offset, {}); }

void MemoAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void MemoAccessible::replaceText(int start_offset, int end_offset, const QString& text) {
  Memo& memo = Text();
  if (memo.ReadOnly()) return;
  // The range is selected first because ReplaceSel acts on the selection; the text is marked
  // modified only when that call reports success.
  memo.SetSelection(ToPos(start_offset), ToPos(end_offset), true);
  // As a paste: the text's character set, line breaks as CR LF; what it cannot hold is left out.
  if (memo.ReplaceSel(FromPlatformText(FromQString(text), memo.TextCharset()).bytes)) memo.SetModified(true);
}

}  // namespace penna::platform::qt
