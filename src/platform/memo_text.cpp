// The edit control's text store: gap-buffer blocks, per-block line starts, prefix sums and wrapping.
#include "platform/memo_text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace penna::platform {

namespace {

using Pos = MemoText::Pos;

// Returns end when c is absent, so the scanning loops below can compare with end and never handle
// a null pointer.
const char* FindByte(const char* from, const char* end, char c) {
  const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return hit ? static_cast<const char*>(hit) : end;
}

// The flag sits in the lowest bit, so comparing entries as plain numbers orders them by offset,
// with the hard one first at equal offsets: Hard(5) is 10, Soft(5) is 11, Hard(6) is 12. A change
// of offset by d is therefore a change of entry by 2 * d.
std::uint32_t Hard(Pos offset) { return static_cast<std::uint32_t>(offset) << 1; }
std::uint32_t Soft(Pos offset) { return (static_cast<std::uint32_t>(offset) << 1) | 1u; }
Pos OffsetOf(std::uint32_t entry) { return entry >> 1; }
bool IsSoft(std::uint32_t entry) { return (entry & 1u) != 0; }

}  // namespace

MemoMetrics MemoMetrics::Fixed(int width, int line_height) {
  MemoMetrics m;
  m.widths.fill(width);
  m.average_width = width;
  m.line_height = line_height;
  return m;
}

// WrapNext and WrapAll count characters instead of adding widths when this is above 0. Tab is left
// out because its advance depends on x, so both of them look for tabs separately.
int MemoMetrics::UniformWidth() const {
  const int w = widths['a'];
  for (int c = 0; c < 256; ++c) {
    if (c != '\t' && widths[static_cast<std::size_t>(c)] != w) return 0;
  }
  return w > 0 ? w : 0;
}

// WrapAll multiplies a line's length by this to see at once that a line without tabs fits.
int MemoMetrics::MaxWidth() const {
  int widest = 1;
  for (int c = 0; c < 256; ++c) {
    if (c != '\t') widest = std::max(widest, widths[static_cast<std::size_t>(c)]);
  }
  return widest;
}

// ---- prefix sums

void MemoFenwick::Build(const std::vector<std::int64_t>& values) {
  // Node i holds the sum of the last (i & (~i + 1)) elements up to i, that factor being the lowest
  // set bit of i. With six elements, node 6 covers the fifth and sixth and node 4 the first four,
  // so Prefix(6) adds just those two.
  const std::size_t n = values.size();
  tree_.assign(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += values[i - 1];
    const std::size_t j = i + (i & (~i + 1));
    if (j <= n) tree_[j] += tree_[i];
  }
  // The largest power of two not above n, the first step Find tries.
  top_bit_ = 1;
  while (top_bit_ * 2 <= n) top_bit_ *= 2;
  if (n == 0) top_bit_ = 0;
}

void MemoFenwick::Add(std::size_t i, std::int64_t delta) {
  const std::size_t n = Size();
  for (std::size_t j = i + 1; j <= n; j += j & (~j + 1)) tree_[j] += delta;
}

std::int64_t MemoFenwick::Prefix(std::size_t i) const {
  std::int64_t sum = 0;
  for (std::size_t j = i; j > 0; j -= j & (~j + 1)) sum += tree_[j];
  return sum;
}

// Walks down the tree, taking a node whenever its whole sum still fits in v. For elements 3, 5, 2
// and v = 8, node 2 holds 8 and is taken, leaving 0; node 3 holds 2 and is not, so the answer is
// element 2. Elements of value zero are stepped over, so an empty block is never found.
std::size_t MemoFenwick::Find(std::int64_t v) const {
  const std::size_t n = Size();
  std::size_t pos = 0;
  for (std::size_t step = top_bit_; step > 0; step >>= 1) {
    if (pos + step <= n && tree_[pos + step] <= v) {
      pos += step;
      v -= tree_[pos];
    }
  }
  return pos;
}

// ---- blocks

void MemoBlock::MoveGap(std::uint32_t to) {
  char* d = data.get();
  if (to < gap_pos) {
    std::memmove(d + to + gap_len, d + to, gap_pos - to);
  } else if (to > gap_pos) {
    std::memmove(d + gap_pos, d + gap_pos + gap_len, to - gap_pos);
  }
  gap_pos = to;
}

