// A block of the text store: moving its gap, replacing bytes, and its line starts with a shift kept pending.
#include "memo/block.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace penna::platform {

void MemoBlock::MoveGap(std::uint32_t to) {
  char* d = data.get();
  if (to < gap_pos) {
    std::memmove(d + to + gap_len, d + to, gap_pos - to);
  } else if (to > gap_pos) {
    std::memmove(d + gap_pos, d + gap_pos + gap_len, to - gap_pos);
  }
  gap_pos = to;
}

void MemoBlock::Replace(std::uint32_t off, std::uint32_t n, std::string_view s) {
  // The pieces from the edited one on are measured again; so is the one before when a character
  // of it may run into the edited bytes.
  const std::size_t piece = off / kWidthPiece;
  width.valid = std::min(width.valid, piece > 0 && off % kWidthPiece < 4 ? piece - 1 : piece);
  MoveGap(off);
  gap_len += n;
  const auto m = static_cast<std::uint32_t>(s.size());
  if (gap_len < m) {
    // Grow with some slack so that typing does not reallocate on every character.
    const std::uint32_t size = Size();
    const std::uint32_t need = size + m;
    const std::uint32_t new_cap = need + std::max<std::uint32_t>(4096, need / 4);
    MemoBytes grown(new_cap);
    const std::uint32_t tail = cap - gap_pos - gap_len;
    if (gap_pos) std::memcpy(grown.get(), data.get(), gap_pos);
    if (tail) std::memcpy(grown.get() + new_cap - tail, data.get() + gap_pos + gap_len, tail);
    data = std::move(grown);
    gap_len = new_cap - size;
    cap = new_cap;
  }
  if (m) std::memcpy(data.get() + gap_pos, s.data(), m);
  gap_pos += m;
  gap_len -= m;
}

void MemoBlock::MoveShift(std::size_t to) {
  if (shift_ != 0) {
    if (to > shift_from_) {
      for (std::size_t i = shift_from_; i < to; ++i) starts_[i] += shift_;
    } else {
      for (std::size_t i = to; i < shift_from_; ++i) starts_[i] -= shift_;
    }
  }
  shift_from_ = static_cast<std::uint32_t>(to);
}

void MemoBlock::ShiftStarts(std::size_t from, std::uint32_t by) {
  if (by == 0) return;
  MoveShift(from);
  shift_ += by;
}

void MemoBlock::SpliceStarts(std::size_t from, std::size_t to, const std::uint32_t* fresh, std::size_t count) {
  if (shift_ != 0 && from < shift_from_ && to > shift_from_) MoveShift(to);
  // Entries put among the pending ones are stored without the pending shift too.
  const bool pending = shift_ != 0 && from >= shift_from_;
  const std::uint32_t less = pending ? shift_ : 0u;
  const auto at = starts_.begin() + static_cast<std::ptrdiff_t>(from);
  const std::size_t removed = to - from;
  const std::size_t same = std::min(removed, count);
  for (std::size_t i = 0; i < same; ++i) at[static_cast<std::ptrdiff_t>(i)] = fresh[i] - less;
  if (count < removed) {
    starts_.erase(at + static_cast<std::ptrdiff_t>(count), at + static_cast<std::ptrdiff_t>(removed));
  } else if (count > removed) {
    const auto pos = starts_.insert(at + static_cast<std::ptrdiff_t>(removed), fresh + removed, fresh + count);
    if (less) {
      for (auto it = pos; it != pos + static_cast<std::ptrdiff_t>(count - removed); ++it) *it -= less;
    }
  }
  if (shift_ != 0 && !pending) shift_from_ = static_cast<std::uint32_t>(shift_from_ + count - removed);
}

std::vector<std::uint32_t>& MemoBlock::Starts() {
  MoveShift(starts_.size());
  shift_ = 0;
  return starts_;
}

void MemoBlock::SetStarts(std::vector<std::uint32_t> starts) {
  starts_ = std::move(starts);
  shift_from_ = 0;
  shift_ = 0;
}

void MemoBlock::AssignStarts(const std::vector<std::uint32_t>& starts) {
  starts_.assign(starts.begin(), starts.end());
  shift_from_ = 0;
  shift_ = 0;
}

}  // namespace penna::platform
