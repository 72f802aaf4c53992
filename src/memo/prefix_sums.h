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

// Inline: every line lookup of the store runs these; called across files they made lookups slower.
inline void MemoFenwick::Add(std::size_t i, std::int64_t delta) {
  const std::size_t n = Size();
  for (std::size_t j = i + 1; j <= n; j += j & (~j + 1)) tree_[j] += delta;
}

inline std::int64_t MemoFenwick::Prefix(std::size_t i) const {
  std::int64_t sum = 0;
  for (std::size_t j = i; j > 0; j -= j & (~j + 1)) sum += tree_[j];
  return sum;
}

inline std::size_t MemoFenwick::Find(std::int64_t v) const {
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

}  // namespace penna::platform
