// Taking bytes out of the text store and putting them back by whole blocks, for an undo that
// keeps a large deletion without a second copy of it.
#include <algorithm>
#include <cstring>
#include <utility>

#include "memo/line_starts.h"
#include "memo/text.h"

namespace penna::platform {

using namespace memo_detail;

std::string MemoText::Cut::Text() const {
  std::string out;
  out.reserve(static_cast<std::size_t>(Size()));
  out += head_;
  for (const MemoBlock& block : blocks_) {
    out.append(block.data.get(), block.gap_pos);
    out.append(block.data.get() + block.gap_pos + block.gap_len, block.Size() - block.gap_pos);
  }
  out += tail_;
  return out;
}

void MemoText::BlocksMoved(std::size_t first, std::size_t after) {
  ++change_stamp_;
  for (LineMarks& lm : line_marks_) lm = {};
  // The last character before a seam may run into the bytes after it.
  for (std::size_t b : {first, after}) {
    if (b == 0 || b > blocks_.size()) continue;
    MemoBlock::Width& w = blocks_[b - 1].width;
    if (w.valid > 0) --w.valid;
  }
  FixFirstStart(first);
  FixFirstStart(after);
}

MemoText::Cut MemoText::Take(Pos p, Pos n, std::string_view s) {
  if (p < 0) p = 0;
  if (p > length_) p = length_;
  if (n < 0) n = 0;
  if (p + n > length_) n = length_ - p;
  Cut cut;
  if (n == 0) {
    Replace(p, 0, s);
    return cut;
  }
  const Locate first = FindBlock(p);
  const Locate last = FindBlock(p + n - 1);
  const Pos last_end = last.start + blocks_[last.block].Size();
  // The blocks wholly inside [p, p + n): [from, to), spanning [from_pos, to_pos).
  const std::size_t from = p == first.start ? first.block : first.block + 1;
  const Pos from_pos = p == first.start ? first.start : first.start + blocks_[first.block].Size();
  const std::size_t to = p + n == last_end ? last.block + 1 : last.block;
  const Pos to_pos = p + n == last_end ? last_end : last.start;
  if (from >= to) {
    cut.head_ = Substr(p, n);
    Replace(p, n, s);
    return cut;
  }
  cut.head_ = Substr(p, from_pos - p);
  cut.tail_ = Substr(to_pos, p + n - to_pos);
  cut.blocks_.reserve(to - from);
  for (std::size_t b = from; b < to; ++b) {
    MemoBlock& block = blocks_[b];
    // Display lines are made again where the bytes land; a block keeps only its hard starts.
    if (wrap_) std::erase_if(block.Starts(), [](std::uint32_t e) { return IsSoft(e); });
    block.width = {};
    cut.blocks_size_ += block.Size();
    cut.blocks_.push_back(std::move(block));
  }
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(from), blocks_.begin() + static_cast<std::ptrdiff_t>(to));
  if (blocks_.empty()) blocks_.emplace_back();
  Rebuild();
  BlocksMoved(from, from);
  // What is left of the range (the two pieces now side by side at p) goes the ordinary way, which
  // also mends the line index and the display lines at the seam.
  const Pos rest = static_cast<Pos>(cut.head_.size() + cut.tail_.size());
  if (rest > 0 || !s.empty()) {
    Replace(p, rest, s);
  } else if (wrap_) {
    Rewrap(p, p);
  } else {
    max_line_length_ = std::max(max_line_length_, LineLengthAround(p));
  }
  return cut;
}

std::size_t MemoText::SplitAt(Pos q) {
  if (q >= length_) return blocks_.size();
  const Locate at = FindBlock(q);
  if (q == at.start) return at.block;
  MemoBlock& left = blocks_[at.block];
  const auto off = static_cast<std::uint32_t>(q - at.start);
  const std::uint32_t size = left.Size();
  MemoBlock right;
  right.cap = size - off + kBlockSlack;
  right.data = MemoBytes(right.cap);
  for (std::uint32_t i = off, j = 0; i < size;) {
    // The bytes after off, in at most two runs around the gap.
    const bool before_gap = i < left.gap_pos;
    const std::uint32_t run = before_gap ? left.gap_pos - i : size - i;
    std::memcpy(right.data.get() + j, left.data.get() + i + (before_gap ? 0 : left.gap_len), run);
    i += run;
    j += run;
  }
  right.gap_pos = size - off;
  right.gap_len = right.cap - right.gap_pos;
  // A start whose offset lies past off belongs to the right half (a start is kept by the block
  // that holds the byte before it).
  std::vector<std::uint32_t>& starts = left.Starts();
  const auto split = std::upper_bound(starts.begin(), starts.end(), Soft(off));
  std::vector<std::uint32_t> moved(split, starts.end());
  for (std::uint32_t& e : moved) e -= Hard(off);
  starts.erase(split, starts.end());
  right.SetStarts(std::move(moved));
  left.Replace(off, size - off, {});
  left.width = {};
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at.block) + 1, std::move(right));
  Rebuild();
  return at.block + 1;
}

void MemoText::Put(Pos p, Cut&& cut) {
  if (p < 0) p = 0;
  if (p > length_) p = length_;
  if (cut.blocks_.empty()) {
    Replace(p, 0, cut.head_ + cut.tail_);
    return;
  }
  // The pieces first, side by side; the blocks then go in between them.
  const Pos at = p + static_cast<Pos>(cut.head_.size());
  const Pos total_end = p + cut.Size();
  if (!cut.head_.empty() || !cut.tail_.empty()) Replace(p, 0, cut.head_ + cut.tail_);
  std::size_t index = SplitAt(at);
  // An empty text is one empty block, which no longer needs to be there.
  if (length_ == 0) {
    blocks_.clear();
    index = 0;
  }
  const std::size_t count = cut.blocks_.size();
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(index), std::make_move_iterator(cut.blocks_.begin()),
                 std::make_move_iterator(cut.blocks_.end()));
  const Pos end = at + cut.blocks_size_;
  cut = Cut{};
  Rebuild();
  BlocksMoved(index, index + count);
  if (wrap_) {
    // The blocks hold no soft starts: the whole range is measured again.
    Rewrap(p, total_end);
    return;
  }
  // The longest line seen may lie inside the blocks: their starts are walked, not their bytes.
  const Pos k = StartsUpTo(at);
  Pos line_start = k > 0 ? StartAt(k) : 0;
  Pos block_start = at;
  for (std::size_t b = index; b < index + count; ++b) {
    const MemoBlock& block = blocks_[b];
    for (std::size_t i = 0; i < block.StartCount(); ++i) {
      const Pos q = block_start + OffsetOf(block.Start(i));
      max_line_length_ = std::max(max_line_length_, q - 2 - line_start);
      line_start = q;
    }
    block_start += block.Size();
  }
  max_line_length_ = std::max({max_line_length_, LineLengthAround(p), LineLengthAround(end)});
}

}  // namespace penna::platform
