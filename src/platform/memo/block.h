// One block of the text store: a gap buffer of bytes and the sorted line starts that fall in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace penna::platform {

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

}  // namespace penna::platform
