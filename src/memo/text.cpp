// The text store: finding blocks and line starts, replacing bytes with the index kept right, the cursor.
#include "memo/text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "memo/builder.h"
#include "memo/line_starts.h"
#include "platform/os/processors.h"

namespace penna::platform {

using namespace memo_detail;  // the line-start entries and Pos

// `most` must be at least 1, as std::clamp needs its lower bound not above the upper one.
unsigned MemoText::MachineThreads(unsigned most) {
  // Threads beyond the processors this process may use only take turns.
  return std::clamp(UsableProcessors(), 1u, most);
}

// One empty block is put in at once, because FindBlock takes `blocks_.size() - 1` as the last
// block and so needs at least one.
MemoText::MemoText() {
  blocks_.emplace_back();
  Rebuild();
}
MemoText::MemoText(MemoText&&) noexcept = default;
MemoText& MemoText::operator=(MemoText&&) noexcept = default;
MemoText::~MemoText() = default;

// Recomputes both totals and both prefix trees from the blocks alone, so it must follow every
// change to the number or order of blocks. Its cost grows with the number of blocks, which is why
// ReplaceInBlock updates the trees by deltas instead.
void MemoText::Rebuild() {
  std::vector<std::int64_t> sizes(blocks_.size());
  std::vector<std::int64_t> counts(blocks_.size());
  length_ = 0;
  start_count_ = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    sizes[i] = blocks_[i].Size();
    counts[i] = static_cast<std::int64_t>(blocks_[i].StartCount());
    length_ += sizes[i];
    start_count_ += counts[i];
  }
  chars_.Build(sizes);
  starts_.Build(counts);
  hint_valid_ = false;
}

namespace {

// The block hint of a thread reading a text that other threads read at the same time.
struct ReaderHint {
  std::size_t block = 0;
  MemoText::Pos start = 0;
  bool valid = false;
};
// One hint per thread, not per text: it does not record which text it came from, so it holds for
// one unchanged text at a time. ForgetReaderHint drops it for the calling thread only.
thread_local ReaderHint reader_hint;

}  // namespace

// Finds the block holding byte p and the position where that block starts. At or past the end it
// gives the last block, so the offset may equal the block's size: with sizes 10 and 20, p = 10
// gives {1, 10}, and so does p = 30.
MemoText::Locate MemoText::FindBlock(Pos p) const {
  if (p >= length_) {
    const std::size_t last = blocks_.size() - 1;
    return {last, length_ - blocks_[last].Size()};
  }
  if (p < 0) p = 0;
  // This const method writes the hint, so threads reading together must each use their own.
  std::size_t& hint_block = readers_ ? reader_hint.block : hint_block_;
  Pos& hint_start = readers_ ? reader_hint.start : hint_start_;
  bool& hint_valid = readers_ ? reader_hint.valid : hint_valid_;
  if (hint_valid) {
    const Pos end = hint_start + blocks_[hint_block].Size();
    if (p >= hint_start && p < end) return {hint_block, hint_start};
    // Walking forwards usually lands in the next block.
    if (p >= end && hint_block + 1 < blocks_.size() && p < end + blocks_[hint_block + 1].Size()) {
      ++hint_block;
      hint_start = end;
      return {hint_block, hint_start};
    }
  }
  // Find skips empty blocks: with sizes 10, 0, 20, position 10 falls in block 2.
  const std::size_t b = chars_.Find(p);
  hint_block = b;
  hint_start = chars_.Prefix(b);
  hint_valid = true;
  return {b, hint_start};
}

void MemoText::ForgetReaderHint() { reader_hint.valid = false; }

// k counts from 1 and must not exceed start_count_; the first line's start at 0 is not listed.
// With 3 starts in block 0 and 2 in block 1, k = 4 gives Find(3) = 1 and before = 3, so entry 0 of
// block 1.
Pos MemoText::StartAt(Pos k) const {
  const std::size_t b = starts_.Find(k - 1);
  const Pos before = starts_.Prefix(b);
  return chars_.Prefix(b) + OffsetOf(blocks_[b].Start(static_cast<std::size_t>(k - 1 - before)));
}

bool MemoText::StartIsSoft(Pos k) const {
  const std::size_t b = starts_.Find(k - 1);
  const Pos before = starts_.Prefix(b);
  return IsSoft(blocks_[b].Start(static_cast<std::size_t>(k - 1 - before)));
}

// A start is listed in the block holding the LF before it, so its offset may equal that block's
// size. Hence the search for p - 1: if block 0 has 10 bytes and ends in CR LF, start 10 belongs to
// block 0, while FindBlock(10) would give block 1.
Pos MemoText::StartsUpTo(Pos p) const {
  if (p <= 0) return 0;
  if (p > length_) p = length_;
  const Locate at = FindBlock(p - 1);
  const auto below = blocks_[at.block].StartsBelow(Hard(p - at.start + 1));
  return starts_.Prefix(at.block) + static_cast<Pos>(below);
}

