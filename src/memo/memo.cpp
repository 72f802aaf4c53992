// The multi-line edit control: the contract operations, typing, undo, modes and loading.
#include "memo/memo.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "ui/clipboard.h"
#include "platform/os/file_system.h"
#include "util/chars.h"

namespace penna::platform {

Memo::Memo(std::string name) : Control(std::move(name)) { ApplyWrap(); }
Memo::~Memo() {
  SettleSelection();
  const std::vector<MemoObserver*> observers = observers_;
  for (MemoObserver* o : observers) o->MemoDestroyed();
}

// ---- text and lines

std::string Memo::Text() const { return text_.Substr(0, text_.Length()); }

void Memo::ForEachTextChunk(const std::function<void(std::string_view)>& chunk) const {
  // Blocks are gathered into one reused buffer, so a writer makes few large writes.
  std::string buffer;
  buffer.reserve(std::min<std::size_t>(1 << 20, static_cast<std::size_t>(text_.Length())));
  text_.ForEachSpan(0, text_.Length(), [&](const char* d, std::size_t n) {
    while (n > 0) {
      const std::size_t k = std::min(n, buffer.capacity() - buffer.size());
      buffer.append(d, k);
      d += k;
      n -= k;
      if (buffer.size() == buffer.capacity()) {
        chunk(buffer);
        buffer.clear();
      }
    }
    return true;
  });
  if (!buffer.empty()) chunk(buffer);
}

void Memo::ForEachFileChunk(const std::function<void(std::string_view)>& chunk) const {
  if (line_breaks_ == LineBreakStyle::CrLf) {
    ForEachTextChunk(chunk);  // the control's own bytes
    return;
  }
  // The writer gathers what it turns, so the blocks go to it as they lie, without a copy first.
  const auto put_all = [this](LineBreakWriter& writer) {
    text_.ForEachSpan(0, text_.Length(), [&writer](const char* d, std::size_t n) {
      writer.Put(std::string_view(d, n));
      return true;
    });
  };
  // A large text is turned beside the writing (the text does not change meanwhile: the caller
  // waits for its sink).
  constexpr Pos kTurnedBeside = 8 << 20;
  if (text_.Length() >= kTurnedBeside) {
    TurnBreaksBeside(line_breaks_, put_all, chunk);
    return;
  }
  LineBreakWriter writer(line_breaks_, chunk);
  put_all(writer);
  writer.Finish();
}

Memo::Pos Memo::LineCount() const {
  const auto length = text_.Length();
  if (length == 0) return 0;
  const auto starts = text_.StartCount();
  const bool empty_last = starts > 0 && text_.StartAt(starts) == length;
  return static_cast<Pos>(starts + 1 - (empty_last ? 1 : 0));
}

Memo::Pos Memo::LineStart(Pos i) const {
  if (i < 0 || i > text_.StartCount()) return -1;
  return i == 0 ? 0 : static_cast<Pos>(text_.StartAt(i));
}

Memo::Pos Memo::LineEnd(Pos i) const {
  if (i < 0 || i > text_.StartCount()) return -1;
  if (i == text_.StartCount()) return TextLength();
  const auto next = text_.StartAt(i + 1);
  return static_cast<Pos>(text_.StartIsSoft(i + 1) ? next : next - 2);
}

std::string Memo::Line(Pos i) const {
  const Pos start = LineStart(i);
  if (start < 0) return {};
  return text_.Substr(start, LineEnd(i) - start);
}

Memo::Pos Memo::LineLength(Pos i) const {
  const Pos start = LineStart(i);
  return start < 0 ? 0 : LineEnd(i) - start;
}

Memo::Pos Memo::LineOfPos(Pos p) const { return static_cast<Pos>(text_.StartsUpTo(std::clamp(p, 0, TextLength()))); }

Memo::Pos Memo::UnwrappedLineOfPos(Pos p) const {
  const Pos line = LineOfPos(p);
  if (!word_wrap_) return line;
  Pos hard = 0;
  for (Pos k = 1; k <= line; ++k)
    if (!text_.StartIsSoft(k)) ++hard;
  return hard;
}

Memo::Pos Memo::UnwrappedLineStart(Pos i, bool empty_last_line) const {
  const auto length = text_.Length();
  const auto starts = static_cast<Pos>(text_.StartCount());
  auto is_empty_last = [&](Pos k) { return !empty_last_line && text_.StartAt(k) == length; };
  if (!word_wrap_) {  // every start is a break's
    Pos k = std::clamp<Pos>(i, 0, starts);
    if (k > 0 && is_empty_last(k)) --k;
    return k == 0 ? 0 : static_cast<Pos>(text_.StartAt(k));
  }
  Pos found = 0;
  Pos line = 0;
  for (Pos k = 1; k <= starts && line < i; ++k) {
    if (text_.StartIsSoft(k)) continue;
    if (is_empty_last(k)) break;
    found = static_cast<Pos>(text_.StartAt(k));
    ++line;
  }
  return found;
}

Memo::Pos Memo::NextLineStart() const {
  const Pos line = CaretLine();
  const Pos next = LineStart(line + 1);
  return line < LineCount() && next >= 0 ? next : TextLength();
}

void Memo::SelectCaretLine() {
  SetSelStart(CaretLineStart());
  SetSelLength(NextLineStart() - SelStart());
}

// ---- selection

void Memo::Select(Pos anchor, Pos caret, bool scroll) {
  const Pos length = TextLength();
  // In a UTF-8 text neither end stops inside a character's bytes.
  const Pos new_anchor = SnapToChar(std::clamp(anchor, 0, length));
  const Pos new_caret = SnapToChar(std::clamp(caret, 0, length));
  if (new_anchor == new_caret) SettleSelection();
  anchor_ = new_anchor;
  caret_ = new_caret;
  if (undo_.valid) undo_.kind = UndoKind::Other;  // a new run of typing starts here
  NotifySelection(scroll);
}

Memo::Pos Memo::SnapToChar(Pos p) const {
  if (!utf8_ || p <= 0 || p >= TextLength()) return p;
  Pos q = p;
  while (q > 0 && p - q < 3 && IsUtf8Continuation(static_cast<unsigned char>(text_.At(q)))) --q;
  return q < p && NextCharStart(q) > p ? q : p;
}

Memo::Pos Memo::CharColumn(Pos p) const {
  const Pos start = LineStart(LineOfPos(p));
  if (!utf8_ || start < 0) return p - std::max<Pos>(start, 0);
  if (column_cache_.edits == edits_ && column_cache_.start == start && column_cache_.pos == p)
    return column_cache_.column;
  Pos count = 0;
  char32_t code = 0;
  int need = 0;  // continuation bytes still to come
  ForEachSpan(start, p - start, [&](const char* d, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
      if (need == 0) {
        const std::size_t from = i;
        while (i + 16 <= n && !HasHighByte(d + i, 16)) i += 16;
        while (i < n && static_cast<unsigned char>(d[i]) < 0x80) ++i;
        count += static_cast<Pos>(i - from);
        if (i == n) break;
        const auto lead = static_cast<unsigned char>(d[i++]);
        const int length = Utf8SequenceLength(lead);
        if (length == 1) {
          ++count;
          continue;
        }
        need = length - 1;
        code = lead & (0x7Fu >> length);
      } else {
        code = (code << 6) | (static_cast<unsigned char>(d[i++]) & 0x3Fu);
        if (--need == 0 && !IsZeroWidth(code)) ++count;
      }
    }
    return true;
  });
  column_cache_ = {edits_, start, p, count};
  return count;
}

