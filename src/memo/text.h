// The edit control's text store: blocks of bytes, the line-start index over them and the wrap map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "memo/block.h"
#include "util/char_walk.h"
#include "util/chars.h"
#include "memo/metrics.h"
#include "memo/prefix_sums.h"

namespace penna::platform {

// Text as a sequence of gap-buffer blocks; every line start after position 0 is indexed per block.
//
// A line start is the position right after a CR LF pair ("hard") or, with wrapping on, a display
// line start inside a long line ("soft"). A start q is kept in the block that holds q - 1, as
// (offset << 1) | soft, so one sorted array per block serves both kinds.
class MemoText {
 public:
  using Pos = std::int64_t;

  MemoText();
  MemoText(MemoText&&) noexcept;
  MemoText& operator=(MemoText&&) noexcept;
  ~MemoText();

  Pos Length() const { return length_; }
  // Number of line starts after position 0 (hard and soft).
  Pos StartCount() const { return start_count_; }
  // Position of start k, 1 <= k <= StartCount().
  Pos StartAt(Pos k) const;
  bool StartIsSoft(Pos k) const;
  // Number of starts at or before p.
  Pos StartsUpTo(Pos p) const;
  char At(Pos p) const;
  bool IsBreakAt(Pos p) const { return p >= 0 && p + 1 < length_ && At(p) == '\r' && At(p + 1) == '\n'; }
  std::string Substr(Pos p, Pos n) const;
  // Calls fn(data, size) for the contiguous pieces of [p, p + n) in order; fn returns false to stop.
  template <class F>
  void ForEachSpan(Pos p, Pos n, F&& fn) const;
  // Calls fn(pos, const WalkedChar&) for the characters that start in [p, p + n), in order, each
  // with the zero-width marks drawn on it (those of the last one read on past the range): in a
  // UTF-8 text each well-formed sequence is one code point, in a Windows-1252 text (and for any
  // byte that leads no well-formed sequence) each byte is one. fn returns false to stop.
  template <class F>
  void ForEachCharWithMarks(Pos p, Pos n, bool utf8, F&& fn) const;

  // Replaces [p, p + n) by s, keeping the index (and the wrap map) up to date.
  void Replace(Pos p, Pos n, std::string_view s);

  // Bytes taken out of a text: the blocks that lay wholly inside the range, moved out rather than
  // copied, and copies of the pieces before and after them (each shorter than a block).
  class Cut {
   public:
    Pos Size() const { return static_cast<Pos>(head_.size() + tail_.size()) + blocks_size_; }
    bool Empty() const { return Size() == 0; }
    std::string Text() const;
    // More bytes deleted next to the cut: before it, after it.
    void Prepend(std::string_view s) { head_.insert(0, s); }
    void Append(std::string_view s) { tail_ += s; }
    std::size_t BlockCount() const { return blocks_.size(); }
    const MemoBlock& Block(std::size_t i) const { return blocks_[i]; }

   private:
    friend class MemoText;
    std::string head_;
    std::vector<MemoBlock> blocks_;
    Pos blocks_size_ = 0;
    std::string tail_;
  };
  // Replaces [p, p + n) by s, as Replace does, and gives back the bytes that were there.
  Cut Take(Pos p, Pos n, std::string_view s = {});
  // Puts the bytes of a cut in at p, its blocks as they are.
  void Put(Pos p, Cut&& cut);

  // The x of p on the line that starts at line_start, measured with the metrics and character
  // set of SetWrap (kept with wrapping off too). In a long line, where each 1 KiB piece starts is
  // kept as it is first asked for, so a caret anywhere in a line of any length is placed at the
  // cost of a short one.
  std::int64_t LineX(Pos line_start, Pos p) const;
  // The position in [line_start, end] before the first character whose left half holds x; end
  // when there is none.
  Pos LinePositionAt(Pos line_start, Pos end, std::int64_t x) const;

  // Longest line (without its break) seen so far with wrapping off; used for horizontal scrolling.
  Pos MaxLineLength() const { return max_line_length_; }

  // Word wrap: display lines no wider than width pixels, measured with metrics by characters of
  // UTF-8 (utf8) or by bytes.
  void SetWrap(bool on, int width, const MemoMetrics& metrics, bool utf8);
  bool Wrapping() const { return wrap_; }
  // Threads that wrap a large text, 0 for MachineThreads(kMaxWrapThreads); WrapThreads says how
  // many that is.
  static constexpr unsigned kMaxWrapThreads = 8;
  void SetWrapThreads(unsigned threads) { wrap_threads_ = threads; }
  unsigned WrapThreads() const { return wrap_threads_ ? wrap_threads_ : MachineThreads(kMaxWrapThreads); }
  // As many threads as "as many as the machine has" means: the cores this process may run on
  // (fewer than the machine's when it is limited to some), 1 to most.
  static unsigned MachineThreads(unsigned most);

