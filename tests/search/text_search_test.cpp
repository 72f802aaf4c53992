// The search engine against the rules written out plainly, on texts of one piece and of many.
#include "search/text_search.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "util/build_variant.h"
#include "util/unicode_case.h"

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

TEST(TextSearchTest, CaseIgnoredInAUtf8TextFollowsUnicodesSimpleFolding) {
  struct Case {
    const char* what;
    const char* find;
    const char* text;
    bool whole_words;
    Memo::Pos at, length;  // -1: not found
  };
  const Case cases[] = {
      {"Cyrillic", "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2", "Cyrillic: \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80", false, 10, 12},
      {"Greek final sigma", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x9F\xCE\xA3", "o \xCF\x83\xCE\xBF\xCF\x86\xCE\xBF\xCF\x82!", false, 2, 10},
      {"sigma in the middle", "\xCF\x82\xCE\xB1", "\xCE\x91\xCE\xA3\xCE\x91", false, 2, 4},
      {"dotted capital I is not i", "\xC4\xB0", "istanbul", false, -1, 0},
      {"i is not dotted capital I", "i", "\xC4\xB0stanbul", false, -1, 0},
      {"dotted capital I finds itself", "\xC4\xB0STANBUL", "\xC4\xB0stanbul", false, 0, 9},
      {"dotless i is not I", "\xC4\xB1", "IRMAK", false, -1, 0},
      {"I is not dotless i", "I", "\xC4\xB1rmak", false, -1, 0},
      {"sharp s stays sharp s", "STRASSE", "stra\xC3\x9F" "e", false, -1, 0},
      {"capital sharp s", "\xE1\xBA\x9E", "Stra\xC3\x9F" "e", false, 4, 2},
      {"k finds the Kelvin sign", "5 k", "is 5 \xE2\x84\xAA now", false, 3, 5},
      {"long s finds S", "\xC5\xBF" "ee", "I SEE", false, 2, 3},
      {"accented capitals", "\xC3\x89T\xC3\x89", "l'\xC3\xA9t\xC3\xA9", false, 2, 5},
      {"a-z as before", "QUICK", "the quick fox", false, 4, 5},
      {"words of letters in any script", "\xD0\xBC\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9 \xD0\x9C\xD0\x98\xD0\xA0.", true, 13, 6},
      {"a word inside letters is none", "\xD0\xBC\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9", true, -1, 0},
      {"punctuation ends a word", "cat", "concat cat, dog", true, 7, 3},
      {"a mark is part of its word", "cafe", "cafe\xCC\x81 cafe", true, 7, 4},
      {"not across a line break", "A\r\nB", "a\r\nb", false, -1, 0},
  };
  for (const Case& c : cases) {
    Memo memo;
    memo.LoadText(c.text);
    ASSERT_TRUE(memo.Utf8()) << c.what;
    const SearchPattern pattern{c.find, false, c.whole_words, true};
    Memo::Pos length = -7;
    EXPECT_EQ(FindForward(memo, pattern, 0, &length), c.at) << c.what;
    EXPECT_EQ(c.at >= 0 ? length : c.length, c.length) << c.what;
    length = -7;
    EXPECT_EQ(FindBackward(memo, pattern, memo.TextLength(), &length), c.at) << c.what << " (backward)";
    EXPECT_EQ(c.at >= 0 ? length : c.length, c.length) << c.what << " (backward)";
  }
}

TEST(TextSearchTest, WholeWordsInAUtf8TextFollowOneRuleWhicheverTheCase) {
  // Searched by Unicode's rules a word is made of letters, marks and digits, with case sensitive
  // as with case ignored; without them (a Windows-1252 text, the 16-bit build) only spaces part words.
  struct Case {
    const char* text;
    const char* find;
    int unicode_at, space_at;  // forward from 0 and backward from the end: the only match
  };
  const Case cases[] = {
      {"(cat)", "cat", 1, -1},
      {"a cat, b", "cat", 2, -1},
      {"concat\tx", "cat", -1, -1},
      {"cat9 dog", "cat", -1, -1},
      {"x\xC2\xA0" "cat", "cat", 3, -1},                                          // after a no-break space
      {"\xD0\xBC\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9 x", "\xD0\xBC\xD0\xB8\xD1\x80", -1, -1},  // inside Cyrillic letters
      {"\xC2\xAB\xD0\xBC\xD0\xB8\xD1\x80\xC2\xBB", "\xD0\xBC\xD0\xB8\xD1\x80", 2, -1},        // between guillemets
      {"cafe\xCC\x81 x", "cafe", -1, -1},                                          // a combining mark stays in the word
      {"\xCE\xB1" "cat x", "cat", -1, -1},                                         // after a Greek letter
      {"\xE2\x80\x94" "cat\xE2\x80\x94", "cat", 3, -1},                            // between dashes
  };
  for (const Case& c : cases) {
    Memo memo;
    memo.LoadText(c.text);
    ASSERT_TRUE(memo.Utf8()) << c.text;
    for (const bool unicode : {true, false}) {
      const int want = unicode ? c.unicode_at : c.space_at;
      for (const bool cs : {true, false}) {
        const SearchPattern pattern{c.find, cs, true, unicode};
        const std::string what = std::string("'") + c.text + "' '" + c.find + "'" + (cs ? " case" : " nocase") +
                                 (unicode ? " unicode" : " spaces");
        EXPECT_EQ(FindForward(memo, pattern, 0), want) << what;
        EXPECT_EQ(FindBackward(memo, pattern, memo.TextLength()), want) << what << " backward";
      }
    }
  }
}

TEST(TextSearchTest, FoldedSearchFindsTheNearestOccurrenceEachWayInAManyPieceText) {
  // Far apart, past the first windows, and in a text built of many pieces by edits.
  Memo memo;
  std::string text(30000, 'x');  // within the 16-bit build's capacity, past several search windows
  text.replace(1000, 12, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  text.replace(21000, 12, "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2");
  text.replace(25000, 3, "\xE2\x84\xAA");
  memo.LoadText(text);
  for (Memo::Pos p = 3000; p < 29000; p += 1999) {
    memo.SetSelStart(p);
    memo.SetSelLength(0);
    memo.ReplaceSel(std::string(1, 'x'));
  }
  const std::string again = memo.Text();
  const Memo::Pos second = static_cast<Memo::Pos>(again.find("\xD0\x9F\xD0\xA0"));
  const Memo::Pos kelvin = static_cast<Memo::Pos>(again.find("\xE2\x84\xAA"));
  const SearchPattern cyrillic{"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", false, false, true};
  EXPECT_EQ(FindForward(memo, cyrillic, 0), 1000);
  EXPECT_EQ(FindForward(memo, cyrillic, 1001), second);
  EXPECT_EQ(FindForward(memo, cyrillic, second + 1), -1);
  EXPECT_EQ(FindBackward(memo, cyrillic, memo.TextLength()), second);
  EXPECT_EQ(FindBackward(memo, cyrillic, second + 11), 1000);
  const SearchPattern k{"xKx", false, false, true};
  Memo::Pos length = 0;
  EXPECT_EQ(FindForward(memo, k, 0, &length), kelvin - 1);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(FindBackward(memo, k, memo.TextLength(), &length), kelvin - 1);
  // Without Unicode folding (a Windows-1252 text, the 16-bit build) only a-z fold.
  const SearchPattern az{"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", false, false, false};
  EXPECT_EQ(FindForward(memo, az, 0), -1);
}

// The folded scan against every start tried in turn, in random texts of forms of one folding (of
// the same and of other lengths) in blocks with gaps, each way and from anywhere.
TEST(TextSearchTest, FoldedSearchAgreesWithTryingEveryStart) {
  const std::string chars[] = {
      "a", "s", "S", "\xC5\xBF", "k", "K", "\xE2\x84\xAA",                // s, long s; k, Kelvin sign
      "\xCF\x83", "\xCE\xA3", "\xCF\x82",                                // sigma, capital and final
      "\xCE\xB8", "\xCE\x98", "\xCF\x91", "\xCF\xB4",                    // theta in four forms
      "\xD0\xB1", "\xD0\x91", "\xC3\x9F", "\xE1\xBA\x9E", "\xC4\xB0", "i", " ", "x"};
  std::mt19937 rng(27);
  auto random_text = [&](std::size_t characters) {
    std::string s;
    for (std::size_t i = 0; i < characters; ++i) s += chars[rng() % std::size(chars)];
    return s;
  };
  // The folded characters of a UTF-8 string.
  auto folded = [](std::string_view s) {
    std::u32string out;
    while (!s.empty()) {
      const auto lead = static_cast<unsigned char>(s[0]);
      const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t c = n == 1 ? lead : lead & (0x7F >> n);
      for (int i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0x3F);
      out += util::SimpleFold(c);
      s.remove_prefix(static_cast<std::size_t>(n));
    }
    return out;
  };
  auto char_start = [](const std::string& t, std::size_t i) { return (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80; };
  for (int round = 0; round < 3; ++round) {
    Memo memo;
    memo.SetCapacity(Memo::kMaxCapacity);  // the engine is the same in both builds, past the 16-bit 32K
    memo.LoadText(random_text(70 * 1024));
    for (int e = 0; e < 20; ++e) {
      const std::string held = memo.Text();
      auto at = static_cast<std::size_t>(rng() % held.size());
      while (!char_start(held, at)) --at;
      memo.SetSelStart(static_cast<Memo::Pos>(at));
      memo.ReplaceSel(random_text(rng() % 4));
    }
    const std::string text = memo.Text();
    // The end of a match at s, or npos.
    std::vector<std::size_t> ends(text.size() + 1);
    for (int q = 0; q < 25; ++q) {
      const std::string find = random_text(1 + rng() % 4);
      const std::u32string want = folded(find);
      for (std::size_t s = 0; s <= text.size(); ++s) {
        ends[s] = std::string::npos;
        if (s == text.size() || !char_start(text, s)) continue;
        std::size_t e = s;
        std::size_t k = 0;
        for (; k < want.size() && e < text.size(); ++k) {
          std::size_t next = e + 1;
          while (next < text.size() && !char_start(text, next)) ++next;
          if (folded(std::string_view(text).substr(e, next - e))[0] != want[k]) break;
          e = next;
        }
        if (k == want.size()) ends[s] = e;
      }
      const SearchPattern pattern{find, false, false, true};
      for (int f = 0; f < 8; ++f) {
        auto from = static_cast<std::size_t>(rng() % (text.size() + 1));
        while (from < text.size() && !char_start(text, from)) --from;
        long forward = -1, backward = -1;
        for (std::size_t s = from; s < text.size() && forward < 0; ++s)
          if (ends[s] != std::string::npos) forward = static_cast<long>(s);
        for (std::size_t s = 0; s < from; ++s)
          if (ends[s] != std::string::npos && ends[s] <= from) backward = static_cast<long>(s);
        Memo::Pos length = -1;
        ASSERT_EQ(FindForward(memo, pattern, static_cast<Memo::Pos>(from), &length), forward)
            << "'" << find << "' from " << from;
        if (forward >= 0) {
          EXPECT_EQ(length, static_cast<Memo::Pos>(ends[static_cast<std::size_t>(forward)]) - forward);
        }
        ASSERT_EQ(FindBackward(memo, pattern, static_cast<Memo::Pos>(from), &length), backward)
            << "'" << find << "' before " << from;
        if (backward >= 0) {
          EXPECT_EQ(length, static_cast<Memo::Pos>(ends[static_cast<std::size_t>(backward)]) - backward);
        }
      }
    }
  }
}

TEST(TextSearchTest, FoldedSearchInALargeTextAgreesWithAPlainScan) {
  // Windows of a megabyte and more take another scan; the 16-bit build holds no such text.
  if (kSixteenBit) GTEST_SKIP() << "no text of megabytes in the 16-bit build";
  const std::string words[] = {"\xD0\xBF\xD1\x80\xD0\xB8", "\xD0\x9C\xD0\x98\xD0\xA0", "caf\xC3\xA9", "mir", "\xE2\x84\xAA", "\r\n"};  // no blank: the pattern cannot form by chance
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < (3u << 20)) text += words[rng() % std::size(words)];
  text += "\xD0\x9F\xD0\xA0\xD0\x98 \xD0\xBC\xD0\xB8\xD1\x80 k";  // the only place the patterns below meet
  Memo memo;
  memo.LoadText(text);
  const std::string held = memo.Text();
  const Memo::Pos expected = static_cast<Memo::Pos>(held.rfind("\xD0\x9F\xD0\xA0\xD0\x98 "));
  const SearchPattern pattern{"\xD0\xBF\xD1\x80\xD0\xB8 \xD0\x9C\xD0\x98\xD0\xA0 \xE2\x84\xAA", false, false, true};
  Memo::Pos length = 0;
  EXPECT_EQ(FindForward(memo, pattern, 0, &length), expected);
  EXPECT_EQ(length, 15);
  EXPECT_EQ(FindBackward(memo, pattern, memo.TextLength()), expected);
  EXPECT_EQ(FindForward(memo, pattern, expected + 1), -1);
}

}  // namespace
}  // namespace penna