void Memo::SetSelStart(Pos p) {
  goal_x_ = -1;
  Select(p, p, false);
}

void Memo::SetSelLength(Pos n) {
  const Pos start = SelStart();
  const Pos end = n <= 0 ? start : static_cast<Pos>(std::min<std::int64_t>(std::int64_t{start} + n, TextLength()));
  goal_x_ = -1;
  Select(start, end, true);
}

void Memo::SetSelection(Pos anchor, Pos caret, bool scroll_to_caret) {
  goal_x_ = -1;
  Select(anchor, caret, scroll_to_caret);
}

std::string Memo::SelText() const { return text_.Substr(SelStart(), SelLength()); }

// ---- changes

template <class Edit>
void Memo::Change(Pos p, Pos n, Pos m, Edit&& edit) {
  SettleSelection();
  if (!Updating())
    for (MemoObserver* o : observers_) o->MemoTextChanging(p, n);
  const bool was_utf8 = utf8_;
  edit();
  CheckUtf8After(p, m);
  modified_ = true;
  // The characters the text is read in changed: every line is measured anew.
  if (utf8_ != was_utf8) ApplyWrap();
  ++edits_;
  NotifyTextChanged(p, n, m);
  if (utf8_ != was_utf8) NotifyDisplay();
}

void Memo::Change(Pos p, Pos n, std::string_view s) {
  Change(p, n, static_cast<Pos>(s.size()), [&] { text_.Replace(p, n, s); });
}

