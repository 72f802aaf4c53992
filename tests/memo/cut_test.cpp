// Taking bytes out of the store by whole blocks and putting them back: the bytes, the line index
// and the display lines come back as they were, and the blocks are the same blocks, not copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "memo/memo_test_support.h"

namespace penna::platform {
namespace {

using namespace memo_test;

std::vector<Pos> BlockStarts(const MemoText& t) {
  std::vector<Pos> out;
  Pos at = 0;
  for (std::size_t i = 0; i < t.BlockCount(); ++i) {
    out.push_back(at);
    at += t.Block(i).Size();
  }
  out.push_back(at);
  return out;
}

// The bytes of the blocks that lie wholly inside [p, p + n), by address.
std::vector<const char*> WholeBlocks(const MemoText& t, Pos p, Pos n) {
  std::vector<const char*> out;
  const std::vector<Pos> starts = BlockStarts(t);
  for (std::size_t i = 0; i < t.BlockCount(); ++i)
    if (starts[i] >= p && starts[i + 1] <= p + n && t.Block(i).Size() > 0) out.push_back(t.Block(i).data.get());
  return out;
}

TEST(MemoCutTest, TakeAndPutRestoreTheBytesTheIndexAndTheBlocks) {
  std::mt19937 rng(5);
  static const char kAlphabet[] = "aaaa bbb  c\tdd\r\n";
  std::string model(6 * MemoText::kLoadBlock + 777, 'x');
  for (char& c : model) c = kAlphabet[std::uniform_int_distribution<int>(0, 15)(rng)];
  const std::vector<Pos> b = BlockStarts(Build(model));
  ASSERT_GE(b.size(), 7u);
  // CR LF pairs across the seams that cuts make and close again.
  for (Pos seam : {b[1], b[2], b[4]}) {
    model[static_cast<std::size_t>(seam - 1)] = '\r';
    model[static_cast<std::size_t>(seam)] = '\n';
  }
  const Pos length = static_cast<Pos>(model.size());
  const MemoMetrics m = MemoMetrics::Fixed(1, 1);
  struct Case {
    const char* what;
    Pos p, n;
    std::size_t whole;  // blocks moved rather than copied
  };
  const Case cases[] = {
      {"the whole text", 0, length, b.size() - 1},
      {"one block exactly", b[1], b[2] - b[1], 1},
      {"from inside one block to inside another", b[0] + 100, b[3] + 5 - (b[0] + 100), 2},
      {"from a block's start to inside another", b[1], b[3] + 9 - b[1], 2},
      {"from inside a block to a block's end", b[1] - 1, b[4] - (b[1] - 1), 3},
      {"inside one block", b[2] + 10, 1000, 0},
      {"from inside a block to the end", b[2] + 1, length - (b[2] + 1), b.size() - 4},
      {"the first block's CR to the seam's LF", b[1] - 1, 2, 0},
  };
  for (bool wrap : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (wrap ? ", wrapped" : ""));
      MemoText t = Build(model);
      if (wrap) t.SetWrap(true, 37, m, false);
      const std::vector<const char*> whole = WholeBlocks(t, c.p, c.n);
      ASSERT_EQ(whole.size(), c.whole);
      std::string rest = model;
      rest.erase(static_cast<std::size_t>(c.p), static_cast<std::size_t>(c.n));

      MemoText::Cut cut = t.Take(c.p, c.n);
      EXPECT_TRUE(Contents(t) == rest);
      EXPECT_EQ(Starts(t), wrap ? FreshWrap(rest, 37, m) : HardStarts(rest));
      EXPECT_EQ(cut.Size(), c.n);
      EXPECT_TRUE(cut.Text() == model.substr(static_cast<std::size_t>(c.p), static_cast<std::size_t>(c.n)));
      ASSERT_EQ(cut.BlockCount(), c.whole);
      for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(cut.Block(i).data.get(), whole[i]) << i;

      t.Put(c.p, std::move(cut));
      EXPECT_TRUE(Contents(t) == model);
      EXPECT_EQ(Starts(t), wrap ? FreshWrap(model, 37, m) : HardStarts(model));
      // The same blocks are back in the store (beside, perhaps, a piece split off a neighbour).
      const std::vector<const char*> back = WholeBlocks(t, c.p, c.n);
      for (const char* block : whole) EXPECT_NE(std::find(back.begin(), back.end(), block), back.end());
      // The store edits on as usual across the seams.
      t.Replace(c.p, 0, "\r\n");
      EXPECT_EQ(Starts(t), wrap ? FreshWrap(model.substr(0, static_cast<std::size_t>(c.p)) + "\r\n" +
                                               model.substr(static_cast<std::size_t>(c.p)),
                                           37, m)
                                : HardStarts(model.substr(0, static_cast<std::size_t>(c.p)) + "\r\n" +
                                             model.substr(static_cast<std::size_t>(c.p))));
    }
  }
}

TEST(MemoCutTest, PutBackLinesCountForTheLongestLine) {
  // A long line in the middle, taken while wrapping (when the longest line is not kept), put back after.
  std::string model;
  while (model.size() < 2 * MemoText::kLoadBlock) model += "short line\r\n";
  const Pos from = static_cast<Pos>(model.size());
  model += std::string(3 * MemoText::kLoadBlock, 'L') + "\r\n";
  while (model.size() < 7 * MemoText::kLoadBlock) model += "short line\r\n";
  MemoText t = Build(model);
  t.SetWrap(true, 50, MemoMetrics::Fixed(1, 1), false);
  MemoText::Cut cut = t.Take(from, 3 * MemoText::kLoadBlock + 2);
  ASSERT_GT(cut.BlockCount(), 0u);
  t.SetWrap(false, 50, MemoMetrics::Fixed(1, 1), false);
  EXPECT_EQ(t.MaxLineLength(), 10);
  t.Put(from, std::move(cut));
  EXPECT_TRUE(Contents(t) == model);
  EXPECT_EQ(t.MaxLineLength(), 3 * MemoText::kLoadBlock);
}

}  // namespace
}  // namespace penna::platform
