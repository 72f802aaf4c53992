// The edit control's caret moves: by character, word, display line and page, and word selection.
#include <algorithm>

#include "memo/memo.h"

namespace penna::platform {

namespace {

// CR and LF are not blank here, so the word loops below need break tests of their own.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// PositionAtX takes this as its right limit too, so a goal x beyond a wrapped line still lands on
// that line and not on the next.
Memo::Pos Memo::CaretEnd(Pos line) const {
  const Pos start = LineStart(line);
  const Pos end = LineEnd(line);
  // A wrap point belongs to the next line, so the caret stops in front of the last character.
  if (line < text_.StartCount() && text_.StartIsSoft(line + 1) && end > start) return std::max(start, PrevCharStart(end));
  return end;
}

// One code point back, with no regard for marks or line breaks: unlike PrevCharStart it has no CR
// LF test and may stop between the two bytes.
Memo::Pos Memo::PrevCodeStart(Pos p) const {
  if (p <= 0) return 0;
  if (!utf8_) return p - 1;
  char32_t code = 0;
  return static_cast<Pos>(
      platform::PrevCodeStart([this](std::size_t i) { return text_.At(static_cast<Pos>(i)); }, static_cast<std::size_t>(p), code));
}

Memo::Pos Memo::NextCharStart(Pos p) const {
  const Pos length = TextLength();
  if (p >= length) return length;
  if (text_.IsBreakAt(p)) return p + 2;
  if (!utf8_) return p + 1;
  // A character and the marks drawn on it are one.
  Pos next = p + 1;
  text_.ForEachCharWithMarks(p, 1, true, [&](MemoText::Pos at, const WalkedChar& c) {
    next = static_cast<Pos>(at + c.Bytes());
    return false;
  });
  return next;
}

Memo::Pos Memo::PrevCharStart(Pos p) const {
  if (p <= 0) return 0;
  if (p >= 2 && text_.IsBreakAt(p - 2)) return p - 2;
  // In UTF-8 a byte below 0x80 is a whole character and no mark, so the search backwards can be
  // skipped.
  if (!utf8_ || static_cast<unsigned char>(text_.At(p - 1)) < 0x80) return p - 1;
  // Back over marks to the character they are drawn on, but not onto a line break: marks at the
  // start of a line stand alone.
  const Pos floor = LineStart(LineOfPos(p - 1));
  return static_cast<Pos>(platform::PrevCharStart([this](std::size_t i) { return text_.At(static_cast<Pos>(i)); },
                                                  static_cast<std::size_t>(floor), static_cast<std::size_t>(p), true));
}

// Skips the rest of the word, then the blanks after it: in "ab  cd" 0 goes to 4. A CR LF ends both
// loops and is crossed only by a move that starts right in front of it.
Memo::Pos Memo::WordRight(Pos p) const {
  const Pos length = TextLength();
  if (p >= length) return length;
  if (text_.IsBreakAt(p)) return p + 2;
  MemoText::Cursor c(text_, p);
  while (c.Position() < length && !IsBlank(c.Get()) && !(c.Get() == '\r' && text_.IsBreakAt(c.Position()))) c.Next();
  while (c.Position() < length && IsBlank(c.Get())) c.Next();
  return static_cast<Pos>(c.Position());
}

// Blanks first, then the word before them, so "ab  cd" goes from 6 to 4 and then to 0. Blanks that
// indent a line lead to the line's start, where at_break holds the second loop.
Memo::Pos Memo::WordLeft(Pos p) const {
  if (p <= 0) return 0;
  if (p >= 2 && text_.IsBreakAt(p - 2)) return p - 2;
  MemoText::Cursor c(text_, p);
  auto at_break = [&] { return c.GetPrev() == '\n' && c.Position() >= 2 && text_.IsBreakAt(c.Position() - 2); };
  while (c.Position() > 0 && IsBlank(c.GetPrev())) c.Prev();
  while (c.Position() > 0 && !IsBlank(c.GetPrev()) && !at_break()) c.Prev();
  return static_cast<Pos>(c.Position());
}

void Memo::SelectWordAt(Pos p) {
  const Pos length = TextLength();
  p = std::clamp(p, 0, length);
  Pos probe = p;
  if (probe == length || text_.IsBreakAt(probe)) {
    // A break or the text's edge on both sides means an empty line: there is no byte to probe, so
    // only the caret is placed.
    if (probe == 0 || (probe >= 2 && text_.IsBreakAt(probe - 2))) {
      SetSelection(p, p, true);
      return;
    }
    // This may land inside a multibyte character; its bytes all count as non-blank, so the left
    // walk still reaches its first byte.
    --probe;  // the end of a line: the word before it
  }
  // The run selected is of the probe's own kind: in "ab  cd" position 3 selects the blanks [2, 4),
  // and 6 probes 5 and selects [4, 6).
  const bool blank = IsBlank(text_.At(probe));
  MemoText::Cursor left(text_, probe);
  while (left.Position() > 0 && IsBlank(left.GetPrev()) == blank && left.GetPrev() != '\n') left.Prev();
  MemoText::Cursor right(text_, probe);
  while (right.Position() < length && IsBlank(right.Get()) == blank &&
         !(right.Get() == '\r' && text_.IsBreakAt(right.Position())))
    right.Next();
  SetSelection(static_cast<Pos>(left.Position()), static_cast<Pos>(right.Position()), true);
}

void Memo::MoveCaret(MemoMove move, bool extend) {
  const Pos length = TextLength();
  Pos to = caret_;
  bool vertical = false;
  switch (move) {
    case MemoMove::CharLeft:
      // Without extend, a selection collapses to its near edge instead of the caret moving a
      // character.
      if (!extend && SelLength() > 0) {
        to = SelStart();
      } else if (caret_ > 0) {
        to = PrevCharStart(caret_);
      }
      break;
    case MemoMove::CharRight:
      if (!extend && SelLength() > 0) {
        to = SelStart() + SelLength();
      } else if (caret_ < length) {
        to = NextCharStart(caret_);
      }
      break;
    case MemoMove::WordLeft: to = WordLeft(caret_); break;
    case MemoMove::WordRight: to = WordRight(caret_); break;
    case MemoMove::LineUp:
    case MemoMove::LineDown:
    case MemoMove::PageUp:
    case MemoMove::PageDown: {
      vertical = true;
      // Negative means no goal yet. The first vertical move measures it and later ones reuse it,
      // so crossing a short line does not lose the column.
      if (goal_x_ < 0) goal_x_ = XOfPosition(caret_);
      const Pos line = LineOfPos(caret_);
      const Pos step = move == MemoMove::LineUp || move == MemoMove::LineDown ? 1 : page_lines_;
      const bool up = move == MemoMove::LineUp || move == MemoMove::PageUp;
      const std::int64_t target = std::clamp<std::int64_t>(std::int64_t{line} + (up ? -step : step), 0,
                                                           ViewLineCount() - 1);
      if (target != line) to = PositionAtX(static_cast<Pos>(target), goal_x_);
      else if (move == MemoMove::PageUp) to = 0;
      else if (move == MemoMove::PageDown) to = length;
      break;
    }
    case MemoMove::LineHome: to = LineStart(LineOfPos(caret_)); break;
    case MemoMove::LineEnd: to = CaretEnd(LineOfPos(caret_)); break;
    case MemoMove::TextHome: to = 0; break;
    case MemoMove::TextEnd: to = length; break;
  }
  // Read before Select and written back after it, so the goal survives whatever Select does to
  // goal_x_; a move that is not vertical clears it.
  const std::int64_t goal = goal_x_;
  Select(extend ? anchor_ : to, to, true);
  goal_x_ = vertical ? goal : -1;
}

}  // namespace penna::platform