void Memo::UndoableChange(Pos p, Pos n, std::string_view s, UndoKind kind) {
  const Pos m = static_cast<Pos>(s.size());
  Change(p, n, m, [&] {
    // The store hands over the removed bytes (whole blocks without a copy); the record changes
    // only after that, so a failure leaves the old record whole.
    MemoText::Cut removed = text_.Take(p, n, s);
    undo_.valid = true;
    undo_.pos = p;
    undo_.removed = std::move(removed);
    undo_.inserted = m;
    undo_.kind = kind;
  });
}

bool Memo::ReplaceSel(std::string_view s) {
  const Pos start = SelStart();
  const Pos n = SelLength();
  if (!Fits(start, n, s)) return false;
  undo_ = UndoRecord{};
  Change(start, n, s);
  const Pos end = start + static_cast<Pos>(s.size());
  goal_x_ = -1;
  Select(end, end, true);
  return true;
}

void Memo::ClearSelection() {
  if (read_only_ || SelLength() == 0) return;
  const Pos start = SelStart();
  UndoableChange(start, SelLength(), {}, UndoKind::Other);
  goal_x_ = -1;
  Select(start, start, true);
}

Charset Memo::TextCharset() const { return utf8_ ? Charset::Utf8 : Charset::Windows1252; }

namespace {

// Runs a clipboard command; running out of memory on the way is said in the command's words.
template <class F>
auto SayingWhatFailed(const char* failure, F&& command) {
  try {
    return command();
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(failure);
  } catch (const std::length_error&) {
    throw std::runtime_error(failure);
  }
}

constexpr const char* kCopyFailed = "Not enough memory to copy the selection.";

}  // namespace

void Memo::CopyToClipboard() {
  SayingWhatFailed(kCopyFailed, [this] {
    if (SelLength() > 0) TheClipboard().Put(SelText(), TextCharset());
  });
}

void Memo::CutToClipboard() {
  if (SelLength() == 0) return;
  SayingWhatFailed("Not enough memory to cut the selection.", [this] {
    TheClipboard().Put(SelText(), TextCharset());
    ClearSelection();
  });
}


// Before the offered selection goes (the text changes or the selection empties): a selection of
// a size a paste takes at once stays there as text, a larger one is withdrawn.
void Memo::SettleSelection() {
  if (!selection_source_) return;
  constexpr Pos kKeptSelection = 1 << 20;
  Clipboard& clipboard = TheClipboard();
  try {
    if (clipboard.Offers(selection_source_, TextCharset()))
      clipboard.Put(SelLength() <= kKeptSelection ? SelText() : std::string(), TextCharset(), Clipboard::Mode::Selection);
  } catch (const std::bad_alloc&) {
    // Out of memory the selection is only withdrawn: the edit that ends it goes on.
  } catch (const std::length_error&) {
  }
  selection_source_.reset();
}

