// Building a text store in one pass, every line break made CR LF or the bytes taken as they are.
#include "memo/builder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "memo/line_starts.h"

namespace penna::platform {

using namespace memo_detail;  // the line-start entries and Pos

MemoText::Builder::Builder(Pos capacity, std::string capacity_message)
    : capacity_(capacity), message_(std::move(capacity_message)) {}

MemoText::Builder::~Builder() {
  if (arena_) arena_->Drop();
}

void MemoText::Builder::Fail() const { throw MemoCapacityError(message_); }

void MemoText::Builder::CloseBlock() {
  if (!cur_.get()) return;
  MemoBlock block;
  block.data = std::move(cur_);
  block.cap = cur_cap_;
  block.gap_pos = cur_size_;
  block.gap_len = cur_cap_ - cur_size_;
  cur_starts_.shrink_to_fit();
  block.SetStarts(std::move(cur_starts_));
  cur_starts_ = {};
  blocks_.push_back(std::move(block));
  cur_size_ = cur_cap_ = 0;
}

void MemoText::Builder::Reserve(std::size_t n) {
  if (cur_.get() && kLoadBlock - cur_size_ >= n) return;
  CloseBlock();
  // A little room at the end, so that the first edit of a block need not reallocate it.
  constexpr std::uint32_t kCap = kLoadBlock + kBlockSlack;
  // A small text stays on the heap; a large one takes its blocks from arenas, cheaper to fault in.
  constexpr std::size_t kHeapBlocks = 32;
  constexpr std::size_t kArenaBlocks = (std::size_t{64} << 20) / kCap;
  if (blocks_.size() >= kHeapBlocks && (!arena_ || arena_->Room() < kCap)) {
    if (arena_) arena_->Drop();
    arena_ = MemoArena::Create(kArenaBlocks * kCap);
  }
  cur_ = arena_ && arena_->Room() >= kCap ? arena_->Take(kCap) : MemoBytes(kCap);
  cur_cap_ = kCap;
  cur_size_ = 0;
  cur_starts_.reserve(kLoadBlock / 48);
}

void MemoText::Builder::Put(const char* data, std::size_t n) {
  if (length_ + static_cast<Pos>(n) > capacity_) Fail();
  while (n > 0) {
    Reserve(1);
    const std::size_t k = std::min<std::size_t>(n, kLoadBlock - cur_size_);
    std::memcpy(cur_.get() + cur_size_, data, k);
    // Raw bytes may hold CR LF pairs of their own.
    const char* end = data + k;
    for (const char* q = FindByte(data, end, '\n'); q != end; q = FindByte(q + 1, end, '\n')) {
      const char before = q > data ? q[-1] : prev_;
      if (before != '\r') continue;
      const Pos in_piece = q - data + 1;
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
  Reserve(1);
  cur_[cur_size_++] = '\r';
  Reserve(1);
  cur_[cur_size_++] = '\n';
  cur_starts_.push_back(Hard(cur_size_));
  prev_ = '\n';
  length_ += 2;
  line_start_ = length_;
}

void MemoText::Builder::AppendNormalized(std::string_view chunk) {
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  utf8_.Feed(chunk);
  if (pending_cr_ && p < end) {
    pending_cr_ = false;
    if (*p == '\n') {
      ++p;  // the LF of a CR LF split between chunks
      ++breaks_.crlf;
    } else {
      ++breaks_.lone_cr;
    }
  }
  BreakFinder finder(p, end);
  while (p < end) {
    const char* brk = finder.Next(p);
    if (brk > p) {
      // No break inside, so the piece goes in without a scan.
      const auto n = static_cast<std::size_t>(brk - p);
      if (length_ + static_cast<Pos>(n) > capacity_) Fail();
      const char* src = p;
      std::size_t left = n;
      while (left > 0) {
        Reserve(1);
        const std::size_t k = std::min<std::size_t>(left, kLoadBlock - cur_size_);
        std::memcpy(cur_.get() + cur_size_, src, k);
        cur_size_ += static_cast<std::uint32_t>(k);
        src += k;
        left -= k;
      }
      length_ += static_cast<Pos>(n);
      prev_ = brk[-1];
    }
    if (brk == end) break;
    PutBreak();
    if (*brk == '\r') {
      if (brk + 1 == end) {
        pending_cr_ = true;
        p = end;
      } else if (brk[1] == '\n') {
        ++breaks_.crlf;
        p = brk + 2;
      } else {
        ++breaks_.lone_cr;
        p = brk + 1;
      }
    } else {
      ++breaks_.lone_lf;
      p = brk + 1;
    }
  }
}

void MemoText::Builder::AppendRaw(std::string_view bytes) {
  if (pending_cr_) ++breaks_.lone_cr;
  pending_cr_ = false;
  utf8_.Feed(bytes);
  Put(bytes.data(), bytes.size());
}

void MemoText::Builder::TrimLast() {
  if (!cur_.get() || cur_cap_ - cur_size_ <= kBlockSlack) return;
  MemoBytes exact(cur_size_);
  std::memcpy(exact.get(), cur_.get(), cur_size_);
  cur_ = std::move(exact);
  cur_cap_ = cur_size_;
}

MemoText MemoText::Builder::Finish() {
  if (pending_cr_) ++breaks_.lone_cr;
  pending_cr_ = false;
  TrimLast();
  CloseBlock();
  MemoText text;
  if (!blocks_.empty()) text.blocks_ = std::move(blocks_);
  text.max_line_length_ = std::max(max_line_, length_ - line_start_);
  text.Rebuild();
  return text;
}

}  // namespace penna::platform
