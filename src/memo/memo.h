// The multi-line edit control: text, selection, one-level undo, modes, caret moves and hit tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/charset.h"
#include "ui/clipboard.h"
#include "ui/control.h"
#include "ui/font.h"
#include "memo/memo_keys.h"
#include "memo/builder.h"
#include "memo/parallel_loader.h"
#include "memo/text.h"
#include "util/build_variant.h"

namespace penna::platform {

// What a view of a Memo is told; every hook defaults to doing nothing.
class MemoObserver {
 public:
  virtual ~MemoObserver() = default;
  // [pos, pos + removed) of the text is about to be replaced; it can still be read.
  virtual void MemoTextChanging(std::int32_t /*pos*/, std::int32_t /*removed*/) {}
  // The old text's [pos, pos + removed) became [pos, pos + inserted).
  virtual void MemoTextChanged(std::int32_t /*pos*/, std::int32_t /*removed*/, std::int32_t /*inserted*/) {}
  virtual void MemoSelectionChanged(bool /*scroll_to_caret*/) {}
  // Font, colour, wrapping, scroll bars or read-only mode changed.
  virtual void MemoDisplayChanged() {}
  // The control is going: an observer that outlives it (a view deleted later) must not reach it.
  virtual void MemoDestroyed() {}
};

enum class MemoScrollBars { Both, Vertical };

// The caret moves of the keyboard.
enum class MemoMove {
  CharLeft, CharRight, WordLeft, WordRight, LineUp, LineDown,
  PageUp, PageDown, LineHome, LineEnd, TextHome, TextEnd
};

// A point in text coordinates: x from the left edge of a display line, y from the top of the text.
struct MemoPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// The edit control of an edit window; works the same with or without a view attached.
class Memo : public Control {
 public:
  using Pos = std::int32_t;
  static constexpr Pos kMaxCapacity = 2147483647;
  // The 16-bit build's control takes at most this many bytes of file.
  static constexpr Pos kCapacity16 = 32758;

  explicit Memo(std::string name = {});
  ~Memo() override;

  // The text and its lines (display lines while wrapping).
  std::string Text() const;
  // The whole text handed out in pieces of up to 1 MiB, for writing without a copy of it all.
  void ForEachTextChunk(const std::function<void(std::string_view)>& chunk) const;
  // The same as the file keeps it: every CR LF pair in the line-break style the file had.
  void ForEachFileChunk(const std::function<void(std::string_view)>& chunk) const;
  // The line-break style noted when the text was loaded (the system's own for a text without one).
  LineBreakStyle LineBreaks() const { return line_breaks_; }
  void SetLineBreaks(LineBreakStyle style) { line_breaks_ = style; }
  // Whether the text's bytes are valid UTF-8: noted at load, kept up to date by every change.
  bool Utf8() const { return utf8_; }
  // The pieces of [p, p + n) read in place, in order: fn(const char* data, std::size_t size)
  // returns false to stop. For scans that must not copy the text or a line of it.
  template <class F>
  void ForEachSpan(Pos p, Pos n, F&& fn) const {
    text_.ForEachSpan(p, n, std::forward<F>(fn));
  }
  Pos TextLength() const { return static_cast<Pos>(text_.Length()); }
  // The bytes the text takes on disk in its line-break style (each CR LF pair one byte in an LF
  // or CR text); the capacity counts these.
  std::int64_t FileLength() const;
  Pos LineCount() const;
  std::string Line(Pos i) const;
  Pos LineStart(Pos i) const;  // -1 when line i does not exist
  Pos LineOfPos(Pos p) const;
  Pos LineLength(Pos i) const;
  Pos ColumnOfPos(Pos p) const { return p - LineStart(LineOfPos(p)); }
  // Lines between line breaks, as the file has them, whatever the wrapping: the line that holds
  // p, and the start of line i (the last line's beyond the end; the empty line after a final
  // break counts only when asked for).
  Pos UnwrappedLineOfPos(Pos p) const;
  Pos UnwrappedLineStart(Pos i, bool empty_last_line = false) const;
  // The column of p as a user counts it: characters from the start of its line, a character with
  // its marks (or a wide one) one; bytes in a Windows-1252 text. Positions stay bytes elsewhere.
  Pos CharColumn(Pos p) const;
  char CharAt(Pos p) const { return text_.At(p); }
  // Where the character after (before) p starts: one byte of a Windows-1252 text, a whole UTF-8
  // sequence with the marks drawn on it in a UTF-8 text, a CR LF pair as one.
  Pos NextCharStart(Pos p) const;
  Pos PrevCharStart(Pos p) const;

