// Prefix sums over the blocks of the text store, with point updates and search by cumulative value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace penna::platform {

// Prefix sums over the blocks, with point updates and search by cumulative value.
class MemoFenwick {
 public:
  void Build(const std::vector<std::int64_t>& values);
  void Add(std::size_t i, std::int64_t delta);
  std::int64_t Prefix(std::size_t i) const;  // sum of elements [0, i)
  // The element in which cumulative value v falls: smallest i with Prefix(i + 1) > v; Size() if none.
  std::size_t Find(std::int64_t v) const;
  std::size_t Size() const { return tree_.empty() ? 0 : tree_.size() - 1; }

 private:
  std::vector<std::int64_t> tree_;  // 1-based
  std::size_t top_bit_ = 0;
};

}  // namespace penna::platform
