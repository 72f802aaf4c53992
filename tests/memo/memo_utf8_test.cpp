// Tests of the edit control on UTF-8 text: caret moves, deleting, hit tests and wrapping by
// characters, while positions stay byte offsets; and the switch to one byte per character.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "memo/memo.h"
#include "util/chars.h"

namespace penna::platform {
namespace {

// a, e acute (2 bytes), euro (3), an emoji (4, wide), a CJK character (3, wide), e with a
// combining acute (1 + 2), z.
const std::string kMixed = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xe4\xb8\xad" "e\xcc\x81z";
// The byte where each character starts, and the end.
const std::vector<int> kStarts = {0, 1, 3, 6, 10, 13, 16, 17};
// Its x at a cell of 8 pixels: wide characters take two cells, the mark none.
const std::vector<int> kXs = {0, 8, 16, 24, 40, 56, 64, 72};

class MemoUtf8Test : public ::testing::Test {
 protected:
  MemoUtf8Test() { memo_.SetMetrics(MemoMetrics::Fixed(8, 16)); }
  void Load(const std::string& text, int caret) {
    memo_.LoadText(text);
    memo_.SetSelStart(caret);
  }
  std::vector<int> Starts() const {
    std::vector<int> starts;
    for (int i = 1; i < memo_.ViewLineCount(); ++i) starts.push_back(memo_.LineStart(i));
    return starts;
  }
  Memo memo_;
};

TEST_F(MemoUtf8Test, ArrowsStepOverWholeCharactersAndTheirMarks) {
  Load(kMixed, 0);
  ASSERT_TRUE(memo_.Utf8());
  for (std::size_t i = 1; i < kStarts.size(); ++i) {
    memo_.MoveCaret(MemoMove::CharRight, false);
    EXPECT_EQ(memo_.Caret(), kStarts[i]);
  }
  for (std::size_t i = kStarts.size() - 1; i-- > 0;) {
    memo_.MoveCaret(MemoMove::CharLeft, false);
    EXPECT_EQ(memo_.Caret(), kStarts[i]);
  }
  // Shift extends by the same steps; the status bar's column stays a byte count.
  memo_.MoveCaret(MemoMove::CharRight, true);
  memo_.MoveCaret(MemoMove::CharRight, true);
  EXPECT_EQ(memo_.SelText(), "a\xc3\xa9");
  EXPECT_EQ(memo_.ColumnOfPos(memo_.Caret()), 3);
  // A line break is still one step of two bytes, and a mark after it is no part of it.
  Load("x\r\n\xcc\x81y", 3);
  memo_.MoveCaret(MemoMove::CharLeft, false);
  EXPECT_EQ(memo_.Caret(), 1);
  memo_.SetSelStart(3);
  memo_.MoveCaret(MemoMove::CharRight, false);
  EXPECT_EQ(memo_.Caret(), 5);
}

TEST_F(MemoUtf8Test, HitTestsMeasureCharactersAndNeverLandInside) {
  Load(kMixed, 0);
  for (std::size_t i = 0; i < kStarts.size(); ++i) EXPECT_EQ(memo_.XOfPosition(kStarts[i]), kXs[i]) << i;
  struct Hit {
    int x, pos;
  };
  const std::vector<Hit> hits = {
      {0, 0}, {3, 0}, {4, 1}, {11, 1}, {12, 3},  // narrow: the left half goes before
      {31, 6}, {32, 10}, {47, 10}, {48, 13},     // wide: half is one cell
      {59, 13}, {60, 16},                        // e and its mark are one character
      {500, 17},
  };
  for (const Hit& h : hits) EXPECT_EQ(memo_.PositionAtX(0, h.x), h.pos) << "x " << h.x;
  // A tab after a wide character goes to the next stop as everywhere.
  Load("\xe4\xb8\xad\tb", 0);
  EXPECT_EQ(memo_.XOfPosition(4), 64);
  EXPECT_EQ(memo_.PositionAtX(0, 66), 4);
  // A line is measured a few KiB at a time: wherever a piece ends, a letter's marks stay with it.
  for (int n = 4000; n < 4200; ++n) {
    Load(std::string(static_cast<std::size_t>(n), 'a') + "e\xcc\x81\xcc\x82" + "bb", 0);
    const int x = 8 * n;
    ASSERT_EQ(memo_.PositionAtX(0, x + 3), n) << n;
    ASSERT_EQ(memo_.PositionAtX(0, x + 4), n + 5) << n;
    ASSERT_EQ(memo_.PositionAtX(0, x + 8), n + 5) << n;
    ASSERT_EQ(memo_.XOfPosition(n + 5), x + 8) << n;
    memo_.SetSelStart(n + 5);
    memo_.MoveCaret(MemoMove::CharLeft, false);
    ASSERT_EQ(memo_.Caret(), n) << n;
  }
}

TEST_F(MemoUtf8Test, BackspaceTakesACodePointDeleteACharacterWithItsMarks) {
  Load(kMixed, 16);
  EXPECT_TRUE(memo_.TypeBackspace());  // the mark alone, as it was typed last
  EXPECT_EQ(memo_.Text(), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xe4\xb8\xad" "ez");
  EXPECT_TRUE(memo_.TypeBackspace());
  EXPECT_TRUE(memo_.TypeBackspace());  // the CJK character's three bytes at once
  EXPECT_EQ(memo_.Text(), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z");
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), kMixed);
  Load(kMixed, 13);
  EXPECT_TRUE(memo_.TypeDelete());  // e with its mark
  EXPECT_EQ(memo_.Text(), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xe4\xb8\xadz");
  memo_.SetSelStart(6);
  EXPECT_TRUE(memo_.TypeDelete());
  EXPECT_EQ(memo_.Text(), "a\xc3\xa9\xe2\x82\xac\xe4\xb8\xadz");
  EXPECT_TRUE(memo_.Utf8());
}

TEST_F(MemoUtf8Test, AnInvalidByteMakesEveryByteACharacter) {
  // The same bytes with one that is no UTF-8: read as Windows-1252, a byte a character.
  Load(kMixed + "\xff", 0);
  ASSERT_FALSE(memo_.Utf8());
  for (int i = 1; i <= 5; ++i) {
    memo_.MoveCaret(MemoMove::CharRight, false);
    EXPECT_EQ(memo_.Caret(), i);
  }
  EXPECT_EQ(memo_.XOfPosition(10), 80);
  EXPECT_EQ(memo_.PositionAtX(0, 13), 2);
  memo_.SetSelStart(16);
  memo_.TypeBackspace();
  EXPECT_EQ(memo_.TextLength(), 17);
}

TEST_F(MemoUtf8Test, AChangeThatBreaksTheEncodingRemeasuresTheText) {
  // Four wide characters in a view five cells wide: two on each line.
  Load("\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad", 0);
  memo_.SetViewWidth(40);
  memo_.SetWordWrap(true);
  EXPECT_EQ(Starts(), std::vector<int>{6});
  struct Counter : MemoObserver {
    int display = 0;
    void MemoDisplayChanged() override { ++display; }
  } counter;
  memo_.AddObserver(&counter);
  memo_.SetSelStart(12);
  ASSERT_TRUE(memo_.PasteText("\xff"));  // a pasted byte that is no UTF-8
  EXPECT_FALSE(memo_.Utf8());
  EXPECT_EQ(counter.display, 1);
  EXPECT_EQ(Starts(), (std::vector<int>{5, 10}));  // now thirteen narrow characters
  memo_.Undo();
  EXPECT_TRUE(memo_.Utf8());
  EXPECT_EQ(counter.display, 2);
  EXPECT_EQ(Starts(), std::vector<int>{6});
  memo_.RemoveObserver(&counter);
}

TEST_F(MemoUtf8Test, WrappingBreaksBetweenCharactersNeverBeforeAMark) {
  struct Case {
    std::string text;
    int width;
    std::vector<int> starts;
  };
  const std::string e_acute = "e\xcc\x81";  // one cell, three bytes
  const std::string wide = "\xe4\xb8\xad";  // two cells, three bytes
  const std::vector<Case> cases = {
      {e_acute + e_acute + e_acute + e_acute, 24, {9}},
      {"ab " + wide + wide + " c", 40, {3, 10}},   // after the last blank each time
      {wide + "a" + wide, 24, {4}},                 // a wide character that does not fit goes on
      {wide + wide, 8, {3}},                        // one wider than the view has a line to itself
      {"\xc3\xa9\xc3\xa9\xc3\xa9", 16, {4}},
      {"a \xcc\x81" "bc", 16, {4}},                  // a mark on the blank stays with it
      {wide + "\t" + wide, 64, {4}},                 // a tab after a wide character, then a break after it
  };
  for (const Case& c : cases) {
    Load(c.text, 0);
    memo_.SetViewWidth(c.width);
    memo_.SetWordWrap(true);
    EXPECT_EQ(Starts(), c.starts) << testing::PrintToString(c.text);
    // Typed a character at a time, the line breaks at the same places.
    Load("", 0);
    for (std::size_t i = 0; i < c.text.size();) {
      const DecodedChar d = DecodeUtf8(std::string_view(c.text).substr(i));
      ASSERT_TRUE(memo_.TypeCharacter(d.code));
      i += static_cast<std::size_t>(d.length);
    }
    EXPECT_EQ(Starts(), c.starts) << "typed " << testing::PrintToString(c.text);
    memo_.SetWordWrap(false);
  }
}

// The x of every character start of a one-line text, measured one character at a time: cells
// of 8 pixels, tab stops every 64, marks on the character before.
std::vector<std::pair<int, std::int64_t>> ModelXs(const std::string& text, bool utf8) {
  std::vector<std::pair<int, std::int64_t>> xs;
  std::int64_t x = 0;
  for (std::size_t i = 0; i < text.size();) {
    const DecodedChar d = utf8 ? DecodeUtf8(std::string_view(text).substr(i)) : DecodedChar{};
    const char32_t code = utf8 ? d.code : static_cast<unsigned char>(text[i]);
    const int length = utf8 ? d.length : 1;
    if (!utf8 || !IsZeroWidth(code)) xs.push_back({static_cast<int>(i), x});
    x += code == '\t' ? 64 - x % 64 : 8 * (utf8 ? CellsOf(code) : 1);
    i += static_cast<std::size_t>(length);
  }
  xs.push_back({static_cast<int>(text.size()), x});
  return xs;
}

TEST_F(MemoUtf8Test, ALongLineMeasuresAsItsCharactersAddUpAfterEveryEdit) {
  if (kSixteenBit) GTEST_SKIP() << "a 32K text has no line long enough";
  // A megabyte in one line, so whole blocks are measured as one and kept: characters of
  // every length and tabs fall on block borders.
  const char* pieces[] = {"a", " ", "\t", "\xc3\xa9", "\xe4\xb8\xad", "e\xcc\x81", "\xf0\x9f\x98\x80", "bb",
                          "o\xcc\x81\xcc\x82\xcc\x83"};
  std::string text;
  std::uint32_t seed = 7;
  while (text.size() < (1u << 20)) {
    seed = seed * 1103515245u + 12345u;
    // The first half has no tab and the second few, so blocks of both kinds follow each other
    // and a block's start is mostly far from a tab.
    const std::size_t piece = (seed >> 16) % std::size(pieces);
    const bool tab = piece == 2 && text.size() >= (1u << 19) && (seed = seed * 1103515245u + 12345u, (seed >> 16) % 4096 == 0);
    text += piece == 2 && !tab ? "a" : pieces[piece];
  }
  Load(text, 0);
  auto check = [&](const char* when) {
    const std::string now = memo_.Text();
    const auto xs = ModelXs(now, memo_.Utf8());
    for (std::size_t k = 0; k < xs.size(); k += xs.size() / 997 + 1) {
      const auto [p, x] = xs[k];
      ASSERT_EQ(memo_.XOfPosition(p), x) << when << " at " << p;
      ASSERT_EQ(memo_.PositionAtX(0, x), p) << when << " x " << x;
      ASSERT_EQ(memo_.PositionAtX(0, x + 3), p) << when << " x " << x + 3;
    }
    ASSERT_EQ(memo_.XOfPosition(static_cast<int>(now.size())), xs.back().second) << when;
    ASSERT_EQ(memo_.PositionAtX(0, xs.back().second + 1000), static_cast<int>(now.size())) << when;
  };
  check("loaded");
  // Edits in the middle, at the start and at the end change what follows them.
  memo_.SetSelStart(static_cast<int>(text.size() / 2) / 4 * 4);
  memo_.SetSelStart(memo_.NextCharStart(memo_.Caret()));
  memo_.TypeCharacter(U'\t');
  memo_.TypeCharacter(U'\u4e2d');
  check("typed in the middle");
  memo_.SetSelStart(0);
  memo_.TypeCharacter(U'x');
  check("typed at the start");
  memo_.SetSelStart(memo_.TextLength());
  memo_.TypeBackspace();
  check("deleted at the end");
  // Another font: every block is measured again.
  memo_.SetMetrics(MemoMetrics::Fixed(8, 20));
  check("new metrics");
  // A byte that is no UTF-8: now a byte a character.
  memo_.SetSelStart(memo_.TextLength());
  memo_.PasteText("\xff");
  ASSERT_FALSE(memo_.Utf8());
  check("Windows-1252");
}

TEST_F(MemoUtf8Test, TypingACharacterInsertsItInTheTextsCharacterSet) {
  Load("ab", 1);
  EXPECT_TRUE(memo_.TypeCharacter(U'\u0416'));  // Cyrillic Zhe
  EXPECT_TRUE(memo_.TypeCharacter(U'\u4e2d'));
  EXPECT_EQ(memo_.Text(), "a\xd0\x96\xe4\xb8\xad" "b");
  EXPECT_EQ(memo_.Caret(), 6);
  memo_.Undo();  // one run of typing
  EXPECT_EQ(memo_.Text(), "ab");
  Load("caf\xe9", 4);
  ASSERT_FALSE(memo_.Utf8());
  EXPECT_TRUE(memo_.TypeCharacter(U'\u20ac'));  // the euro has a Windows-1252 byte
  EXPECT_FALSE(memo_.TypeCharacter(U'\u4e2d'));
  EXPECT_EQ(memo_.Text(), "caf\xe9\x80");
  // The byte typed completes a UTF-8 sequence: the text becomes UTF-8, the caret goes after it.
  Load("a\x80\x80", 1);
  ASSERT_FALSE(memo_.Utf8());
  EXPECT_TRUE(memo_.TypeCharacter(U'\u00e9'));
  EXPECT_TRUE(memo_.Utf8());
  EXPECT_EQ(memo_.Caret(), 4);
}

}  // namespace
}  // namespace penna::platform
