// Wrapping in the text store: incremental rewraps match a fresh wrap; counting equal widths matches measuring.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "memo/memo_load_support.h"
#include "memo/memo_test_support.h"

namespace penna::platform {
namespace {

using namespace memo_test;

// A fast pseudo-random sequence, the same on every run.
std::uint64_t XorShift(std::uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

TEST(MemoTextWrapTest, RandomEditsWhileWrappingMatchAFreshWrap) {
  std::mt19937 rng(11);
  const MemoMetrics m = MemoMetrics::Fixed(1, 1);
  auto words = [&](std::size_t n) {
    static const char kAlphabet[] = "aaaa bbb  c\tdd\r\n";
    std::string s(n, 'x');
    for (char& c : s) c = kAlphabet[std::uniform_int_distribution<int>(0, 15)(rng)];
    return s;
  };
  std::string model = words(MemoText::kLoadBlock + 5000);
  model += std::string(70000, 'w');  // one word longer than many lines and than a block
  model += words(3000);
  MemoText t = Build(model);
  t.SetWrap(true, 17, m, false);
  ASSERT_EQ(Starts(t), FreshWrap(model, 17, m));
  for (int round = 0; round < 300; ++round) {
    const Pos length = static_cast<Pos>(model.size());
    const Pos p = std::uniform_int_distribution<Pos>(0, length)(rng);
    const Pos n = std::min<Pos>(std::uniform_int_distribution<Pos>(0, round % 7 == 0 ? 5000 : 4)(rng), length - p);
    const std::string s = words(std::uniform_int_distribution<std::size_t>(0, round % 5 == 0 ? 3000 : 4)(rng));
    t.Replace(p, n, s);
    model.replace(static_cast<std::size_t>(p), static_cast<std::size_t>(n), s);
    if (round % 15 == 0) {
      ASSERT_EQ(Contents(t), model);
      ASSERT_EQ(Starts(t), FreshWrap(model, 17, m)) << "after round " << round;
    }
  }
  ASSERT_EQ(Starts(t), FreshWrap(model, 17, m));
  // Wrapping off leaves exactly the hard starts.
  t.SetWrap(false, 17, m, false);
  EXPECT_EQ(Starts(t), HardStarts(model));
}

TEST(MemoTextWrapTest, EqualWidthsWrapAsMeasuringEachByteDoes) {
  std::mt19937 rng(5);
  static const char kAlphabet[] = "aaaa bbb  c\tdd\r\n\r";
  std::string text(40000, 'x');
  for (char& c : text) c = kAlphabet[std::uniform_int_distribution<int>(0, 16)(rng)];
  text += std::string(3000, 'q');
  const MemoMetrics equal = MemoMetrics::Fixed(3, 1);
  MemoMetrics measured = equal;
  measured.widths[0xff] = 4;  // not in the text, but it makes the widths unequal
  for (int width : {2, 3, 20, 61, 299}) {
    EXPECT_EQ(FreshWrap(text, width, equal), FreshWrap(text, width, measured)) << width;
  }
}

}  // namespace
}  // namespace penna::platform

namespace penna::platform {
namespace {

// Lines of any length with blanks and tabs, and one line of a few megabytes without a blank, so
// that lines cross the borders between the threads' runs of blocks.
std::string ManyLines(std::size_t n) {
  std::string s;
  std::uint64_t x = 88172645463325252ull;
  auto next = [&x] { return XorShift(x); };
  while (s.size() < n) {
    if (s.size() > n / 3 && s.size() < n / 3 + 300) s += std::string(3u << 20, 'w');
    const std::size_t length = next() % 400;
    for (std::size_t i = 0; i < length; ++i) {
      const std::uint64_t r = next() % 64;
      s += r == 0 ? '\t' : r < 10 ? ' ' : static_cast<char>('a' + r % 26);
    }
    s += '\n';
  }
  return s;
}

TEST(MemoTextWrapTest, ThreadsWrapALargeTextAsOneThreadDoes) {
  const std::string bytes = ManyLines(12u << 20);
  MemoMetrics uneven = MemoMetrics::Fixed(7, 12);
  for (int c = 'a'; c <= 'z'; c += 3) uneven.widths[static_cast<std::size_t>(c)] = 11;
  for (const MemoMetrics& m : {MemoMetrics::Fixed(8, 16), uneven}) {
    MemoText::Builder a_builder(1LL << 40, "full");
    a_builder.AppendNormalized(bytes);
    MemoText one = a_builder.Finish();
    MemoText::Builder b_builder(1LL << 40, "full");
    b_builder.AppendNormalized(bytes);
    MemoText many = b_builder.Finish();
    one.SetWrapThreads(1);
    many.SetWrapThreads(5);
    for (int width : {779, 320, 40}) {  // each after the one before: the old soft starts go first
      one.SetWrap(true, width, m, false);
      many.SetWrap(true, width, m, false);
      EXPECT_EQ(memo_test::StoreDifference(one, many), "") << "width " << width;
    }
  }
}

// Edits made with wrapping off leave shifts pending in the blocks' lists of starts and blocks of
// many sizes; several threads then wrap the text, at one width and again at another, as one
// thread wraps a fresh copy of it.
TEST(MemoTextWrapTest, ThreadsWrapAnEditedTextAsOneThreadWrapsAFreshCopy) {
  MemoText::Builder builder(1LL << 40, "full");
  builder.AppendNormalized(ManyLines(8u << 20));
  MemoText text = builder.Finish();
  std::string model = memo_test::Contents(text);
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int edit = 0; edit < 300; ++edit) {
    const auto length = static_cast<Pos>(model.size());
    const Pos p = static_cast<Pos>(XorShift(x) % static_cast<std::uint64_t>(length));
    const Pos n = std::min<Pos>(static_cast<Pos>(XorShift(x) % (edit % 10 == 0 ? 200000 : 40)), length - p);
    std::string s = edit % 3 == 0 ? "a few words\r\nand a break" : std::string(XorShift(x) % 3000, 'v');
    if (edit % 7 == 0) s += " \t ";
    text.Replace(p, n, s);
    model.replace(static_cast<std::size_t>(p), static_cast<std::size_t>(n), s);
  }
  ASSERT_GE(text.BlockCount(), 100u);  // enough for several threads
  const MemoMetrics m = MemoMetrics::Fixed(8, 16);
  text.SetWrapThreads(5);
  for (int width : {779, 40}) {
    text.SetWrap(true, width, m, false);
    MemoText fresh = memo_test::Build(model);
    fresh.SetWrapThreads(1);
    fresh.SetWrap(true, width, m, false);
    EXPECT_EQ(memo_test::Starts(text), memo_test::Starts(fresh)) << "width " << width;
  }
}

}  // namespace
}  // namespace penna::platform

