// A block of the text store: its gap buffer and its line-start list with a pending shift, against plain models.
#include "memo/block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace penna::platform {
namespace {

// Reads one byte at a time through At, so the result is the text in order wherever the gap stands.
std::string Bytes(const MemoBlock& b) {
  std::string out;
  for (std::uint32_t i = 0; i < b.Size(); ++i) out += b.At(i);
  return out;
}

TEST(MemoBlockTest, ReplacingAnywhereKeepsTheBytesAndGrowsWhenNeeded) {
  MemoBlock b;
  std::string model;
  std::mt19937 rng(9);
  for (int round = 0; round < 500; ++round) {
    // Both ends are included, so off can equal the size and the replacement becomes an append.
    const auto off = std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(model.size()))(rng);
    // Clipped to the bytes after off, so no removal reaches past the end; at the very end n is 0.
    const auto n = std::min<std::uint32_t>(std::uniform_int_distribution<std::uint32_t>(0, 3)(rng),
                                           static_cast<std::uint32_t>(model.size()) - off);
    // Rounds 0, 50, 100 and so on may insert up to 6000 bytes to force growth, the others at most
    // 5. The letter changes with each round, so misplaced bytes show.
    const std::string s(std::uniform_int_distribution<std::size_t>(0, round % 50 == 0 ? 6000 : 5)(rng),
                        static_cast<char>('a' + round % 26));
    b.Replace(off, n, s);
    model.replace(off, n, s);
    ASSERT_EQ(b.Size(), model.size());
    if (round % 25 == 0) {
      ASSERT_EQ(Bytes(b), model) << "round " << round;
    }
  }
  EXPECT_EQ(Bytes(b), model);
  EXPECT_EQ(b.Last(), model.back());
}

TEST(MemoBlockTest, StartsShiftLazilySpliceAndCountAsAPlainListDoes) {
  MemoBlock b;
  b.Replace(0, 0, std::string(100000, 'x'));  // StartsBelow guesses from the block's size
  std::vector<std::uint32_t> model;
  // 25000 entries, 4, 10, 16 up to 149998, running well past the block's 100000 bytes.
  for (std::uint32_t e = 4; e < 150000; e += 6) model.push_back(e);
  b.SetStarts(model);
  std::mt19937 rng(4);
  for (int round = 0; round < 400; ++round) {
    const std::size_t n = model.size();
    const auto from = std::uniform_int_distribution<std::size_t>(0, n)(rng);
    if (round % 2 == 0) {
      // An even shift from 0 to 8, never negative: moving only the tail upwards keeps the list
      // sorted, as lower_bound below requires.
      const auto by = std::uniform_int_distribution<std::uint32_t>(0, 4)(rng) * 2;
      b.ShiftStarts(from, by);
      for (std::size_t i = from; i < n; ++i) model[i] += by;
    } else {
      // Fresh entries that keep the list sorted between its neighbours.
      const auto to = std::min(n, from + std::uniform_int_distribution<std::size_t>(0, 2)(rng));
      const std::uint32_t lo = from > 0 ? model[from - 1] : 0;
      const std::uint32_t hi = to < n ? model[to] : lo + 40;
      std::vector<std::uint32_t> fresh;
      // Up to three entries strictly between lo and hi: with lo 10, hi 22 and a step of 3 they are
      // 11, 14 and 17. When hi is lo + 1 there are none, and the splice only erases.
      for (std::uint32_t e = lo + 1; e < hi && fresh.size() < 3; e += 1 + round % 3) fresh.push_back(e);
      b.SpliceStarts(from, to, fresh.data(), fresh.size());
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(from), model.begin() + static_cast<std::ptrdiff_t>(to));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(from), fresh.begin(), fresh.end());
    }
    ASSERT_EQ(b.StartCount(), model.size());
    for (int probe = 0; probe < 20; ++probe) {
      // The list can't run empty here: 200 splices remove at most 400 of the 25000 entries.
      const auto i = std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(rng);
      ASSERT_EQ(b.Start(i), model[i]) << "round " << round;
      // Reaches past the last entry, where the count must be the whole list; an entry equal to e
      // isn't counted.
      const std::uint32_t e = std::uniform_int_distribution<std::uint32_t>(0, model.back() + 5)(rng);
      ASSERT_EQ(b.StartsBelow(e), static_cast<std::size_t>(std::lower_bound(model.begin(), model.end(), e) - model.begin()));
    }
  }
  EXPECT_EQ(b.Starts(), model);  // the whole list, with nothing pending
}

}  // namespace
}  // namespace penna::platform