void Memo::PasteFromClipboard() {
  SayingWhatFailed("Not enough memory to paste the text of the clipboard.", [this] { return PasteFrom(false); });
}

bool Memo::PastePrimarySelectionAt(Pos p) {
  if (read_only_ || !TheClipboard().Has(Clipboard::Mode::Selection)) return false;
  return SayingWhatFailed("Not enough memory to paste the selected text.", [&] {
    // Our own selection, however large, is taken before the click moves the caret and ends it.
    if (selection_source_ && TheClipboard().Offers(selection_source_, TextCharset())) {
      const std::string own = SelText();
      SetSelStart(p);
      return PasteText(own);
    }
    SetSelStart(p);
    return PasteFrom(true);
  });
}

bool Memo::PasteFrom(bool primary) {
  if (read_only_) return false;
  const Clipboard& clipboard = TheClipboard();
  const auto mode = primary ? Clipboard::Mode::Selection : Clipboard::Mode::Clipboard;
  if (!clipboard.Has(mode)) return false;
  // Text from other programs comes with LF breaks and in any character; this control's breaks are CR LF.
  const ConvertedText text = clipboard.Take(TextCharset(), mode);
  const bool pasted = PasteText(text.bytes);
  if (text.dropped > 0 && OnPasteDropped) OnPasteDropped(text.dropped);
  return pasted;
}

bool Memo::PasteText(std::string_view text) {
  if (read_only_ || text.empty() || !Fits(SelStart(), SelLength(), text)) return false;
  const Pos start = SelStart();
  UndoableChange(start, SelLength(), text, UndoKind::Other);
  const Pos end = start + static_cast<Pos>(text.size());
  goal_x_ = -1;
  Select(end, end, true);
  return true;
}

void Memo::SelectAll() {
  goal_x_ = -1;
  Select(0, TextLength(), false);
}

void Memo::Undo() {
  if (!undo_.valid) return;
  const Pos pos = undo_.pos;
  const Pos restored = undo_.removed.Size();
  // Only a text of limited capacity needs the record's bytes (for the line breaks they hold), and
  // its record is small; a large one is never copied for the check.
  if (capacity_ < kMaxCapacity ? !Fits(pos, undo_.inserted, undo_.removed.Text())
                               : text_.Length() - undo_.inserted + restored > kMaxCapacity)
    return;
  const Pos taken = undo_.inserted;
  // The record turns into its own reverse, so a second Undo redoes the change; it is left whole
  // when taking out what the change put in fails.
  Change(pos, taken, restored, [&] {
    MemoText::Cut reverse = text_.Take(pos, taken);
    text_.Put(pos, std::move(undo_.removed));
    undo_.removed = std::move(reverse);
  });
  undo_.inserted = restored;
  undo_.kind = UndoKind::Other;
  goal_x_ = -1;
  Select(pos, pos + restored, true);
}

// ---- typing

bool Memo::TypeText(std::string_view s) {
  if (read_only_) return false;
  const Pos start = SelStart();
  const Pos n = SelLength();
  if (!Fits(start, n, s)) return false;
  const bool extends = undo_.valid && undo_.kind == UndoKind::Typing && n == 0 && caret_ == undo_.pos + undo_.inserted;
  if (extends) {
    undo_.inserted += static_cast<Pos>(s.size());
    Change(start, n, s);
  } else {
    UndoableChange(start, n, s, UndoKind::Typing);
  }
  Pos end = start + static_cast<Pos>(s.size());
  // A byte typed into a Windows-1252 text may complete a UTF-8 sequence, which makes the text
  // UTF-8: the caret then goes after that character, not into it.
  if (const Pos lead = SnapToChar(end); lead < end) end = NextCharStart(lead);
  goal_x_ = -1;
  anchor_ = caret_ = end;
  NotifySelection(true);
  return true;
}

