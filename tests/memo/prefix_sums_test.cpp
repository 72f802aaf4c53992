// Prefix sums over the blocks: sums, point updates and the search by cumulative value against a plain array.
#include "memo/prefix_sums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace penna::platform {
namespace {

// The plain answer of Find: the smallest i whose running sum up to and with i exceeds v.
std::size_t PlainFind(const std::vector<std::int64_t>& values, std::int64_t v) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    sum += values[i];
    if (sum > v) return i;
  }
  return values.size();
}

TEST(MemoFenwickTest, AgreesWithAPlainArrayUnderUpdates) {
  std::mt19937 rng(3);
  for (std::size_t n : {0u, 1u, 2u, 7u, 64u, 100u}) {
    std::vector<std::int64_t> values(n);
    for (auto& v : values) v = std::uniform_int_distribution<int>(0, 5)(rng);  // zeros: empty blocks
    MemoFenwick tree;
    tree.Build(values);
    ASSERT_EQ(tree.Size(), n);
    for (int round = 0; round < 200; ++round) {
      if (n > 0) {
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
        const std::int64_t delta = std::uniform_int_distribution<int>(0, 4)(rng) - values[i] / 2;
        values[i] += delta;
        tree.Add(i, delta);
      }
      std::int64_t sum = 0;
      for (std::size_t i = 0; i <= n; ++i) {
        ASSERT_EQ(tree.Prefix(i), sum) << "n " << n << " i " << i;
        if (i < n) sum += values[i];
      }
      for (std::int64_t v = -1; v <= sum + 1; ++v) ASSERT_EQ(tree.Find(v), PlainFind(values, v)) << "v " << v;
    }
  }
}

}  // namespace
}  // namespace penna::platform