char MemoText::At(Pos p) const {
  const Locate at = FindBlock(p);
  return blocks_[at.block].At(static_cast<std::uint32_t>(p - at.start));
}

// A negative p moves to 0 without shortening n: Substr(-3, 5) gives the first five bytes.
std::string MemoText::Substr(Pos p, Pos n) const {
  std::string out;
  if (p < 0) p = 0;
  if (n <= 0 || p >= length_) return out;
  if (p + n > length_) n = length_ - p;
  out.reserve(static_cast<std::size_t>(n));
  ForEachSpan(p, n, [&out](const char* d, std::size_t k) {
    out.append(d, k);
    return true;
  });
  return out;
}

// When a CR LF is cut by a block border, its start is entry Hard(1) of the block with the LF, yet
// depends on the last byte of the block before. Whoever changes that byte must call this for the
// following block; block 0 and numbers past the end are ignored.
void MemoText::FixFirstStart(std::size_t b) {
  if (b == 0 || b >= blocks_.size()) return;
  MemoBlock& block = blocks_[b];
  const MemoBlock& before = blocks_[b - 1];
  const bool want = block.Size() > 0 && before.Size() > 0 && block.At(0) == '\n' && before.Last() == '\r';
  const std::uint32_t front = block.StartCount() > 0 ? block.Start(0) : 0;
  const bool has_hard = front == Hard(1);
  const bool has_soft = front == Soft(1);
  const std::uint32_t hard = Hard(1);
  std::int64_t delta = 0;
  if (want && !has_hard) {
    if (has_soft) {
      // The hard start takes the soft one's place, so the count and the tree stay as they are.
      block.SpliceStarts(0, 1, &hard, 1);
    } else {
      block.SpliceStarts(0, 0, &hard, 1);
      delta = 1;
    }
  } else if (!want && has_hard) {
    block.SpliceStarts(0, 1, nullptr, 0);
    delta = -1;
  }
  if (delta) {
    starts_.Add(b, delta);
    start_count_ += delta;
  }
}

// Tries the edit inside one block. All refusals come before the first change, so after false the
// caller can still hand the same edit to ReplaceBlocks.
bool MemoText::ReplaceInBlock(Pos p, Pos n, std::string_view s) {
  const Locate at = FindBlock(p);
  MemoBlock& block = blocks_[at.block];
  const Pos off = p - at.start;
  const Pos size = block.Size();
  const auto m = static_cast<Pos>(s.size());
  if (off + n > size) return false;
  const Pos new_size = size - n + m;
  if (new_size > kMaxBlock) return false;
  // Only a sole block may become empty here: FixFirstStart looks no further back than the direct
  // neighbour for a CR.
  if (new_size == 0 && blocks_.size() > 1) return false;
  const Pos delta = m - n;

  block.Replace(static_cast<std::uint32_t>(off), static_cast<std::uint32_t>(n), s);

  // Starts whose CR LF touched the replaced range go; later ones move; new pairs come in.
  const std::size_t lo = block.StartsBelow(Hard(off + 1));
  // A start at offset o has its CR at o - 2 and its LF at o - 1, so those from off + 1 to off + n
  // + 1 are in doubt. In "a\r\nb", inserting at offset 2 parts the pair, and start 3 must go
  // although n is 0.
  const std::size_t hi = block.StartsBelow(Hard(off + n + 2));
  // Entries hold the offset doubled plus a soft/hard flag, so they move by twice the delta. This
  // comes before the splice because hi is an index into the old list.
  block.ShiftStarts(hi, static_cast<std::uint32_t>(static_cast<std::int64_t>(delta) * 2));
  std::vector<std::uint32_t> fresh;
  const char* d = block.data.get();
  auto consider = [&](Pos j) {  // j: offset of an LF in the new block
    const char before = j > 0 ? block.At(static_cast<std::uint32_t>(j - 1))
                              : (at.block > 0 ? blocks_[at.block - 1].Last() : '\0');
    if (before == '\r') fresh.push_back(Hard(j + 1));
  };
  // The inserted bytes lie just before the gap now.
  const char* ins_end = d + off + m;
  for (const char* q = FindByte(d + off, ins_end, '\n'); q != ins_end; q = FindByte(q + 1, ins_end, '\n')) {
    consider(q - d);
  }
  // The byte after the edit may now follow a CR: deleting "ab" from "\rab\n" makes a new pair. If
  // that byte lies in the next block, FixFirstStart below deals with it.
  if (off + m < new_size && block.At(static_cast<std::uint32_t>(off + m)) == '\n') consider(off + m);
  const std::size_t count = fresh.size();
  const std::size_t removed = hi - lo;
  if (count || removed) block.SpliceStarts(lo, hi, fresh.data(), count);
  // Lines wholly inside the inserted text; Replace measures the two at its ends.
  if (!wrap_) {
    // The 2 is the CR LF: starts at 5 and 12 enclose a line of 5 bytes.
    for (std::size_t i = 1; i < count; ++i) {
      max_line_length_ = std::max(max_line_length_, OffsetOf(fresh[i]) - 2 - OffsetOf(fresh[i - 1]));
    }
  }

  chars_.Add(at.block, delta);
  length_ += delta;
  const auto start_delta = static_cast<std::int64_t>(count) - static_cast<std::int64_t>(removed);
  if (start_delta) {
    starts_.Add(at.block, start_delta);
    start_count_ += start_delta;
  }
  // A hinted block after this one has moved by delta; this block and earlier ones keep their
  // starts.
  if (hint_valid_ && at.block < hint_block_) hint_valid_ = false;
  FixFirstStart(at.block + 1);
  return true;
}

