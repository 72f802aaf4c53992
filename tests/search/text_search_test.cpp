// The search engine against the rules written out plainly, on texts of one piece and of many.
#include "search/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace penna {
namespace {

using platform::Memo;

// The rules on a plain string: a match within one line, a-z folding, the space rule with the
// searched part starting at from (forward) or ending at before (backward).
bool Matches(const std::string& t, const std::string& p, bool cs, std::size_t s) {
  if (s + p.size() > t.size()) return false;
  for (std::size_t j = 0; j < p.size(); ++j) {
    auto a = static_cast<unsigned char>(t[s + j]), b = static_cast<unsigned char>(p[j]);
    if (!cs) {
      if (a >= 'a' && a <= 'z') a -= 32;
      if (b >= 'a' && b <= 'z') b -= 32;
    }
    if (a != b) return false;
  }
  return true;
}
bool InBreak(const std::string& t, std::size_t i) {
  return (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') || (t[i] == '\n' && i > 0 && t[i - 1] == '\r');
}
bool Valid(const std::string& t, const std::string& p, bool ww, std::size_t s, long part_start, long part_end) {
  const std::size_t e = s + p.size();
  for (std::size_t i = s; i < e; ++i)
    if (InBreak(t, i)) return false;
  if (!ww) return true;
  const bool before = static_cast<long>(s) == part_start || s == 0 || t[s - 1] == ' ' ||
                      (s >= 2 && t[s - 1] == '\n' && t[s - 2] == '\r');
  const bool after = static_cast<long>(e) == part_end || e == t.size() || t[e] == ' ' ||
                     (t[e] == '\r' && e + 1 < t.size() && t[e + 1] == '\n');
  return before && after;
}
long PlainForward(const std::string& t, const std::string& p, bool cs, bool ww, std::size_t from) {
  for (std::size_t s = from; s + p.size() <= t.size(); ++s)
    if (Matches(t, p, cs, s) && Valid(t, p, ww, s, static_cast<long>(from), -1)) return static_cast<long>(s);
  return -1;
}
long PlainBackward(const std::string& t, const std::string& p, bool cs, bool ww, std::size_t before) {
  for (long s = static_cast<long>(before) - static_cast<long>(p.size()); s >= 0; --s)
    if (Matches(t, p, cs, s) && Valid(t, p, ww, s, -1, static_cast<long>(before))) return s;
  return -1;
}

TEST(TextSearchTest, CasesOfTheRules) {
  struct Case {
    const char* text;
    const char* find;
    bool cs, ww, backward;
    int from;
    int found;
  } cases[] = {
      {"Hello hello", "hello", false, false, false, 0, 0},
      {"Hello hello", "hello", true, false, false, 0, 6},
      {"Hello hello", "HELLO", false, false, true, 11, 6},
      {"cat concat cat.", "cat", false, true, false, 0, 0},
      {"cat concat cat.", "cat", false, true, false, 1, -1},   // 'concat' and 'cat.' are not words
      {"cat concat cat.", "cat", false, true, false, 7, 7},    // the searched part starts inside 'concat'
      {"cat concat cat.", "cat", false, true, true, 10, 0},    // backward the left side still counts
      {"cat concat cat.", "con", false, true, true, 7, 4},     // the searched part ends inside 'concat'
      {"cat concat cat.", "cat", false, true, true, 15, 0},
      {"cat, cat\tcat", "cat", false, true, false, 0, -1},     // only the space separates words
      {"aaaa", "aa", false, false, true, 4, 2},                // backward: the one that starts last
      {"aaaa", "aa", false, false, false, 0, 0},
      {"aaaa", "aa", false, false, true, 3, 1},                // must end at or before the start
      {"ab\r\ncd", "b\r\nc", false, false, false, 0, -1},      // never across a line break
      {"x\r\ncat\r\ny", "cat", false, true, false, 0, 3},      // line starts and ends bound words
      {"x\r\ncat\r\ny", "cat", false, true, true, 10, 3},
      {"\xe9t\xc9T", "\xe9T", false, false, false, 0, 0},      // only a-z fold
      {"\xe9t\xc9T", "\xc9t", false, false, false, 0, 2},
      {"", "a", false, false, false, 0, -1},
      {"", "a", false, false, true, 0, -1},
      {"abc", "abcd", false, false, false, 0, -1},
  };
  for (const Case& c : cases) {
    Memo memo;
    memo.LoadText(c.text);
    const SearchPattern pattern{c.find, c.cs, c.ww};
    const int got = c.backward ? FindBackward(memo, pattern, c.from) : FindForward(memo, pattern, c.from);
    EXPECT_EQ(got, c.found) << "'" << c.text << "' '" << c.find << "' from " << c.from
                            << (c.backward ? " backward" : " forward") << (c.ww ? " words" : "");
  }
}

TEST(TextSearchTest, LongLinesAreSearchedWhole) {
  Memo memo;
  std::string line(400, 'x');
  line.replace(300, 5, " cat ");
  memo.LoadText(line + " \r\nnext");
  EXPECT_EQ(FindForward(memo, {"cat", false, true}, 0), 301);
  EXPECT_EQ(FindBackward(memo, {"cat", false, true}, memo.TextLength()), 301);
  // A whole word ending near column 255 is found as well.
  std::string edge(254, 'y');
  edge[250] = ' ';
  memo.LoadText(edge + " z");
  EXPECT_EQ(FindForward(memo, {"yyy", false, true}, 0), 251);
}

TEST(TextSearchTest, ALoneCarriageReturnOrLineFeedIsACharacterOfItsLine) {
  Memo memo;
  memo.LoadText("ab\r\ncd");
  memo.SetSelStart(1);
  memo.ReplaceSel("\r");  // stored as it is, unlike loaded text
  memo.SetSelStart(6);
  memo.ReplaceSel("\n");
  ASSERT_EQ(memo.Text(), "a\rb\r\nc\nd");
  EXPECT_EQ(FindForward(memo, {"\rb", false, false}, 0), 1);
  EXPECT_EQ(FindForward(memo, {"b\r", false, false}, 0), -1);
  EXPECT_EQ(FindForward(memo, {"c\nd", false, false}, 0), 5);
  EXPECT_EQ(FindBackward(memo, {"\n", false, false}, 8), 6);
}

// Random texts in blocks with gaps from edits, against the rules on a plain string.
TEST(TextSearchTest, AgreesWithThePlainRulesAcrossBlocksAndGaps) {
  std::mt19937 rng(11);
  const char alphabet[] = {'a', 'A', 'b', ' ', '\r', '\n', 'c'};
  auto random_text = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[rng() % sizeof alphabet];
    return s;
  };
  for (int round = 0; round < 6; ++round) {
    Memo memo;
    memo.SetCapacity(Memo::kMaxCapacity);  // the search is the same in both builds, past the 16-bit 32K
    // Large enough for several blocks; then edits leave gaps inside blocks.
    std::string text = random_text(300 * 1024);
    memo.LoadText(text);
    text = memo.Text();
    for (int e = 0; e < 20; ++e) {
      const auto at = static_cast<Memo::Pos>(rng() % text.size());
      memo.SetSelStart(at);
      memo.SetSelLength(static_cast<Memo::Pos>(rng() % 4));
      const std::string ins = random_text(rng() % 6);
      memo.ReplaceSel(ins);
    }
    text = memo.Text();
    for (int q = 0; q < 60; ++q) {
      std::string find = random_text(1 + rng() % 4);
      if (q % 3 == 0) find = "aAb";
      if (q % 5 == 0) find = std::string(1 + rng() % 8, 'a');
      const bool cs = rng() % 2, ww = rng() % 2;
      const auto from = static_cast<std::size_t>(rng() % (text.size() + 1));
      const SearchPattern pattern{find, cs, ww};
      ASSERT_EQ(FindForward(memo, pattern, static_cast<Memo::Pos>(from)), PlainForward(text, find, cs, ww, from))
          << "forward '" << find << "' from " << from << " cs " << cs << " ww " << ww;
      ASSERT_EQ(FindBackward(memo, pattern, static_cast<Memo::Pos>(from)), PlainBackward(text, find, cs, ww, from))
          << "backward '" << find << "' before " << from << " cs " << cs << " ww " << ww;
    }
  }
}

TEST(TextSearchTest, FindsAPatternLyingAcrossEveryBlockBoundary) {
  Memo memo;
  memo.SetCapacity(Memo::kMaxCapacity);  // as above
  std::string text(1 << 20, '.');
  memo.LoadText(text);
  // Every 64 KiB a block ends; a word put across each one is found from just before it.
  const std::string word = "needle";
  for (std::size_t at = 65536 - 3; at + word.size() < text.size(); at += 65536) text.replace(at, word.size(), word);
  memo.LoadText(text);
  Memo::Pos p = 0;
  int found = 0;
  for (Memo::Pos s; (s = FindForward(memo, {word, true, false}, p)) >= 0; p = s + 1) {
    EXPECT_EQ((s + 3) % 65536, 0);
    ++found;
  }
  EXPECT_EQ(found, 15);
  EXPECT_EQ(FindBackward(memo, {"NEEDLE", false, false}, memo.TextLength()), 15 * 65536 - 3);
}

}  // namespace
}  // namespace penna