// With the gap at off, the n bytes to delete lie right behind it, so widening the gap by n removes
// them without a copy. s must not point into this block's own storage, which MoveGap rearranges
// and growth replaces. Afterwards the gap begins right after the inserted bytes; ReplaceInBlock
// relies on that.
void MemoBlock::Replace(std::uint32_t off, std::uint32_t n, std::string_view s) {
  MoveGap(off);
  gap_len += n;
  const auto m = static_cast<std::uint32_t>(s.size());
  if (gap_len < m) {
    // Grow with some slack so that typing does not reallocate on every character.
    const std::uint32_t size = Size();
    const std::uint32_t need = size + m;
    // A need of 1000 bytes gets 5096, one of 20000 gets 25000: the quarter takes over from the
    // fixed slack above 16384.
    const std::uint32_t new_cap = need + std::max<std::uint32_t>(4096, need / 4);
    std::unique_ptr<char[]> grown(new char[new_cap]);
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

// Moves the border of the pending shift without changing what Start returns. Going up, the entries
// passed over take the shift into their stored value; going down, they give it back, since Start
// will add it again. Unsigned arithmetic wraps, so a shift that stands for a negative amount works
// too.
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

// There is one pending shift only, so the border moves to from before the new amount joins it.
// With 2 pending from entry 3, adding 4 from entry 5 writes 2 into entries 3 and 4 and leaves 6
// pending from entry 5.
void MemoBlock::ShiftStarts(std::size_t from, std::uint32_t by) {
  if (by == 0) return;
  MoveShift(from);
  shift_ += by;
}

void MemoBlock::SpliceStarts(std::size_t from, std::size_t to, const std::uint32_t* fresh, std::size_t count) {
  // A border inside the replaced range would leave some of the removed entries on either side;
  // after this step the range lies wholly before it or wholly behind it.
  if (shift_ != 0 && from < shift_from_ && to > shift_from_) MoveShift(to);
  // Entries put among the pending ones are stored without the pending shift too.
  const bool pending = shift_ != 0 && from >= shift_from_;
  const std::uint32_t less = pending ? shift_ : 0u;
  const auto at = starts_.begin() + static_cast<std::ptrdiff_t>(from);
  const std::size_t removed = to - from;
  const std::size_t same = std::min(removed, count);
  // Entries are overwritten in place as far as both counts reach, so the tail of the list moves
  // only when the number of entries changes.
  for (std::size_t i = 0; i < same; ++i) at[static_cast<std::ptrdiff_t>(i)] = fresh[i] - less;
  if (count < removed) {
    starts_.erase(at + static_cast<std::ptrdiff_t>(count), at + static_cast<std::ptrdiff_t>(removed));
  } else if (count > removed) {
    const auto pos = starts_.insert(at + static_cast<std::ptrdiff_t>(removed), fresh + removed, fresh + count);
    if (less) {
      for (auto it = pos; it != pos + static_cast<std::ptrdiff_t>(count - removed); ++it) *it -= less;
    }
  }
  // The range lay before the border, so the border follows the entries it belongs to. With nothing
  // pending its place has no meaning, and the next ShiftStarts sets it anew.
  if (shift_ != 0 && !pending) shift_from_ = static_cast<std::uint32_t>(shift_from_ + count - removed);
}

// Writes the pending shift into the entries first, so the caller reads and changes true values. A
// caller that changes the number of entries must bring starts_ and start_count_ of the store up to
// date itself.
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

std::size_t MemoBlock::StartsBelow(std::uint32_t e) const {
  const std::size_t n = starts_.size();
  if (n == 0) return 0;
  // Lines of a block are mostly of similar lengths, so the entry that matches the offset is
  // usually near its share of the count: one probe there, then a gallop to either side.
  const std::uint64_t size = Size();
  // For a block of 8192 bytes with 100 entries and e at offset 4096, the guess is 4096 * 100 /
  // 8193 = 49. The + 1 keeps an empty block from dividing by zero, and e may lie past the block's
  // end, which is why the guess is capped.
  std::size_t guess = static_cast<std::size_t>((std::uint64_t{e >> 1} * n) / (size + 1));
  if (guess >= n) guess = n - 1;
  std::size_t lo;  // Start(lo) < e, or lo == npos
  std::size_t hi;  // Start(hi) >= e, or hi == n
  if (Start(guess) < e) {
    lo = guess;
    std::size_t step = 1;
    for (;;) {
      // The step doubles, so the entries probed are 1, 3, 7 and so on past the guess: a near miss
      // costs a few probes and a bad guess still only a logarithmic number.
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
  // The gallop left a bracket around the first entry not below e; an ordinary binary search ends
  // it.
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Start(mid) < e) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// ---- builder

MemoText::Builder::Builder(Pos capacity, std::string capacity_message)
    : capacity_(capacity), message_(std::move(capacity_message)) {}

void MemoText::Builder::Fail() const { throw MemoCapacityError(message_); }

// Ownership of the buffer passes to the block here, and its unused end becomes the block's gap.
// Without a buffer in progress nothing is added, so no empty block arises from a second call.
void MemoText::Builder::CloseBlock() {
  if (!cur_) return;
  MemoBlock block;
  block.data.reset(cur_);
  block.cap = cur_cap_;
  block.gap_pos = cur_size_;
  block.gap_len = cur_cap_ - cur_size_;
  cur_starts_.shrink_to_fit();
  block.SetStarts(std::move(cur_starts_));
  cur_starts_ = {};
  blocks_.push_back(std::move(block));
  cur_ = nullptr;
  cur_size_ = cur_cap_ = 0;
}

void MemoText::Builder::Reserve(std::size_t n) {
  // Fullness is judged by kLoadBlock and not by cur_cap_. The slack therefore stays free, and
  // nothing may be appended between TrimLast, which can shrink the buffer below that, and
  // CloseBlock.
  if (cur_ && kLoadBlock - cur_size_ >= n) return;
  CloseBlock();
  // A little room at the end, so that the first edit of a block need not reallocate it.
  cur_ = new char[kLoadBlock + kBlockSlack];
  cur_cap_ = kLoadBlock + kBlockSlack;
  cur_size_ = 0;
  cur_starts_.reserve(kLoadBlock / 48);
}

// Stores the bytes as they are and records a start after each CR LF. The capacity is checked
// before anything is copied. For "ab\r\ncd" at the very beginning, the LF has index 3, so the
// entry is Hard(4) and the line measured is 4 - 2 - 0 = 2 long.
void MemoText::Builder::Put(const char* data, std::size_t n) {
  if (length_ + static_cast<Pos>(n) > capacity_) Fail();
  while (n > 0) {
    Reserve(1);
    const std::size_t k = std::min<std::size_t>(n, kLoadBlock - cur_size_);
    std::memcpy(cur_ + cur_size_, data, k);
    // Raw bytes may hold CR LF pairs of their own.
    const char* end = data + k;
    for (const char* q = FindByte(data, end, '\n'); q != end; q = FindByte(q + 1, end, '\n')) {
      // prev_ carries the last byte over from the piece before, so a pair split between two calls
      // or two blocks is still seen.
      const char before = q > data ? q[-1] : prev_;
      if (before != '\r') continue;
      const Pos in_piece = q - data + 1;
      // The entry goes to the block that holds the LF, even when the start is that block's very
      // end. Offsets of entries thus run from 1 to the block's size and never are 0; the lookups
      // below depend on it.
      cur_starts_.push_back(Hard(cur_size_ + in_piece));
      const Pos start = length_ + in_piece;
      max_line_ = std::max(max_line_, start - 2 - line_start_);
      line_start_ = start;
    }
    prev_ = data[k - 1];
    cur_size_ += static_cast<std::uint32_t>(k);
    length_ += static_cast<Pos>(k);
    data += k;
    n -= k;
  }
}

void MemoText::Builder::PutBreak() {
  if (length_ + 2 > capacity_) Fail();
  max_line_ = std::max(max_line_, length_ - line_start_);
  // Room is asked for each byte separately, since the CR may fill a block. The LF then opens the
  // next one and the entry there is Hard(1), the case FixFirstStart looks after.
  Reserve(1);
  cur_[cur_size_++] = '\r';
  Reserve(1);
  cur_[cur_size_++] = '\n';
  cur_starts_.push_back(Hard(cur_size_));
  prev_ = '\n';
  length_ += 2;
  line_start_ = length_;
}

// Turns CR, LF and CR LF each into one CR LF, so "a\rb\nc" is stored as "a\r\nb\r\nc". A CR at the
// end of a chunk gets its break at once; pending_cr_ only remembers to swallow an LF that opens
// the next chunk that is not empty.
void MemoText::Builder::AppendNormalized(std::string_view chunk) {
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  if (pending_cr_ && p < end) {
    pending_cr_ = false;
    if (p < end && *p == '\n') ++p;  // the LF of a CR LF split between chunks
  }
  const char* cr = FindByte(p, end, '\r');
  const char* lf = FindByte(p, end, '\n');
  while (p < end) {
    // Each search result is kept until p has passed it. Text with only one kind of break is so
    // searched once for the other kind, not again at every line.
    if (cr < p) cr = FindByte(p, end, '\r');
    if (lf < p) lf = FindByte(p, end, '\n');
    const char* brk = cr < lf ? cr : lf;
    if (brk > p) {
      // No break inside, so the piece goes in without a scan.
      const auto n = static_cast<std::size_t>(brk - p);
      if (length_ + static_cast<Pos>(n) > capacity_) Fail();
      const char* src = p;
      std::size_t left = n;
      while (left > 0) {
        Reserve(1);
        const std::size_t k = std::min<std::size_t>(left, kLoadBlock - cur_size_);
        std::memcpy(cur_ + cur_size_, src, k);
        cur_size_ += static_cast<std::uint32_t>(k);
        src += k;
        left -= k;
      }
      length_ += static_cast<Pos>(n);
      // A later AppendRaw may begin with an LF, and Put then needs the true byte before it.
      prev_ = brk[-1];
    }
    if (brk == end) break;
    PutBreak();
    if (*brk == '\r') {
      if (brk + 1 == end) {
        pending_cr_ = true;
        p = end;
      } else {
        p = brk + (brk[1] == '\n' ? 2 : 1);
      }
    } else {
      p = brk + 1;
    }
  }
}

void MemoText::Builder::AppendRaw(std::string_view bytes) {
  // Raw bytes are kept whole, so an LF at their start must not be swallowed as the rest of a
  // normalized CR LF.
  pending_cr_ = false;
  Put(bytes.data(), bytes.size());
}

void MemoText::Builder::TrimLast() {
  // A block filled to kLoadBlock has exactly the slack left and stays as it is. A shorter one is
  // copied into a buffer of its own size, so a small text does not hold a full block's memory.
  if (!cur_ || cur_cap_ - cur_size_ <= kBlockSlack) return;
  char* exact = new char[cur_size_ ? cur_size_ : 1];
  std::memcpy(exact, cur_, cur_size_);
  delete[] cur_;
  cur_ = exact;
  cur_cap_ = cur_size_;
}

MemoText MemoText::Builder::Finish() {
  TrimLast();
  CloseBlock();
  MemoText text;
  // A new MemoText already has one empty block, which stays when nothing was appended.
  if (!blocks_.empty()) text.blocks_ = std::move(blocks_);
  // The last line has no break after it, so no earlier step has measured it.
  text.max_line_length_ = std::max(max_line_, length_ - line_start_);
  text.Rebuild();
  return text;
}

// ---- the store

MemoText::MemoText() {
  // The store holds at least one block even when empty; FindBlock takes the last block without
  // asking whether there is one.
  blocks_.emplace_back();
  Rebuild();
}
MemoText::MemoText(MemoText&&) noexcept = default;
MemoText& MemoText::operator=(MemoText&&) noexcept = default;
MemoText::~MemoText() = default;

// Needed whenever blocks are added or removed, as the trees have a fixed number of elements and
// the hint refers to a block by index. Edits that stay within one block update the sums with Add
// instead.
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

// A position at or past the end gives the last block, so the end of the text has a block too. The
// last block found is kept as a hint, which answers nearby lookups without the tree.
MemoText::Locate MemoText::FindBlock(Pos p) const {
  if (p >= length_) {
    const std::size_t last = blocks_.size() - 1;
    return {last, length_ - blocks_[last].Size()};
  }
  if (p < 0) p = 0;
  if (hint_valid_) {
    const Pos end = hint_start_ + blocks_[hint_block_].Size();
    if (p >= hint_start_ && p < end) return {hint_block_, hint_start_};
    // Walking forwards usually lands in the next block.
    if (p >= end && hint_block_ + 1 < blocks_.size() && p < end + blocks_[hint_block_ + 1].Size()) {
      ++hint_block_;
      hint_start_ = end;
      return {hint_block_, hint_start_};
    }
  }
  const std::size_t b = chars_.Find(p);
  hint_block_ = b;
  hint_start_ = chars_.Prefix(b);
  hint_valid_ = true;
  return {b, hint_start_};
}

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

Pos MemoText::StartsUpTo(Pos p) const {
  if (p <= 0) return 0;
  if (p > length_) p = length_;
  // Looks up the byte before p, because a start at a block's end is listed in that block.
  // Comparing with the hard entry one offset further counts hard and soft starts at p alike: at
  // offset 10, Soft(10) = 21 is below Hard(11) = 22. The result is also the index of the display
  // line that holds p.
  const Locate at = FindBlock(p - 1);
  const auto below = blocks_[at.block].StartsBelow(Hard(p - at.start + 1));
  return starts_.Prefix(at.block) + static_cast<Pos>(below);
}

char MemoText::At(Pos p) const {
  const Locate at = FindBlock(p);
  return blocks_[at.block].At(static_cast<std::uint32_t>(p - at.start));
}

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

// When a CR LF is split between blocks, its start belongs to the second block, as Hard(1). An edit
// at the end of the first block can make or break that pair without touching the second, so its
// entry is checked afterwards. A soft start at the same place gives way to the hard one, which
// leaves the count as it was.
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

// Returns false before changing anything when the range leaves the block, or the block would grow
// too large or become empty beside others. Replace then falls back on ReplaceBlocks.
bool MemoText::ReplaceInBlock(Pos p, Pos n, std::string_view s) {
  const Locate at = FindBlock(p);
  MemoBlock& block = blocks_[at.block];
  const Pos off = p - at.start;
  const Pos size = block.Size();
  const auto m = static_cast<Pos>(s.size());
  if (off + n > size) return false;
  const Pos new_size = size - n + m;
  if (new_size > kMaxBlock) return false;
  // Neighbours read this block's last byte, so it must keep one unless it is the only block.
  if (new_size == 0 && blocks_.size() > 1) return false;
  const Pos delta = m - n;

  block.Replace(static_cast<std::uint32_t>(off), static_cast<std::uint32_t>(n), s);

  // Starts whose CR LF touched the replaced range go; later ones move; new pairs come in.
  const std::size_t lo = block.StartsBelow(Hard(off + 1));
  // A start up to offset off has its CR LF wholly before the edit and stays. Those from off + 1 to
  // off + n + 1 go, the last because its LF is the byte right after the range, whose CR may be
  // replaced or parted from it.
  const std::size_t hi = block.StartsBelow(Hard(off + n + 2));
  // Shifting comes before splicing, while hi still counts old entries. Inserting 3 bytes adds 6 to
  // each entry; removing 3 adds -6, wrapped to unsigned.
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
  // Taking "x" out of "a\rx\nb" brings CR and LF together: the LF now at offset 2 follows a CR,
  // which gives the new entry Hard(3).
  if (off + m < new_size && block.At(static_cast<std::uint32_t>(off + m)) == '\n') consider(off + m);
  const std::size_t count = fresh.size();
  const std::size_t removed = hi - lo;
  if (count || removed) block.SpliceStarts(lo, hi, fresh.data(), count);
  // Lines wholly inside the inserted text; Replace measures the two at its ends.
  if (!wrap_) {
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
  // An edit in the hinted block or after it leaves the hint's start true; an edit before it does
  // not.
  if (hint_valid_ && at.block < hint_block_) hint_valid_ = false;
  FixFirstStart(at.block + 1);
  return true;
}

// Rebuilds the blocks from the one holding p to the one holding the last replaced byte. Later
// blocks are not touched, because their entries are offsets from their own start.
void MemoText::ReplaceBlocks(Pos p, Pos n, std::string_view s) {
  const Locate first = FindBlock(p);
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
        // Keeps the same soft starts as ReplaceInBlock. With p = 100, n = 10 and 4 new bytes, one
        // at 100 stays, one at 111 is dropped and one at 112 moves to 106.
        if (q <= p) keep_soft.push_back(q);
        else if (q > p + n + 1) keep_soft.push_back(q + delta);
      }
      start += blocks_[b].Size();
    }
  }

  Builder builder(std::numeric_limits<Pos>::max(), {});
  // Lets an LF that opens the first rebuilt block pair with a CR at the end of the block before.
  builder.prev_ = first.block > 0 ? blocks_[first.block - 1].Last() : '\0';
  builder.line_start_ = first.start;
  // Copies a range of text offsets in up to two parts, since bytes from gap_pos on are stored
  // gap_len further along.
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
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first.block), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  if (blocks_.empty()) blocks_.emplace_back();
  Rebuild();
  // The block behind the rebuilt ones may have a new byte before it. This and InsertSoft adjust
  // the sums, so both must follow Rebuild.
  FixFirstStart(first.block + fresh_count);
  for (Pos q : keep_soft) InsertSoft(q);
  if (!wrap_) max_line_length_ = std::max(max_line_length_, builder.max_line_);
}

// For unwrapped text only: the 2 taken off is the CR LF before the next start, which a soft start
// does not have.
Pos MemoText::LineLengthAround(Pos p) const {
  if (p > 0) {
    // Mostly both ends of the line lie in the block that holds p: no prefix sums needed then.
    const Locate at = FindBlock(p - 1);
    const MemoBlock& block = blocks_[at.block];
    const std::size_t k = block.StartsBelow(Hard(p - at.start + 1));
    if (k > 0 && k < block.StartCount()) return OffsetOf(block.Start(k)) - 2 - OffsetOf(block.Start(k - 1));
  }
  const Pos k = StartsUpTo(p);
  const Pos start = k > 0 ? StartAt(k) : 0;
  const Pos end = k < start_count_ ? StartAt(k + 1) - 2 : length_;
  return end - start;
}

void MemoText::Replace(Pos p, Pos n, std::string_view s) {
  if (p < 0) p = 0;
  if (p > length_) p = length_;
  if (n < 0) n = 0;
  if (p + n > length_) n = length_ - p;
  if (n == 0 && s.empty()) return;
  // Either way the hard starts are right afterwards, which Rewrap and LineLengthAround both build
  // on.
  if (!ReplaceInBlock(p, n, s)) ReplaceBlocks(p, n, s);
  const Pos end = p + static_cast<Pos>(s.size());
  if (wrap_) {
    Rewrap(p, end);
  } else {
    // Without wrapping this value only grows here; deleting text does not lower it.
    max_line_length_ = std::max({max_line_length_, LineLengthAround(p), LineLengthAround(end)});
  }
}

// ---- wrapping

bool MemoText::HasSoftAt(Pos q) const {
  const Pos k = StartsUpTo(q);
  return k > 0 && StartAt(k) == q && StartIsSoft(k);
}

// Removes the soft starts strictly between from and to; hard ones stay, as do those at either end.
void MemoText::RemoveSoftBetween(Pos from, Pos to) {
  Pos k = StartsUpTo(from) + 1;
  while (k <= start_count_) {
    const std::size_t b = starts_.Find(k - 1);
    const Pos before = starts_.Prefix(b);
    const Pos block_start = chars_.Prefix(b);
    auto& st = blocks_[b].Starts();
    auto i = static_cast<std::size_t>(k - 1 - before);
    std::int64_t removed = 0;
    bool done = false;
    while (i < st.size()) {
      if (block_start + OffsetOf(st[i]) >= to) {
        done = true;
        break;
      }
      if (IsSoft(st[i])) {
        st.erase(st.begin() + static_cast<std::ptrdiff_t>(i));
        ++removed;
      } else {
        ++i;
      }
    }
    if (removed) {
      starts_.Add(b, -removed);
      start_count_ -= removed;
    }
    if (done) break;
    // The next start to look at is the first one after this block. With 10 starts before the block
    // and 4 left in it, that is start 15. The tree has to know of the removals by then, or Find
    // would give the wrong block.
    k = before + static_cast<Pos>(st.size()) + 1;
  }
}

void MemoText::InsertSoft(Pos q) {
  const Locate at = FindBlock(q - 1);
  MemoBlock& block = blocks_[at.block];
  const std::uint32_t e = Soft(q - at.start);
  const std::size_t i = block.StartsBelow(e);
  block.SpliceStarts(i, i, &e, 1);
  starts_.Add(at.block, 1);
  ++start_count_;
}

// Returns where the display line after the one starting at x begins. soft tells a wrap point from
// a CR LF or the end of the text.
Pos MemoText::WrapNext(Pos x, bool* soft) const {
  if (x >= length_) {
    *soft = false;
    return length_;
  }
  if (uniform_width_ > 0) {
    // Every byte but tab is equally wide: the line holds max_chars, the next one overflows.
    const Pos max_chars = std::max<Pos>(1, wrap_width_ / uniform_width_);
    constexpr Pos kWindow = 1024;
    if (max_chars + 2 <= kWindow) {
      char window[kWindow];  // only the n bytes copied in are read
      const Pos n = std::min<Pos>(max_chars + 2, length_ - x);
      Pos got = 0;
      ForEachSpan(x, n, [&](const char* d, std::size_t k) {
        std::memcpy(window + got, d, k);
        got += static_cast<Pos>(k);
        return true;
      });
      // One character more than fits is examined, and the byte after it only as a possible LF.
      // With max_chars = 10, a line of exactly 10 characters has its CR at index 10 and its LF at
      // 11, and must end there as a hard line rather than wrap.
      const auto measured = static_cast<std::size_t>(std::clamp<Pos>(n, 0, max_chars + 1));
      if (!std::memchr(window, '\t', measured)) {
        for (const char* cr = FindByte(window, window + measured, '\r'); cr != window + measured;
             cr = FindByte(cr + 1, window + measured, '\r')) {
          const Pos j = cr - window;
          if (j + 1 < n && window[j + 1] == '\n') {
            *soft = false;
            return x + j + 2;
          }
        }
        if (n <= max_chars) {
          *soft = false;
          return length_;
        }
        *soft = true;
        // Breaks after the last blank that fits, or in the middle of a word when there is none.
        // With max_chars = 10, "hello world again" has its blank at index 5, so the next line
        // starts at x + 6.
        for (Pos b = max_chars - 1; b >= 0; --b) {
          if (window[b] == ' ' || window[b] == '\t') return x + b + 1;
        }
        return x + max_chars;
      }
    }
  }
  Cursor c(*this, x);
  std::int64_t width = 0;
  Pos last_blank = -1;
  for (Pos i = x; i < length_; ++i, c.Next()) {
    const char ch = c.Get();
    if (ch == '\r' && i + 1 < length_) {
      // The look ahead uses a copy, so a CR without an LF is still measured as a character below.
      Cursor peek = c;
      peek.Next();
      if (peek.Get() == '\n') {
        *soft = false;
        return i + 2;
      }
    }
    const int advance = metrics_.Advance(static_cast<unsigned char>(ch), width);
    // The i > x test puts at least one character on each line, however narrow the width; without
    // it the wrapping would not advance.
    if (width + advance > wrap_width_ && i > x) {
      *soft = true;
      return last_blank >= 0 ? last_blank + 1 : i;
    }
    width += advance;
    if (ch == ' ' || ch == '\t') last_blank = i;
  }
  *soft = false;
  return length_;
}

// Wraps again from the display line of the edit until a start is reached that was there before and
// still holds. end is the position just after the inserted text.
void MemoText::Rewrap(Pos p, Pos end) {
  Pos line = StartsUpTo(p);
  // The line before may take up the first word of an edited line.
  if (line > 0 && StartIsSoft(line)) --line;
  const Pos from = line > 0 ? StartAt(line) : 0;
  std::vector<Pos> fresh;
  Pos x = from;
  Pos stop;
  for (;;) {
    bool soft = false;
    const Pos q = WrapNext(x, &soft);
    // From an old start past the edit, the old display lines hold again; a hard start right
    // at the edit's end may be new (its CR LF can include inserted bytes).
    if (q == length_ || (!soft && q >= end + 2) || (soft && q > end && HasSoftAt(q))) {
      stop = q;
      break;
    }
    // Hard starts are in the lists already, so only soft ones are collected.
    if (soft) fresh.push_back(q);
    x = q;
  }
  // The lists change only after the loop, which asks HasSoftAt about the old starts. Removal comes
  // first, or it would take the fresh ones out too.
  RemoveSoftBetween(from, stop);
  for (Pos q : fresh) InsertSoft(q);
}

// Lines are whole again once the soft starts are gone, so the longest is measured afresh from the
// hard starts.
void MemoText::StripSoft() {
  max_line_length_ = 0;
  Pos block_start = 0;
  Pos line_start = 0;
  for (auto& block : blocks_) {
    auto& st = block.Starts();
    std::erase_if(st, [](std::uint32_t e) { return IsSoft(e); });
    for (std::uint32_t e : st) {
      const Pos q = block_start + OffsetOf(e);
      max_line_length_ = std::max(max_line_length_, q - 2 - line_start);
      line_start = q;
    }
    block_start += block.Size();
  }
  max_line_length_ = std::max(max_line_length_, length_ - line_start);
  Rebuild();
}

void MemoText::WrapAll(bool was_wrapping) {
  if (was_wrapping) StripSoft();  // unwrapped text has no soft starts to take out
  // New starts are gathered per block and merged at the end, so the lists stay unchanged while
  // they are being read.
  std::vector<std::vector<std::uint32_t>> pending(blocks_.size());
  std::size_t sink_block = 0;
  Pos sink_start = 0;
  // Positions must come in ascending order, because the sink only moves forwards. The test on q -
  // 1 puts a start at a block's end into that block.
  auto record = [&](Pos q) {
    while (q - 1 >= sink_start + blocks_[sink_block].Size()) sink_start += blocks_[sink_block++].Size();
    pending[sink_block].push_back(Soft(q - sink_start));
  };
  std::vector<bool> block_tab(blocks_.size());
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const MemoBlock& block = blocks_[b];
    const char* d = block.data.get();
    // The two sides of the gap are searched separately, as the gap itself may hold leftover bytes
    // that are not text.
    block_tab[b] = (block.gap_pos && std::memchr(d, '\t', block.gap_pos)) ||
                   (block.cap > block.gap_pos + block.gap_len &&
                    std::memchr(d + block.gap_pos + block.gap_len, '\t', block.cap - block.gap_pos - block.gap_len));
  }
  auto line = [&](Pos start, Pos end, bool tab_free) {
    const Pos length = end - start;
    // At a greatest width of 8, a line of 40 characters needs at most 320 units. That bound leaves
    // out tabs, which can be wider, so it settles the matter only when the line has none.
    if (length * max_width_ <= wrap_width_) {
      if (tab_free) return;
      bool tab = false;
      ForEachSpan(start, length, [&tab](const char* d, std::size_t k) {
        tab = std::memchr(d, '\t', k) != nullptr;
        return !tab;
      });
      if (!tab) return;  // fits as it is
    }
    if (uniform_width_ > 0) {
      // Equal widths and no tab: the breaks follow from counting, in place, without copying.
      const char* d = nullptr;
      ForEachSpan(start, length, [&](const char* piece, std::size_t k) {
        // Only the first span is looked at: d is set when it covers the whole line, and a line
        // split by the gap or a block's end goes to WrapNext.
        if (static_cast<Pos>(k) == length) d = piece;
        return false;
      });
      if (d && (tab_free || !std::memchr(d, '\t', static_cast<std::size_t>(length)))) {
        const Pos max_chars = std::max<Pos>(1, wrap_width_ / uniform_width_);
        // Follows the same rule as WrapNext: after the last blank that fits, else at max_chars.
        for (Pos x = 0; length - x > max_chars;) {
          Pos b = max_chars - 1;
          while (b >= 0 && d[x + b] != ' ') --b;
          x += b >= 0 ? b + 1 : max_chars;
          record(start + x);
        }
        return;
      }
    }
    Pos x = start;
    for (;;) {
      bool soft = false;
      const Pos q = WrapNext(x, &soft);
      if (!soft) break;
      record(q);
      x = q;
    }
  };
  Pos block_start = 0;
  Pos line_start = 0;
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    for (std::size_t i = 0; i < blocks_[b].StartCount(); ++i) {
      const Pos q = block_start + OffsetOf(blocks_[b].Start(i));
      // The line ends before its CR LF. What is known about tabs in block b covers it only if it
      // also begins there.
      line(line_start, q - 2, line_start >= block_start && !block_tab[b]);
      line_start = q;
    }
    block_start += blocks_[b].Size();
  }
  line(line_start, length_, false);
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    if (pending[b].empty()) continue;
    auto& st = blocks_[b].Starts();
    std::vector<std::uint32_t> merged(st.size() + pending[b].size());
    // Both lists are sorted by entry, and the merge keeps them so, as StartsBelow requires.
    std::merge(st.begin(), st.end(), pending[b].begin(), pending[b].end(), merged.begin());
    st = std::move(merged);
  }
  Rebuild();
}