// Runs the kept head of the first block, the new text and the kept tail of the last through a
// Builder, then swaps the resulting blocks in for the old ones. The builder finds hard starts
// anew; soft ones have to be carried over by position.
void MemoText::ReplaceBlocks(Pos p, Pos n, std::string_view s) {
  const Locate first = FindBlock(p);
  // Searching for the last replaced byte, not the one after it, keeps a block that merely begins
  // at p + n out of the rebuild.
  const Locate last = n > 0 ? FindBlock(p + n - 1) : first;
  const Pos delta = static_cast<Pos>(s.size()) - n;

  // Soft starts outside the replaced range stay where the text around them stays.
  std::vector<Pos> keep_soft;
  {
    Pos start = first.start;
    for (std::size_t b = first.block; b <= last.block; ++b) {
      const MemoBlock& block = blocks_[b];
      for (std::size_t i = 0; i < block.StartCount(); ++i) {
        const std::uint32_t e = block.Start(i);
        if (!IsSoft(e)) continue;
        const Pos q = start + OffsetOf(e);
        // With p = 10, n = 5 and two new bytes, a soft start at 10 stays, one at 16 is dropped and
        // one at 17 moves to 14.
        if (q <= p) keep_soft.push_back(q);
        else if (q > p + n + 1) keep_soft.push_back(q + delta);
      }
      start += blocks_[b].Size();
    }
  }

  Builder builder(std::numeric_limits<Pos>::max(), {});
  // Lets an LF at the very front pair with a CR ending the block before.
  builder.prev_ = first.block > 0 ? blocks_[first.block - 1].Last() : '\0';
  builder.line_start_ = first.start;
  // `from` and `to` are offsets in the text; bytes from gap_pos on lie gap_len further in the
  // buffer. With a gap of 10 at 4, range 2 to 7 is read from 2..3 and 14..16.
  auto put_range = [&](const MemoBlock& block, Pos from, Pos to) {
    if (from < block.gap_pos) {
      const Pos end = std::min<Pos>(to, block.gap_pos);
      if (end > from) builder.Put(block.data.get() + from, static_cast<std::size_t>(end - from));
    }
    const Pos from2 = std::max<Pos>(from, block.gap_pos);
    if (to > from2) builder.Put(block.data.get() + from2 + block.gap_len, static_cast<std::size_t>(to - from2));
  };
  put_range(blocks_[first.block], 0, p - first.start);
  if (!s.empty()) builder.Put(s.data(), s.size());
  put_range(blocks_[last.block], p + n - last.start, blocks_[last.block].Size());
  builder.TrimLast();
  builder.CloseBlock();
  std::vector<MemoBlock> fresh = std::move(builder.blocks_);
  const std::size_t fresh_count = fresh.size();

  const auto at = blocks_.begin() + static_cast<std::ptrdiff_t>(first.block);
  blocks_.erase(at, blocks_.begin() + static_cast<std::ptrdiff_t>(last.block) + 1);
  // begin() is asked for again because the erase invalidated `at`.
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first.block), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  if (blocks_.empty()) blocks_.emplace_back();
  Rebuild();
  // Must follow Rebuild, since it adjusts the new starts tree by block number.
  FixFirstStart(first.block + fresh_count);
  for (Pos q : keep_soft) InsertSoft(q);
  if (!wrap_) max_line_length_ = std::max(max_line_length_, builder.max_line_);
}