bool Memo::TypeChar(char c) {
  if (OnKeyPress) OnKeyPress(Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return TypeText(std::string_view(&c, 1));
}

bool Memo::TypeCharacter(char32_t code) {
  std::string bytes;
  if (utf8_) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    AppendUtf8(bytes, code);
  } else {
    const int byte = UnicodeToCp1252(code);
    if (byte < 0) return false;
    bytes = static_cast<char>(byte);
  }
  if (read_only_ || !Fits(SelStart(), SelLength(), bytes)) return false;
  if (OnKeyPress) OnKeyPress(code);
  return TypeText(bytes);
}
bool Memo::TypeEnter() { return TypeText("\r\n"); }
bool Memo::TypeTab() { return TypeText("\t"); }

bool Memo::TypeBackspace() {
  if (read_only_) return false;
  if (SelLength() > 0) {
    ClearSelection();
    return true;
  }
  if (caret_ == 0) return false;
  // One code point at a time, so a mark typed after its character can be taken back alone.
  const Pos k = caret_ >= 2 && text_.IsBreakAt(caret_ - 2) ? 2 : caret_ - PrevCodeStart(caret_);
  const Pos p = caret_ - k;
  if (undo_.valid && undo_.kind == UndoKind::Typing && caret_ == undo_.pos + undo_.inserted && undo_.inserted >= k) {
    undo_.inserted -= k;  // takes back what this run typed
    Change(p, k, {});
    if (undo_.inserted == 0 && undo_.removed.Empty()) undo_ = UndoRecord{};
  } else if (undo_.valid && undo_.kind == UndoKind::Backspace && caret_ == undo_.pos) {
    undo_.removed.Prepend(text_.Substr(p, k));
    undo_.pos = p;
    Change(p, k, {});
  } else {
    UndoableChange(p, k, {}, UndoKind::Backspace);
  }
  const UndoKind kind = undo_.kind;
  goal_x_ = -1;
  Select(p, p, true);
  if (undo_.valid) undo_.kind = kind;
  return true;
}

bool Memo::TypeDelete() {
  if (read_only_) return false;
  if (SelLength() > 0) {
    ClearSelection();
    return true;
  }
  if (caret_ >= TextLength()) return false;
  const Pos k = NextCharStart(caret_) - caret_;
  if (undo_.valid && undo_.kind == UndoKind::Delete && caret_ == undo_.pos) {
    undo_.removed.Append(text_.Substr(caret_, k));
    Change(caret_, k, {});
  } else {
    UndoableChange(caret_, k, {}, UndoKind::Delete);
  }
  goal_x_ = -1;
  Select(caret_, caret_, true);
  if (undo_.valid) undo_.kind = UndoKind::Delete;
  return true;
}

// ---- modes and display settings

void Memo::NotifyDisplay() {
  if (Updating()) {
    batch_.display = true;
    return;
  }
  for (MemoObserver* o : observers_) o->MemoDisplayChanged();
  NotifyChanged();
}

void Memo::NotifyTextChanged(Pos p, Pos removed, Pos inserted) {
  if (!Updating()) {
    for (MemoObserver* o : observers_) o->MemoTextChanged(p, removed, inserted);
    return;
  }
  const Pos length = TextLength();
  const Pos after = length - p - inserted;  // bytes after the change, the same before and after it
  if (!batch_.text) {
    batch_.text = true;
    batch_.old_length = length - inserted + removed;
    batch_.prefix = p;
    batch_.suffix = after;
  } else {
    batch_.prefix = std::min(batch_.prefix, p);
    batch_.suffix = std::min(batch_.suffix, after);
  }
}

void Memo::NotifySelection(bool scroll) {
  // Inside a batch the selection is offered once, as it stands when the batch closes.
  if (Updating()) {
    batch_.selection = true;
    batch_.scroll = batch_.scroll || scroll;
    return;
  }
  if (SelLength() > 0) {
    if (!selection_source_)
      selection_source_ = std::make_shared<const Clipboard::SelectionSource>([this] { return SelText(); });
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.Offers(selection_source_, TextCharset())) clipboard.OfferSelection(selection_source_, TextCharset());
  }
  for (MemoObserver* o : observers_) o->MemoSelectionChanged(scroll);
}

