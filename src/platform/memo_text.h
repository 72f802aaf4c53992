// The edit control's text store: blocks of bytes, the line-start index over them and the wrap map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace penna::platform {

// A text would not fit into the control; the message is for the user.
class MemoCapacityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a font measures single-byte text: one advance width per byte, tab stops, line height.
struct MemoMetrics {
  std::array<int, 256> widths{};
  int average_width = 1;  // a tab advances to the next multiple of eight of these
  int line_height = 1;

  static MemoMetrics Fixed(int width, int line_height);
  int TabStop() const { return 8 * (average_width > 0 ? average_width : 1); }
  // Advance of byte c drawn at x (x counted from the display line's left edge).
  int Advance(unsigned char c, std::int64_t x) const {
    if (c == '\t') return static_cast<int>(TabStop() - x % TabStop());
    return widths[c];
  }
  // The one width of every byte but tab, or 0 when they differ (then nothing can be counted).
  int UniformWidth() const;
  // The widest byte but tab, at least 1.
  int MaxWidth() const;
  bool operator==(const MemoMetrics&) const = default;
};

// Prefix sums over the blocks, with point updates and search by cumulative value.
class MemoFenwick {
 public:
  void Build(const std::vector<std::int64_t>& values);
  void Add(std::size_t i, std::int64_t delta);
  std::int64_t Prefix(std::size_t i) const;  // sum of elements [0, i)
  // The element in which cumulative value v falls: smallest i with Prefix(i + 1) > v; Size() if none.
  std::size_t Find(std::int64_t v) const;
  std::size_t Size() const { return tree_.empty() ? 0 : tree_.size() - 1; }

 private:
  std::vector<std::int64_t> tree_;  // 1-based
  std::size_t top_bit_ = 0;
};

// One block: a gap buffer and its line starts.
class MemoBlock {
 public:
  std::unique_ptr<char[]> data;
  std::uint32_t cap = 0;
  std::uint32_t gap_pos = 0;  // the gap is [gap_pos, gap_pos + gap_len)
  std::uint32_t gap_len = 0;

  std::uint32_t Size() const { return cap - gap_len; }
  char At(std::uint32_t i) const { return data[i < gap_pos ? i : i + gap_len]; }
  char Last() const { return At(Size() - 1); }
  void MoveGap(std::uint32_t to);
  void Replace(std::uint32_t off, std::uint32_t n, std::string_view s);

  // The sorted line-start entries (as MemoText describes them).
  std::size_t StartCount() const { return starts_.size(); }
  std::uint32_t Start(std::size_t i) const { return starts_[i] + (i >= shift_from_ ? shift_ : 0u); }
  // Number of entries less than e; guesses from the offset first, as lines are mostly alike.
  std::size_t StartsBelow(std::uint32_t e) const;
  // Adds by to entries [from, end).
  void ShiftStarts(std::size_t from, std::uint32_t by);
  // Replaces entries [from, to) by fresh[0, count).
  void SpliceStarts(std::size_t from, std::size_t to, const std::uint32_t* fresh, std::size_t count);
  // All entries with nothing pending, for changes that go through the whole list.
  std::vector<std::uint32_t>& Starts();
  void SetStarts(std::vector<std::uint32_t> starts);

 private:
  void MoveShift(std::size_t to);

  // Entries from shift_from_ on still lack shift_: an edit moves only the entries between it and
  // the edit before, so a run of edits walking through the block costs no more than the edits.
  std::vector<std::uint32_t> starts_;
  std::uint32_t shift_from_ = 0;
  std::uint32_t shift_ = 0;
};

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

  // Replaces [p, p + n) by s, keeping the index (and the wrap map) up to date.
  void Replace(Pos p, Pos n, std::string_view s);

  // Longest line (without its break) seen so far with wrapping off; used for horizontal scrolling.
  Pos MaxLineLength() const { return max_line_length_; }

  // Word wrap: display lines no wider than width pixels, measured with metrics.
  void SetWrap(bool on, int width, const MemoMetrics& metrics);
  bool Wrapping() const { return wrap_; }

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

  // Builds a text in one pass: raw bytes, or bytes whose line breaks become CR LF.
  class Builder {
   public:
    explicit Builder(Pos capacity, std::string capacity_message);
    ~Builder() { delete[] cur_; }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    // Every CR LF, lone CR and lone LF becomes CR LF, also across chunk boundaries.
    void AppendNormalized(std::string_view chunk);
    void AppendRaw(std::string_view bytes);
    MemoText Finish();

   private:
    friend class MemoText;
    void Put(const char* data, std::size_t n);
    void PutBreak();
    void Reserve(std::size_t n);
    void CloseBlock();
    void TrimLast();
    void Fail() const;

    Pos capacity_;
    std::string message_;
    std::vector<MemoBlock> blocks_;
    char* cur_ = nullptr;
    std::uint32_t cur_size_ = 0;
    std::uint32_t cur_cap_ = 0;
    std::vector<std::uint32_t> cur_starts_;
    char prev_ = 0;  // the last byte put, across blocks
    bool pending_cr_ = false;
    Pos length_ = 0;
    Pos line_start_ = 0;
    Pos max_line_ = 0;
  };

  static constexpr std::uint32_t kLoadBlock = 64 * 1024;
  static constexpr std::uint32_t kMaxBlock = 192 * 1024;
  static constexpr std::uint32_t kBlockSlack = 2 * 1024;

 private:
  struct Locate {
    std::size_t block;
    Pos start;
  };
  Locate FindBlock(Pos p) const;  // the block holding p (p == Length(): the last block)
  void Rebuild();                 // recompute both prefix-sum trees after blocks changed
  bool ReplaceInBlock(Pos p, Pos n, std::string_view s);
  void ReplaceBlocks(Pos p, Pos n, std::string_view s);
  void FixFirstStart(std::size_t block);
  bool HasSoftAt(Pos q) const;
  void RemoveSoftBetween(Pos from, Pos to);  // soft starts in (from, to)
  void InsertSoft(Pos q);
  void Rewrap(Pos p, Pos end);
  void WrapAll(bool was_wrapping);
  void StripSoft();
  // The next display line start after x (a line start): returns it, and whether it is soft.
  Pos WrapNext(Pos x, bool* soft) const;
  Pos LineLengthAround(Pos p) const;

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
  mutable std::size_t hint_block_ = 0;
  mutable Pos hint_start_ = 0;
  mutable bool hint_valid_ = false;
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

}  // namespace penna::platform