  // Position queries of the edit window.
  Pos SelStartLine() const { return LineOfPos(SelStart()); }
  Pos SelStartColumn() const { return ColumnOfPos(SelStart()); }
  Pos SelEndLine() const { return LineOfPos(SelStart() + SelLength()); }
  Pos SelEndColumn() const { return ColumnOfPos(SelStart() + SelLength()); }
  Pos CaretLine() const { return LineOfPos(caret_); }
  Pos CaretLineStart() const { return LineStart(CaretLine()); }
  Pos CaretLineEnd() const { return CaretLineStart() + LineLength(CaretLine()); }
  Pos NextLineStart() const;
  void SelectCaretLine();

  // Selection; the caret is the end moved last.
  Pos SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  Pos SelLength() const { return anchor_ < caret_ ? caret_ - anchor_ : anchor_ - caret_; }
  Pos Caret() const { return caret_; }
  Pos Anchor() const { return anchor_; }
  void SetSelStart(Pos p);
  void SetSelLength(Pos n);
  // Both ends at once, for a view's mouse selection.
  void SetSelection(Pos anchor, Pos caret, bool scroll_to_caret);
  std::string SelText() const;

  // Not undoable; works in read-only mode. False (and nothing changed) beyond the capacity.
  bool ReplaceSel(std::string_view s);
  void ClearSelection();
  // The clipboard takes the selection as text in the text's character set with LF breaks.
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  // A middle click: the primary selection pasted at p. False when nothing changed.
  bool PastePrimarySelectionAt(Pos p);
  // Runs when a paste left out characters that the text's character set has no byte for.
  std::function<void(std::size_t dropped)> OnPasteDropped;
  // The character set the text is shown and exchanged in.
  Charset TextCharset() const;
  // Puts text, line breaks as they are, in place of the selection as one undoable change.
  // False (and nothing changed) when read-only, empty or beyond the capacity.
  bool PasteText(std::string_view text);
  void SelectAll();
  void Undo();
  bool CanUndo() const { return undo_.valid; }
  // The bytes Undo would put back (large ones as the store's own blocks).
  const MemoText::Cut& UndoRemoved() const { return undo_.removed; }

  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool on);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool on);
  MemoScrollBars ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(MemoScrollBars bars);
  const platform::Font& Font() const { return font_; }
  void SetFont(const platform::Font& font);
  platform::Color Color() const { return color_; }
  void SetColor(platform::Color color);

  // Replaces the whole text, every line break made CR LF, noting the break style and UTF-8
  // validity it had; the caret goes to the start. The capacity counts the bytes as given.
  void LoadText(std::string_view text);          // throws MemoCapacityError
  // A file whose size the system gives as 0 (those of /proc) is read to its end all the same.
  void LoadFile(const std::string& name);        // throws MemoCapacityError, FileError
  // Threads LoadFile may use, 0 for as many as the machine has (at most eight).
  void SetLoadThreads(unsigned threads) { load_plan_.threads = threads; }
  // Threads that wrap a large text, 0 for as many as the machine has (at most eight); how many
  // that is.
  void SetWrapThreads(unsigned threads);
  unsigned WrapThreads() const { return text_.WrapThreads(); }
  void Clear();
  Pos Capacity() const { return capacity_; }
  void SetCapacity(Pos n) { capacity_ = n; }
  std::string CapacityMessage() const;

  // Typing. Each returns false when it changed nothing (read-only, capacity, nothing to delete).
  bool TypeChar(char c);
  // A character typed in the text's character set: its UTF-8 bytes in a UTF-8 text, its byte in
  // a Windows-1252 text; false (nothing changed) when that set has no byte for it.
  bool TypeCharacter(char32_t code);
  // Runs for every character typed, before the control handles it (the window's overwrite rule);
  // code is the character's code point.
  std::function<void(char32_t code)> OnKeyPress;
  bool TypeBackspace();
  bool TypeDelete();
  bool TypeEnter();
  bool TypeTab();

  void MoveCaret(MemoMove move, bool extend);
  // Runs the command the key map binds to key (memo_keys.h); typed characters come through TypeChar.
  MemoKeyResult HandleKey(const Shortcut& key);
  void SelectWordAt(Pos p);

  // Geometry a view supplies: the font's measures, the text area's width, the lines on a page.
  void SetMetrics(const MemoMetrics& metrics);
  const MemoMetrics& Metrics() const { return metrics_; }
  void SetViewWidth(int pixels);
  int ViewWidth() const { return view_width_; }
  void SetPageLines(int lines) { page_lines_ = lines > 1 ? lines : 1; }

  // Display lines a view draws: the empty line after a final break counts here.
  Pos ViewLineCount() const { return static_cast<Pos>(text_.StartCount() + 1); }
  // End of line i's characters (before its break, or at a wrap point).
  Pos LineEnd(Pos i) const;
  Pos PositionFromPoint(std::int64_t x, std::int64_t y) const;
  MemoPoint PointFromPosition(Pos p) const;
  // Pixel offset of p from the left edge of its display line.
  std::int64_t XOfPosition(Pos p) const;
  // The position nearest to x on display line i.
  Pos PositionAtX(Pos i, std::int64_t x) const;
  // A width that holds the longest line, for horizontal scrolling.
  std::int64_t ContentWidth() const;

  void AddObserver(MemoObserver* observer);
  void RemoveObserver(MemoObserver* observer);
  const MemoText& Store() const { return text_; }

  // While an update batch is open the observers hear nothing; when the outermost closes they get
  // one MemoTextChanged for all its changes (no MemoTextChanging: the old text is gone by then),
  // one MemoSelectionChanged and one MemoDisplayChanged, each only if something of its kind happened.
  // MemoUpdateBatch opens and closes one on every path.
  void BeginUpdate() { ++batch_.depth; }
  void EndUpdate();
  bool Updating() const { return batch_.depth > 0; }

 private:
  enum class UndoKind { Other, Typing, Backspace, Delete };
  struct UndoRecord {
    bool valid = false;
    Pos pos = 0;
    MemoText::Cut removed;  // what the change took out
    Pos inserted = 0;     // length of what it put in
    UndoKind kind = UndoKind::Other;
  };

  // Whether putting s in place of [p, p + n) keeps the text within the capacity.
  bool Fits(Pos p, Pos n, std::string_view s) const;
  void Change(Pos p, Pos n, std::string_view s);
  // The same for an edit that edit makes in the store: n bytes at p become m.
  template <class Edit>
  void Change(Pos p, Pos n, Pos m, Edit&& edit);
  void UndoableChange(Pos p, Pos n, std::string_view s, UndoKind kind);
  bool TypeText(std::string_view s);
  bool PasteFrom(bool primary);
  void Select(Pos anchor, Pos caret, bool scroll);
  void TextReplaced(MemoText&& text);
  void Loaded(MemoText::Builder& builder);
  void CheckUtf8After(Pos p, Pos inserted);
  void ApplyWrap();
  Pos CaretEnd(Pos line) const;  // where End puts the caret on display line `line`
  Pos PrevCodeStart(Pos p) const;  // the start of the code point before p
  Pos SnapToChar(Pos p) const;     // p, or the start of the UTF-8 sequence p is inside
  Pos WordLeft(Pos p) const;
  Pos WordRight(Pos p) const;
  void NotifyDisplay();
  void NotifyTextChanged(Pos p, Pos removed, Pos inserted);
  void NotifySelection(bool scroll);

  // What an open update batch held back. The text's first `prefix` and last `suffix` bytes are
  // those it had when the batch's first change came.
  struct Batch {
    int depth = 0;
    bool text = false;
    Pos old_length = 0;
    Pos prefix = 0;
    Pos suffix = 0;
    bool selection = false;
    bool scroll = false;
    bool display = false;
  };

  MemoText text_;
  LineBreakStyle line_breaks_ = kNativeLineBreaks;
  bool utf8_ = true;
  Pos anchor_ = 0;
  Pos caret_ = 0;
  std::int64_t goal_x_ = -1;  // kept across vertical moves
  UndoRecord undo_;
  bool modified_ = false;
  bool read_only_ = false;
  bool word_wrap_ = false;
  MemoScrollBars scroll_bars_ = MemoScrollBars::Both;
  platform::Font font_;
  platform::Color color_ = kSystemWindowColor;
  Pos capacity_ = kSixteenBit ? kCapacity16 : kMaxCapacity;
  MemoLoadPlan load_plan_;
  unsigned wrap_threads_ = 0;
  MemoMetrics metrics_ = MemoMetrics::Fixed(8, 16);
  int view_width_ = 640;
  int page_lines_ = 20;
  std::vector<MemoObserver*> observers_;
  // The last column counted, for an idle refresh that asks again with nothing changed.
  struct ColumnCache {
    std::uint64_t edits = ~std::uint64_t{0};
    Pos start = -1;
    Pos pos = -1;
    Pos column = 0;
  };
  mutable ColumnCache column_cache_;
  // Every selection is the primary selection, its text handed over only when asked for.
  std::shared_ptr<const Clipboard::SelectionSource> selection_source_;
  void SettleSelection();
  std::uint64_t edits_ = 0;  // changes of the text, counted
  Batch batch_;
};

// An update batch of one Memo, closed on every way out of its scope; it can be closed early and
// opened again (a loop lets the views catch up before it shows something).
class MemoUpdateBatch {
 public:
  explicit MemoUpdateBatch(Memo& memo, bool open = true) : memo_(memo) {
    if (open) Open();
  }
  ~MemoUpdateBatch() { Close(); }
  MemoUpdateBatch(const MemoUpdateBatch&) = delete;
  MemoUpdateBatch& operator=(const MemoUpdateBatch&) = delete;
  void Open() {
    if (open_) return;
    memo_.BeginUpdate();
    open_ = true;
  }
  void Close() {
    if (!open_) return;
    open_ = false;
    memo_.EndUpdate();
  }

 private:
  Memo& memo_;
  bool open_ = false;
};

}  // namespace penna::platform
