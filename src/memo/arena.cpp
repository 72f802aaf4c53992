// Block storage: heap pieces and pieces of shared mappings that give their memory back region by region.
#include "memo/arena.h"

#include <new>
#include <utility>

#include "platform/os/page_memory.h"

namespace penna::platform {

// Cuts pieces from one mapping by advancing used_, and gives memory back at two grains: a region
// when its count in pieces_ reaches zero, the whole mapping when holds_ does. The maker calls
// Create, then Take while Room allows, then Drop; pieces return through MemoBytes::Free and
// Release, even after Drop. The maker counts once in holds_ and once in the region it is filling.
MemoBytes::MemoBytes(MemoBytes&& other) noexcept
    : p_(std::exchange(other.p_, nullptr)), arena_(std::exchange(other.arena_, nullptr)), size_(other.size_) {}

MemoBytes& MemoBytes::operator=(MemoBytes&& other) noexcept {
  if (this != &other) {
    Free();
    p_ = std::exchange(other.p_, nullptr);
    arena_ = std::exchange(other.arena_, nullptr);
    size_ = other.size_;
  }
  return *this;
}

void MemoBytes::Free() {
  if (!p_) return;
  if (arena_) {
    // This may delete the arena, so arena_ must not be used afterwards.
    arena_->Release(p_, size_);
  } else {
    delete[] p_;
  }
  p_ = nullptr;
  arena_ = nullptr;
}

MemoArena* MemoArena::Create(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  // Rounds up to whole regions: 3 MiB becomes 4 MiB, two regions.
  const std::size_t size = (bytes + kRegion - 1) / kRegion * kRegion;
  char* base = MapPages(size, kRegion);
  if (!base) return nullptr;
  MemoArena* arena = new (std::nothrow) MemoArena(base, size);
  if (!arena) UnmapPages(base, size);
  return arena;
}

MemoArena::MemoArena(char* base, std::size_t size)
    : base_(base), size_(size), pieces_(new std::atomic<std::uint32_t>[size / kRegion]) {
  for (std::size_t r = 0; r < size / kRegion; ++r) pieces_[r].store(0, std::memory_order_relaxed);
  pieces_[0].store(1, std::memory_order_relaxed);  // the maker's hold on the region it fills
}

MemoArena::~MemoArena() { UnmapPages(base_, size_); }

MemoBytes MemoArena::Take(std::uint32_t size) {
  const std::size_t from = used_;
  used_ += size;
  // The piece's last byte decides, so one ending exactly on a boundary does not count in the next
  // region. For size 0 at the start the subtraction wraps, and the size test keeps the loop from
  // running.
  const std::size_t last = (used_ - 1) / kRegion;
  for (std::size_t r = from / kRegion; r <= last && size > 0; ++r) pieces_[r].fetch_add(1, std::memory_order_relaxed);
  holds_.fetch_add(1, std::memory_order_relaxed);
  // The hold moves on with the filling, so that no region still being filled is given back.
  const std::size_t old_region = from / kRegion;
  const std::size_t new_region = used_ / kRegion;
  // With 1.5 MiB used, taking 1 MiB moves the hold from region 0 to region 1. A full mapping has
  // no next region to hold.
  if (new_region != old_region) {
    if (new_region < size_ / kRegion) pieces_[new_region].fetch_add(1, std::memory_order_relaxed);
    if (pieces_[old_region].fetch_sub(1, std::memory_order_acq_rel) == 1) {
      DiscardPages(base_ + old_region * kRegion, kRegion);
    }
  }
  return MemoBytes(base_ + from, this, size);
}

void MemoArena::Drop() {
  const std::size_t region = used_ / kRegion;
  // A full mapping has no region hold left to drop. If the maker is the last holder, Unhold unmaps
  // everything, so discarding first would be wasted.
  if (region < size_ / kRegion && pieces_[region].fetch_sub(1, std::memory_order_acq_rel) == 1 &&
      holds_.load(std::memory_order_acquire) > 1) {
    DiscardPages(base_ + region * kRegion, kRegion);
  }
  Unhold();
}

void MemoArena::Release(char* p, std::uint32_t size) {
  const auto from = static_cast<std::size_t>(p - base_);
  // Once only this piece holds the arena, the whole mapping goes below.
  const bool last_hold = holds_.load(std::memory_order_acquire) == 1;
  if (size > 0 && !last_hold) {
    // Must visit the same regions Take counted for this piece.
    for (std::size_t r = from / kRegion; r <= (from + size - 1) / kRegion; ++r) {
      if (pieces_[r].fetch_sub(1, std::memory_order_acq_rel) == 1) {
        DiscardPages(base_ + r * kRegion, kRegion);
      }
    }
  }
  Unhold();
}

void MemoArena::Unhold() {
  if (holds_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

}  // namespace penna::platform
