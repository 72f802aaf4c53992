// Prefix sums over the blocks (a Fenwick tree).
#include "platform/memo/prefix_sums.h"

namespace penna::platform {

// Node i is complete when the loop reaches it, so passing it on once to the next node that covers
// it builds the tree in one pass.
void MemoFenwick::Build(const std::vector<std::int64_t>& values) {
  const std::size_t n = values.size();
  tree_.assign(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += values[i - 1];
    const std::size_t j = i + (i & (~i + 1));
    if (j <= n) tree_[j] += tree_[i];
  }
  top_bit_ = 1;
  while (top_bit_ * 2 <= n) top_bit_ *= 2;
  if (n == 0) top_bit_ = 0;
}

// delta may be negative, but each element must stay at zero or above, as Find relies on sums that
// never fall.
void MemoFenwick::Add(std::size_t i, std::int64_t delta) {
  const std::size_t n = Size();
  for (std::size_t j = i + 1; j <= n; j += j & (~j + 1)) tree_[j] += delta;
}

std::int64_t MemoFenwick::Prefix(std::size_t i) const {
  std::int64_t sum = 0;
  for (std::size_t j = i; j > 0; j -= j & (~j + 1)) sum += tree_[j];
  return sum;
}

// A v at or past the total gives Size().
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

}  // namespace penna::platform