  // Walks characters forwards or backwards without a search per step.
  class Cursor {
   public:
    Cursor(const MemoText& text, Pos p);
    Pos Position() const { return pos_; }
    // The character at the position (requires Position() < Length()); Next moves on by one.
    char Get() const;
    void Next();
    // The character before the position (requires Position() > 0); Prev moves back by one.
    char GetPrev() const;
    void Prev();

   private:
    void Seek(Pos p);
    const MemoText* text_;
    Pos pos_ = 0;
    std::size_t block_ = 0;
    Pos block_start_ = 0;
  };

  // Builds a text in one pass (builder.h).
  class Builder;
  // Builds the same text from a file read in ranges by several threads (parallel_loader.h).
  class ParallelLoader;

  // The blocks as they are laid out, for comparing two ways of building a text.
  std::size_t BlockCount() const { return blocks_.size(); }
  const MemoBlock& Block(std::size_t i) const { return blocks_[i]; }

  static constexpr std::uint32_t kLoadBlock = 64 * 1024;
  static constexpr std::uint32_t kMaxBlock = 192 * 1024;
  static constexpr std::uint32_t kBlockSlack = 2 * 1024;

 private:
  struct Locate {
    std::size_t block;
    Pos start;
  };
  Locate FindBlock(Pos p) const;  // the block holding p (p == Length(): the last block)
  static void ForgetReaderHint();  // a reader thread starts without a hint
  void Rebuild();                 // recompute both prefix-sum trees after blocks changed
  bool ReplaceInBlock(Pos p, Pos n, std::string_view s);
  void ReplaceBlocks(Pos p, Pos n, std::string_view s);
  void FixFirstStart(std::size_t block);
  // Makes q the start of a block (splitting the one that holds it) and returns that block's index.
  std::size_t SplitAt(Pos q);
  // After whole blocks were taken out or put in: the measures and marks that crossed the seams go.
  void BlocksMoved(std::size_t first, std::size_t after);
  bool HasSoftAt(Pos q) const;
  void RemoveSoftBetween(Pos from, Pos to);  // soft starts in (from, to)
  void InsertSoft(Pos q);
  void Rewrap(Pos p, Pos end);
  void WrapAll(bool was_wrapping);
  void StripSoft();
  // The next display line start after x (a line start): returns it, and whether it is soft.
  Pos WrapNext(Pos x, bool* soft) const;
  // Records the soft starts of the line that starts at start, measured a character at a time.
  template <class Record>
  void WrapChars(Pos start, Record&& record) const;
  Pos LineLengthAround(Pos p) const;
  // Advance and PositionAt a character at a time (no block widths), from a character's start:
  // PositionDirect gives -1 when no character of [from, to) holds target, and then sets *end_x.
  std::int64_t AdvanceDirect(Pos from, Pos to, std::int64_t x) const;
  Pos PositionDirect(Pos from, Pos to, std::int64_t x, std::int64_t target, std::int64_t* end_x) const;
  // The same for a few KiB; *next: where the character after those that start in [from, to) starts.
  std::int64_t AdvanceWindow(Pos from, Pos to, std::int64_t x, Pos* next) const;
  Pos PositionWindow(Pos from, Pos to, std::int64_t x, std::int64_t target, std::int64_t* end_x, Pos* next) const;
  // True when [from, to) is measured by walking its characters rather than counting its bytes.
  bool WalksCharacters(Pos from, Pos to) const;
  // Piece starts of one long line and its x there, from the first after the line's start on.
  struct LineMark {
    Pos pos;
    std::int64_t x;
    std::size_t block;
    Pos block_start;
  };
  struct LineMarks {
    Pos line_start = -1;
    std::uint64_t generation = 0;
    std::vector<LineMark> marks;
  };
  // Marks of the line at line_start up to the last piece start at or before limit, or the first
  // whose x passes x_limit.
  const std::vector<LineMark>& MarksUpTo(Pos line_start, Pos limit, std::int64_t x_limit) const;
  const MemoBlock::Width& BlockWidth(std::size_t b, Pos block_start) const;
  MemoBlock::Span SpanOf(Pos from, Pos to) const;  // of the characters that start in [from, to)
  std::int64_t After(const MemoBlock::Span& s, std::int64_t x) const;
  // p moved on past the rest of a character begun before it (its continuation bytes, its marks).
  Pos CharStartFrom(Pos p, Pos to) const;