void MemoText::SetWrap(bool on, int width, const MemoMetrics& metrics) {
  if (!on) {
    metrics_ = metrics;
    wrap_width_ = width;
    if (wrap_) {
      wrap_ = false;
      StripSoft();
    }
    return;
  }
  // Wrapping goes through the whole text, so nothing is done when neither the width nor the font
  // measures changed.
  if (wrap_ && width == wrap_width_ && metrics == metrics_) return;
  const bool was_wrapping = wrap_;
  wrap_ = true;
  wrap_width_ = width;
  metrics_ = metrics;
  // These and the width must be set before WrapAll, which reads them all.
  max_width_ = metrics.MaxWidth();
  uniform_width_ = metrics.UniformWidth();
  WrapAll(was_wrapping);
}

// ---- cursor

MemoText::Cursor::Cursor(const MemoText& text, Pos p) : text_(&text) { Seek(p); }

// Remembers the block and its start, so that reading and stepping need no search. An edit of the
// text can make both untrue, after which the cursor has to seek again.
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

void MemoText::Cursor::Next() {
  ++pos_;
  const Pos size = text_->blocks_[block_].Size();
  // In the last block the cursor stays put and may stand at the end of the text, where Get has no
  // byte to read.
  if (pos_ - block_start_ >= size && block_ + 1 < text_->blocks_.size()) {
    block_start_ += size;
    ++block_;
  }
}

// Needs a position above 0. At the start of a block the byte is the last one of the block before,
// and the cursor itself does not move.
char MemoText::Cursor::GetPrev() const {
  const Pos off = pos_ - block_start_ - 1;
  if (off >= 0) return text_->blocks_[block_].At(static_cast<std::uint32_t>(off));
  return text_->blocks_[block_ - 1].Last();
}

void MemoText::Cursor::Prev() {
  --pos_;
  if (pos_ < block_start_ && block_ > 0) {
    --block_;
    block_start_ -= text_->blocks_[block_].Size();
  }
}

}  // namespace penna::platform