namespace penna::platform {
namespace {

// Blocks of plain ASCII and blocks with two-byte characters in a UTF-8 text: counting cells of an
// equal-width font breaks every line where measuring each character does, on one thread or many.
TEST(MemoTextWrapTest, CountingCellsOfAUtf8TextMatchesMeasuringInEveryBlock) {
  std::string text;
  std::uint64_t x = 0x2545F4914F6CDD1Dull;
  auto next = [&x] { return XorShift(x); };
  while (text.size() < (6u << 20)) {
    // Every third stretch of about a block holds accented letters.
    const bool accented = (text.size() / MemoText::kLoadBlock) % 3 == 1;
    const std::size_t words = 5 + next() % 30;
    for (std::size_t w = 0; w < words; ++w) {
      const std::size_t letters = 1 + next() % 9;
      for (std::size_t i = 0; i < letters; ++i) {
        if (accented && next() % 4 == 0) text += "\xC3\xA9";
        else text += static_cast<char>('a' + next() % 26);
      }
      text += ' ';
    }
    text += "\r\n";
  }
  const MemoMetrics counted = MemoMetrics::Fixed(8, 16);
  MemoMetrics measured = counted;
  measured.widths[0xff] = 9;  // no such byte in the text, but no longer one width for all
  for (unsigned threads : {1u, 4u}) {
    for (int width : {160, 400}) {
      MemoText a = Build(text);
      MemoText b = Build(text);
      a.SetWrapThreads(threads);
      b.SetWrapThreads(threads);
      a.SetWrap(true, width, counted, true);
      b.SetWrap(true, width, measured, true);
      EXPECT_EQ(Starts(a), Starts(b)) << threads << " threads, width " << width;
    }
  }
}

}  // namespace
}  // namespace penna::platform
