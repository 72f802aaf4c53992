// The text store: its line index and longest line stay right under random edits; the cursor walks across blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "memo/memo_test_support.h"

namespace penna::platform {
namespace {

using namespace memo_test;

// Checks every start, and the count of starts up to a sample of positions.
void ExpectIndexMatches(const MemoText& t, const std::string& model, std::mt19937& rng) {
  ASSERT_EQ(t.Length(), static_cast<Pos>(model.size()));
  ASSERT_EQ(Contents(t), model);
  const std::vector<Pos> want = HardStarts(model);
  ASSERT_EQ(Starts(t), want);
  for (int i = 0; i < 50; ++i) {
    const Pos p = std::uniform_int_distribution<Pos>(0, t.Length())(rng);
    const auto below = std::upper_bound(want.begin(), want.end(), p) - want.begin();
    ASSERT_EQ(t.StartsUpTo(p), below) << "at " << p;
  }
}

std::string RandomText(std::mt19937& rng, std::size_t n) {
  // Heavy in CR and LF so that pairs are made and broken at edit boundaries.
  static const char kAlphabet[] = "ab \r\n\r\n\t";
  std::string s(n, 'x');
  for (char& c : s) c = kAlphabet[std::uniform_int_distribution<int>(0, 7)(rng)];
  return s;
}

TEST(MemoTextTest, RandomEditsKeepTheLineIndexRight) {
  std::mt19937 rng(7);
  // Large enough for several blocks, so edits cross block boundaries and split blocks.
  std::string model = RandomText(rng, 3 * MemoText::kLoadBlock + 1234);
  MemoText t = Build(model);
  ExpectIndexMatches(t, model, rng);
  for (int round = 0; round < 400; ++round) {
    const Pos length = static_cast<Pos>(model.size());
    const Pos p = std::uniform_int_distribution<Pos>(0, length)(rng);
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    Pos n = 0;
    std::string s;
    if (kind < 6) {  // small edits, as typing
      n = std::uniform_int_distribution<Pos>(0, 3)(rng);
      s = RandomText(rng, std::uniform_int_distribution<std::size_t>(0, 3)(rng));
    } else if (kind < 8) {  // big insertions and deletions
      n = std::uniform_int_distribution<Pos>(0, 100000)(rng);
      s = RandomText(rng, std::uniform_int_distribution<std::size_t>(0, 250000)(rng));
    } else {
      n = std::uniform_int_distribution<Pos>(0, 200000)(rng);
    }
    n = std::min<Pos>(n, length - p);
    t.Replace(p, n, s);
    model.replace(static_cast<std::size_t>(p), static_cast<std::size_t>(n), s);
    if (round % 10 == 0 || kind >= 6) ExpectIndexMatches(t, model, rng);
  }
  ExpectIndexMatches(t, model, rng);
  // Emptied completely, the store still works.
  t.Replace(0, t.Length(), {});
  model.clear();
  ExpectIndexMatches(t, model, rng);
  t.Replace(0, 0, "x\r\ny");
  EXPECT_EQ(Starts(t), std::vector<Pos>{3});
}

// The longest line of s without its break.
Pos LongestLine(const std::string& s) {
  Pos longest = 0;
  Pos start = 0;
  for (Pos q : HardStarts(s)) {
    longest = std::max(longest, q - 2 - start);
    start = q;
  }
  return std::max(longest, static_cast<Pos>(s.size()) - start);
}

TEST(MemoTextTest, EditsWalkingThroughABlockKeepTheIndexAndLongestLine) {
  // As Replace All and typing do: many small edits close together, forwards and backwards.
  std::mt19937 rng(3);
  std::string model = RandomText(rng, 2 * MemoText::kLoadBlock);
  MemoText t = Build(model);
  Pos longest = LongestLine(model);
  Pos p = 0;
  for (int round = 0; round < 3000; ++round) {
    const Pos length = static_cast<Pos>(model.size());
    p = std::clamp<Pos>(p + std::uniform_int_distribution<Pos>(round < 2000 ? -5 : -40, 40)(rng), 0, length);
    const Pos n = std::min<Pos>(std::uniform_int_distribution<Pos>(0, 3)(rng), length - p);
    std::string s = RandomText(rng, std::uniform_int_distribution<std::size_t>(0, 4)(rng));
    if (round % 50 == 0) s = "\r\n" + std::string(300 + round / 10, 'l') + "\r\n";  // a long line inside
    t.Replace(p, n, s);
    model.replace(static_cast<std::size_t>(p), static_cast<std::size_t>(n), s);
    // The longest line seen so far, as the horizontal scroll range needs it.
    longest = std::max(longest, LongestLine(model));
    if (round % 100 == 0) ExpectIndexMatches(t, model, rng);
    ASSERT_EQ(t.MaxLineLength(), longest) << "after round " << round;
  }
  ExpectIndexMatches(t, model, rng);
}

TEST(MemoTextTest, CursorWalksAcrossBlocksBothWays) {
  std::string model;
  for (int i = 0; model.size() < 2 * MemoText::kLoadBlock + 10; ++i) model += static_cast<char>('a' + i % 26);
  MemoText t = Build(model);
  const Pos from = MemoText::kLoadBlock - 3;
  MemoText::Cursor c(t, from);
  for (Pos p = from; p < from + 6; ++p, c.Next()) EXPECT_EQ(c.Get(), model[static_cast<std::size_t>(p)]);
  for (Pos p = from + 6; p > from; --p, c.Prev()) EXPECT_EQ(c.GetPrev(), model[static_cast<std::size_t>(p - 1)]);
}

}  // namespace
}  // namespace penna::platform
