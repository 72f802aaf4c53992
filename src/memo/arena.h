// Storage for the bytes of text blocks: the heap, or large mappings shared by the blocks of a big text.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace penna::platform {

class MemoArena;

// The bytes of one block, owned like a unique_ptr<char[]>: from the heap, or a piece of an arena.
class MemoBytes {
 public:
  MemoBytes() = default;
  explicit MemoBytes(std::uint32_t size) : p_(new char[size ? size : 1]) {}
  MemoBytes(MemoBytes&& other) noexcept;
  MemoBytes& operator=(MemoBytes&& other) noexcept;
  ~MemoBytes() { Free(); }

  char* get() const { return p_; }
  char& operator[](std::size_t i) const { return p_[i]; }

 private:
  friend class MemoArena;
  MemoBytes(char* p, MemoArena* arena, std::uint32_t size) : p_(p), arena_(arena), size_(size) {}
  void Free();

  char* p_ = nullptr;
  MemoArena* arena_ = nullptr;  // null: p_ came from new[]
  std::uint32_t size_ = 0;      // of an arena's piece
};

// One anonymous mapping cut into block pieces in order. A gigabyte of fresh heap pages costs a
// fault per 4 KiB page; a fresh mapping asked for huge pages before it is touched faults once per
// 2 MiB. Each 2 MiB region is given back when no piece in it is used any more, the mapping when
// neither its maker nor any piece is.
class MemoArena {
 public:
  static constexpr std::size_t kRegion = std::size_t{2} << 20;

  // A mapping of at least bytes, held by the caller until Drop; null when none can be had (then
  // the heap serves).
  static MemoArena* Create(std::size_t bytes);
  std::size_t Room() const { return size_ - used_; }
  // The next size bytes; requires Room() >= size. Only the maker takes, from one thread.
  MemoBytes Take(std::uint32_t size);
  // The maker takes no more; the mapping lives on while pieces of it do.
  void Drop();

  MemoArena(const MemoArena&) = delete;
  MemoArena& operator=(const MemoArena&) = delete;

 private:
  friend class MemoBytes;
  MemoArena(char* base, std::size_t size);
  ~MemoArena();
  void Release(char* p, std::uint32_t size);  // a piece is freed, on any thread
  void Unhold();

  char* base_;
  std::size_t size_;
  std::size_t used_ = 0;
  std::unique_ptr<std::atomic<std::uint32_t>[]> pieces_;  // per region: the pieces that lie in it
  std::atomic<std::size_t> holds_{1};                      // live pieces, and the maker until Drop
};

}  // namespace penna::platform
