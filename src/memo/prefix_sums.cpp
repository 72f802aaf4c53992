// Prefix sums over the blocks (a Fenwick tree).
#include "memo/prefix_sums.h"

namespace penna::platform {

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

}  // namespace penna::platform
