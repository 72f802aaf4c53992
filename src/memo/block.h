// One block of the text store: a gap buffer of bytes and the sorted line starts that fall in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "memo/arena.h"

namespace penna::platform {

// One block: a gap buffer and its line starts.
class MemoBlock {
 public:
  MemoBytes data;
  std::uint32_t cap = 0;
  std::uint32_t gap_pos = 0;  // the gap is [gap_pos, gap_pos + gap_len)
  std::uint32_t gap_len = 0;

  // How the characters that start in a stretch of the block advance x: x + before without a
  // tab; with one, the tab stop after x + before, plus after.
  struct Span {
    bool tab = false;
    std::int64_t before = 0;
    std::int64_t after = 0;
  };
  // The spans of each kWidthPiece bytes of the block, kept until the block or the measures
  // change (MemoText::LineX).
  static constexpr std::uint32_t kWidthPiece = 1024;
  struct Width {
    std::uint64_t generation = 0;  // the measures they were taken with; 0 for none
    std::size_t valid = 0;         // pieces [0, valid) still hold; an edit ends them at its piece
    std::vector<Span> pieces;
  };
  mutable Width width;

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
  // The same from a list held elsewhere, in the block's own storage when it has room.
  void AssignStarts(const std::vector<std::uint32_t>& starts);

 private:
  void MoveShift(std::size_t to);

  // Entries from shift_from_ on still lack shift_: an edit moves only the entries between it and
  // the edit before, so a run of edits walking through the block costs no more than the edits.
  std::vector<std::uint32_t> starts_;
  std::uint32_t shift_from_ = 0;
  std::uint32_t shift_ = 0;
};

// Inline for the same reason: every position-to-line lookup ends here.
inline std::size_t MemoBlock::StartsBelow(std::uint32_t e) const {
  const std::size_t n = starts_.size();
  if (n == 0) return 0;
  // Lines of a block are mostly of similar lengths, so the entry that matches the offset is
  // usually near its share of the count: one probe there, then a gallop to either side.
  const std::uint64_t size = Size();
  std::size_t guess = static_cast<std::size_t>((std::uint64_t{e >> 1} * n) / (size + 1));
  if (guess >= n) guess = n - 1;
  std::size_t lo;  // Start(lo) < e, or lo == npos
  std::size_t hi;  // Start(hi) >= e, or hi == n
  if (Start(guess) < e) {
    lo = guess;
    std::size_t step = 1;
    for (;;) {
      hi = lo + step;
      if (hi >= n) {
        hi = n;
        break;
      }
      if (Start(hi) >= e) break;
      lo = hi;
      step *= 2;
    }
    ++lo;  // the answer lies in [lo, hi]
  } else {
    hi = guess;
    std::size_t step = 1;
    for (;;) {
      if (hi < step) {
        lo = 0;
        break;
      }
      const std::size_t probe = hi - step;
      if (Start(probe) < e) {
        lo = probe + 1;
        break;
      }
      hi = probe;
      step *= 2;
    }
  }
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Start(mid) < e) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

}  // namespace penna::platform