void Memo::EndUpdate() {
  if (batch_.depth == 0 || --batch_.depth > 0) return;
  const Batch done = std::exchange(batch_, Batch{});
  if (done.text) {
    // Every change left the first prefix and the last suffix bytes alone, so they never overlap.
    const Pos kept = done.prefix + done.suffix;
    for (MemoObserver* o : observers_) o->MemoTextChanged(done.prefix, done.old_length - kept, TextLength() - kept);
  }
  if (done.display) NotifyDisplay();
  if (done.selection) NotifySelection(done.scroll);
}

void Memo::SetReadOnly(bool on) {
  if (read_only_ == on) return;
  read_only_ = on;
  NotifyDisplay();
}

void Memo::ApplyWrap() { text_.SetWrap(word_wrap_, view_width_, metrics_, utf8_); }

void Memo::SetWordWrap(bool on) {
  if (word_wrap_ == on) return;
  word_wrap_ = on;
  ApplyWrap();
  NotifyDisplay();
}

void Memo::SetScrollBars(MemoScrollBars bars) {
  if (scroll_bars_ == bars) return;
  scroll_bars_ = bars;
  NotifyDisplay();
}

void Memo::SetFont(const platform::Font& font) {
  if (font_ == font) return;
  font_ = font;
  NotifyDisplay();
}

void Memo::SetColor(platform::Color color) {
  if (color_ == color) return;
  color_ = color;
  NotifyDisplay();
}

void Memo::SetMetrics(const MemoMetrics& metrics) {
  if (metrics_ == metrics) return;
  metrics_ = metrics;
  ApplyWrap();  // the store measures with them, wrapping or not
  NotifyDisplay();
}

void Memo::SetViewWidth(int pixels) {
  if (view_width_ == pixels) return;
  view_width_ = pixels;
  if (word_wrap_) {
    ApplyWrap();
    NotifyDisplay();
  }
}

// ---- capacity

namespace {

// CR LF pairs in s.
std::int64_t PairsIn(std::string_view s) {
  std::int64_t pairs = 0;
  for (std::size_t i = s.find('\r'); i != std::string_view::npos && i + 1 < s.size(); i = s.find('\r', i + 1))
    if (s[i + 1] == '\n') ++pairs;
  return pairs;
}

}  // namespace

std::int64_t Memo::FileLength() const {
  const std::int64_t length = text_.Length();
  if (line_breaks_ == LineBreakStyle::CrLf) return length;
  std::int64_t pairs = 0;
  char prev = 0;
  text_.ForEachSpan(0, length, [&](const char* d, std::size_t n) {
    if (prev == '\r' && d[0] == '\n') ++pairs;
    pairs += PairsIn(std::string_view(d, n));
    prev = d[n - 1];
    return true;
  });
  return length - pairs;
}

bool Memo::Fits(Pos p, Pos n, std::string_view s) const {
  const std::int64_t length = text_.Length();
  const std::int64_t after = length - n + static_cast<std::int64_t>(s.size());
  if (after > kMaxCapacity) return false;
  if (capacity_ >= kMaxCapacity) return true;  // a file's bytes never outnumber the positions
  if (line_breaks_ == LineBreakStyle::CrLf) return after <= capacity_;
  // The pairs that the change takes out or makes, its neighbours on both sides included.
  const Pos from = p > 0 ? p - 1 : p;
  const Pos to = p + n < length ? p + n + 1 : p + n;
  std::string around;
  if (from < p) around += text_.At(from);
  around += s;
  if (to > p + n) around += text_.At(p + n);
  const std::int64_t stored = FileLength() + PairsIn(text_.Substr(from, to - from)) - PairsIn(around);
  return stored - n + static_cast<std::int64_t>(s.size()) <= capacity_;
}

// ---- whole-text operations

std::string Memo::CapacityMessage() const {
  if constexpr (kSixteenBit) return "Text greater than 32K";
  return "Text exceeds the editor's capacity of " + std::to_string(capacity_) + " characters";
}