  std::vector<MemoBlock> blocks_;
  MemoFenwick chars_;
  MemoFenwick starts_;
  Pos length_ = 0;
  Pos start_count_ = 0;
  Pos max_line_length_ = 0;
  bool wrap_ = false;
  int wrap_width_ = 0;
  MemoMetrics metrics_;
  int max_width_ = 1;      // widest byte but tab
  int uniform_width_ = 0;  // the width of every byte but tab, when they are all alike
  bool utf8_ = false;      // wrapping measures UTF-8 characters
  std::uint64_t measure_generation_ = 1;  // counts changes of the measures, for the block widths
  // A few long lines' marks, for a window that shows several of them; the oldest one goes.
  mutable std::array<LineMarks, 4> line_marks_;
  mutable std::size_t next_line_marks_ = 0;
  // The last LineX asked, as a repaint asks the caret's x several times.
  mutable struct {
    Pos line_start = -1, p = -1;
    std::int64_t x = 0;
    std::uint64_t stamp = 0;
  } last_x_;
  std::uint64_t change_stamp_ = 1;  // counts changes of the text and of the measures
  mutable std::size_t hint_block_ = 0;
  mutable Pos hint_start_ = 0;
  mutable bool hint_valid_ = false;
  // Set while several threads read the text: each then keeps its hint for itself.
  bool readers_ = false;
  unsigned wrap_threads_ = 0;
  // Texts of at least this many blocks are wrapped by several threads.
  static constexpr std::size_t kParallelWrapBlocks = 64;
};


template <class F>
void MemoText::ForEachSpan(Pos p, Pos n, F&& fn) const {
  if (n <= 0 || p >= length_) return;
  if (p + n > length_) n = length_ - p;
  Locate at = FindBlock(p);
  std::size_t b = at.block;
  Pos off = p - at.start;
  while (n > 0 && b < blocks_.size()) {
    const MemoBlock& block = blocks_[b];
    const Pos size = block.Size();
    while (off < size && n > 0) {
      const char* data;
      Pos avail;
      if (off < block.gap_pos) {
        data = block.data.get() + off;
        avail = block.gap_pos - off;
      } else {
        data = block.data.get() + off + block.gap_len;
        avail = size - off;
      }
      const Pos take = avail < n ? avail : n;
      if (!fn(data, static_cast<std::size_t>(take))) return;
      n -= take;
      off += take;
    }
    ++b;
    off = 0;
  }
}

template <class F>
void MemoText::ForEachCharWithMarks(Pos p, Pos n, bool utf8, F&& fn) const {
  const Pos end = p + n;
  Pos at = p;  // where the next character starts
  bool go = true;
  // Gives the characters of bytes (text from at on) that are known to end in them; the bytes taken.
  auto walk = [&](std::string_view bytes, bool more) {
    CharWalk w(bytes, utf8, more);
    WalkedChar c;
    while (w.Next(c)) {
      if (at >= end) {
        go = false;
        break;
      }
      c.offset = static_cast<std::size_t>(at - p);
      if (!fn(at, static_cast<const WalkedChar&>(c))) {
        go = false;
        break;
      }
      at += static_cast<Pos>(c.Bytes());
    }
    return w.Offset();
  };
  // A character that a piece's end may cut is carried on and read with the bytes that follow.
  std::string carry;
  Pos span_at = p;
  ForEachSpan(p, length_ - p, [&](const char* d, std::size_t k) {
    std::size_t i = 0;
    const Pos span_end = span_at + static_cast<Pos>(k);  // the text goes on past it unless at its end
    span_at = span_end;
    while (!carry.empty() && i < k) {
      const std::size_t old = carry.size();
      const std::size_t take = std::min<std::size_t>(k - i, 64);
      carry.append(d + i, take);
      const bool more = at + static_cast<Pos>(carry.size()) < length_;
      const std::size_t used = walk(carry, more);
      if (!go) return false;
      if (used >= old) {
        i += used - old;  // the rest is read from the piece itself
        carry.clear();
      } else {
        carry.erase(0, used);
        i += take;
      }
    }
    if (i < k) {
      const std::size_t used = walk(std::string_view(d + i, k - i), span_end < length_);
      if (!go) return false;
      carry.assign(d + i + used, k - i - used);
    }
    return true;
  });
  if (go && !carry.empty()) walk(carry, false);
}

}  // namespace penna::platform
