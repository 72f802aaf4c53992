// Helpers of the loader tests: a file held in memory and the comparison of two stores block by block.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "platform/os/file_system.h"
#include "memo/text.h"

namespace penna::platform::memo_test {

// A file read from memory, optionally failing at one offset.
class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(std::string bytes, std::uint64_t fail_at = ~std::uint64_t{0})
      : bytes_(std::move(bytes)), fail_at_(fail_at) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  void ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const override {
    if (offset + n > bytes_.size()) throw FileError("read past the end", 5);
    if (fail_at_ >= offset && fail_at_ < offset + n) throw FileError("Cannot read file", 5);
    std::memcpy(buffer, bytes_.data() + offset, n);
  }

 private:
  std::string bytes_;
  std::uint64_t fail_at_;
};

// How two stores differ in bytes, line starts, longest line or blocks and their capacities; "" if not.
inline std::string StoreDifference(const MemoText& a, const MemoText& b) {
  auto pair = [](auto x, auto y) { return " " + std::to_string(x) + " " + std::to_string(y); };
  if (a.Length() != b.Length()) return "lengths" + pair(a.Length(), b.Length());
  if (a.StartCount() != b.StartCount())
    return "line starts" + pair(a.StartCount(), b.StartCount());
  if (a.MaxLineLength() != b.MaxLineLength())
    return "longest lines" + pair(a.MaxLineLength(), b.MaxLineLength());
  if (a.BlockCount() != b.BlockCount())
    return "blocks" + pair(a.BlockCount(), b.BlockCount());
  for (std::size_t i = 0; i < a.BlockCount(); ++i) {
    const MemoBlock& x = a.Block(i);
    const MemoBlock& y = b.Block(i);
    if (x.cap != y.cap || x.gap_pos != y.gap_pos || x.gap_len != y.gap_len)
      return "layout of block " + std::to_string(i);
    for (std::uint32_t k = 0; k < x.Size(); ++k) {
      if (x.At(k) != y.At(k)) return "byte " + std::to_string(k) + " of block " + std::to_string(i);
    }
    if (x.StartCount() != y.StartCount()) return "start count of block " + std::to_string(i);
    for (std::size_t k = 0; k < x.StartCount(); ++k) {
      if (x.Start(k) != y.Start(k)) return "start " + std::to_string(k) + " of block " + std::to_string(i);
    }
  }
  return {};
}

}  // namespace penna::platform::memo_test