// Length in bytes of the line around p, without its CR LF. Taking off 2 supposes hard starts, and
// Replace calls this only with wrap_ off.
Pos MemoText::LineLengthAround(Pos p) const {
  if (p > 0) {
    // Mostly both ends of the line lie in the block that holds p: no prefix sums needed then.
    const Locate at = FindBlock(p - 1);
    const MemoBlock& block = blocks_[at.block];
    const std::size_t k = block.StartsBelow(Hard(p - at.start + 1));
    // Needs a start on each side of p within this block; otherwise the search over the whole text
    // below takes over, with 0 and length_ as the outer ends.
    if (k > 0 && k < block.StartCount()) return OffsetOf(block.Start(k)) - 2 - OffsetOf(block.Start(k - 1));
  }
  const Pos k = StartsUpTo(p);
  const Pos start = k > 0 ? StartAt(k) : 0;
  const Pos end = k < start_count_ ? StartAt(k + 1) - 2 : length_;
  return end - start;
}

// Clamps the range, edits in one block if possible and by whole blocks otherwise, then brings
// marks, wrapping or the longest line up to date. An edit that changes nothing returns before the
// stamp moves.
void MemoText::Replace(Pos p, Pos n, std::string_view s) {
  if (p < 0) p = 0;
  if (p > length_) p = length_;
  if (n < 0) n = 0;
  if (p + n > length_) n = length_ - p;
  if (n == 0 && s.empty()) return;
  const Locate at = FindBlock(p);
  // The last character of the block before may run into the bytes changed here.
  if (at.block > 0 && p - at.start < 4) {
    // A UTF-8 character has at most 4 bytes, so one begun in the block before reaches at most 3
    // into this one. Only the last measured piece there loses its validity.
    MemoBlock::Width& w = blocks_[at.block - 1].width;
    if (w.valid > 0) --w.valid;
  }
  ++change_stamp_;
  const bool in_block = ReplaceInBlock(p, n, s);
  if (!in_block) ReplaceBlocks(p, n, s);
  // A long line's x after the edit changes: its marks go from the edited piece on (from the
  // edited block on when blocks were made anew).
  const Pos kept_to = in_block ? at.start + static_cast<Pos>(blocks_[at.block].width.valid) * MemoBlock::kWidthPiece : -1;
  for (LineMarks& lm : line_marks_) {
    // A line starting at or after the edit may have moved, so its marks are dropped whole.
    if (p <= lm.line_start) {
      lm = {};
    } else if (lm.line_start >= 0) {
      std::erase_if(lm.marks, [&](const LineMark& m) {
        return m.block > at.block || (m.block == at.block && (!in_block || m.pos > kept_to));
      });
    }
  }
  const Pos end = p + static_cast<Pos>(s.size());
  if (wrap_) {
    Rewrap(p, end);
  } else {
    // Lines inside the new text were measured during the replacement; the two at its ends also
    // include old text. The maximum is only raised here, so deleting the longest line leaves it
    // unchanged.
    max_line_length_ = std::max({max_line_length_, LineLengthAround(p), LineLengthAround(end)});
  }
}

// ---- cursor

MemoText::Cursor::Cursor(const MemoText& text, Pos p) : text_(&text) { Seek(p); }

// The cursor keeps a block number and that block's start, so after an edit of the text it has to
// Seek again.
void MemoText::Cursor::Seek(Pos p) {
  pos_ = p;
  const Locate at = text_->FindBlock(p);
  block_ = at.block;
  block_start_ = at.start;
}

char MemoText::Cursor::Get() const {
  const MemoBlock& b = text_->blocks_[block_];
  return b.At(static_cast<std::uint32_t>(pos_ - block_start_));
}

// At the end of the text the cursor stays in the last block, one past its last byte, where Get
// must not be called but Prev works.
void MemoText::Cursor::Next() {
  ++pos_;
  const Pos size = text_->blocks_[block_].Size();
  if (pos_ - block_start_ >= size && block_ + 1 < text_->blocks_.size()) {
    block_start_ += size;
    ++block_;
  }
}

// Needs a position above 0; at a block's first byte the answer is the last byte of the block
// before.
char MemoText::Cursor::GetPrev() const {
  const Pos off = pos_ - block_start_ - 1;
  if (off >= 0) return text_->blocks_[block_].At(static_cast<std::uint32_t>(off));
  return text_->blocks_[block_ - 1].Last();
}

void MemoText::Cursor::Prev() {
  --pos_;
  if (pos_ < block_start_ && block_ > 0) {
    // The block number goes down first, as the size to take off is that of the block being
    // entered.
    --block_;
    block_start_ -= text_->blocks_[block_].Size();
  }
}

}  // namespace penna::platform