void Memo::SetWrapThreads(unsigned threads) {
  wrap_threads_ = threads;
  text_.SetWrapThreads(threads);
}

void Memo::TextReplaced(MemoText&& text) {
  const Pos old_length = TextLength();
  SettleSelection();
  text_ = std::move(text);
  text_.SetWrapThreads(wrap_threads_);
  ApplyWrap();
  undo_ = UndoRecord{};
  modified_ = false;
  anchor_ = caret_ = 0;
  goal_x_ = -1;
  ++edits_;
  NotifyTextChanged(0, old_length, TextLength());
  NotifySelection(true);
}

void Memo::CheckUtf8After(Pos p, Pos inserted) {
  constexpr Pos kRescanLimit = 1 << 20;
  if (!utf8_) {
    // Only a small text is checked again as a whole; a large one stays as it was judged.
    if (TextLength() <= kRescanLimit) utf8_ = IsValidUtf8(Text());
    return;
  }
  // The text was valid, so only the sequences that the changed place cuts through can be broken:
  // from the lead byte of the sequence before p (which the change may have cut short) to the end
  // of the sequence the inserted bytes run into.
  auto continuation = [this](Pos q) { return (static_cast<unsigned char>(text_.At(q)) & 0xC0) == 0x80; };
  const Pos length = TextLength();
  Pos from = std::min(p, length);
  if (from > 0) --from;
  while (from > 0 && from > p - 4 && continuation(from)) --from;
  Pos to = p + inserted;
  while (to < length && to - (p + inserted) < 4 && continuation(to)) ++to;
  // Fed piece by piece: a large insertion (an Undo of a large deletion) is not copied to be checked.
  Utf8Validator check;
  text_.ForEachSpan(from, to - from, [&check](const char* d, std::size_t k) {
    check.Feed(std::string_view(d, k));
    return !check.Failed();
  });
  utf8_ = check.Valid();
}

void Memo::Loaded(MemoText::Builder& builder) {
  MemoText text = builder.Finish();
  line_breaks_ = builder.Breaks().Style();
  utf8_ = builder.ValidUtf8();
  TextReplaced(std::move(text));
}

// The capacity counts the bytes as stored; the breaks made CR LF may take more positions, up to
// the most a position can count.
void Memo::LoadText(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(capacity_)) throw MemoCapacityError(CapacityMessage());
  MemoText::Builder builder(kMaxCapacity, CapacityMessage());
  builder.AppendNormalized(text);
  Loaded(builder);
}

void Memo::LoadFile(const std::string& name) {
  FileSystem& files = Files();
  const std::uint64_t capacity = static_cast<std::uint64_t>(capacity_);
  if (files.FileSize(name) > capacity) throw MemoCapacityError(CapacityMessage());
  if (const std::unique_ptr<InputFile> file = files.OpenForReading(name); file && file->Size() > 0) {
    if (file->Size() > capacity) throw MemoCapacityError(CapacityMessage());
    MemoLoadSummary summary;
    MemoText text = MemoText::ParallelLoader::Load(*file, kMaxCapacity, CapacityMessage(), load_plan_, &summary);
    line_breaks_ = summary.breaks.Style();
    utf8_ = summary.utf8;
    TextReplaced(std::move(text));
    return;
  }
  // Read to the end: a size of 0 may only mean that the system does not know it beforehand.
  MemoText::Builder builder(kMaxCapacity, CapacityMessage());
  std::uint64_t read = 0;
  files.ReadChunks(name, [&](std::string_view chunk) {
    read += chunk.size();
    if (read > capacity) throw MemoCapacityError(CapacityMessage());
    builder.AppendNormalized(chunk);
  });
  Loaded(builder);
}

void Memo::Clear() {
  line_breaks_ = kNativeLineBreaks;
  utf8_ = true;
  TextReplaced(MemoText());
}

void Memo::AddObserver(MemoObserver* observer) { observers_.push_back(observer); }

void Memo::RemoveObserver(MemoObserver* observer) { std::erase(observers_, observer); }

}  // namespace penna::platform
