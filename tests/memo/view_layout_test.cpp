// Tests of laying display lines out as runs: widths, tabs, symbols, marks, selections, pieces.
#include "memo/view_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "memo/memo.h"

namespace penna::platform {
namespace {

using namespace std::string_literals;

// Cells of 10 but for a narrow i; symbols 12 wide; tab stops every 80.
MemoMetrics TestMetrics() {
  MemoMetrics m = MemoMetrics::Fixed(10, 20);
  m.widths['i'] = 4;
  for (int b = 0; b < 256; ++b)
    if (IsSymbolChar(WalkedChar{0, 1, 0, static_cast<char32_t>(b), true}, false)) m.widths[static_cast<std::size_t>(b)] = 12;
  return m;
}

// The runs as text: T text, S symbol, G tab gap; * when selected; x+width; the run's bytes.
std::string Describe(const LineLayout& l) {
  std::string out;
  for (const LayoutRun& run : l.runs) {
    const LaidChar& first = l.chars[run.first];
    const LaidChar& last = l.chars[run.first + run.count - 1];
    out += run.kind == RunKind::Text ? "T" : run.kind == RunKind::Symbol ? "S" : "G";
    if (run.selected) out += "*";
    out += std::to_string(run.x) + "+" + std::to_string(run.width);
    if (run.kind != RunKind::Tab) out += "'" + l.bytes.substr(first.offset, last.offset + last.length + last.marks - first.offset) + "'";
    out += " ";
  }
  for (const LayoutSpan& s : l.selection) out += "[" + std::to_string(s.x) + "," + std::to_string(s.x + s.width) + ")";
  return out;
}

TEST(ViewLayoutTest, RunsOfALine) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::int64_t sel_start, sel_end;
    std::string runs;
  };
  const Case cases[] = {
      {"ASCII, narrow i", "wit", false, 0, 0, "T0+24'wit' "},
      {"tabs to the next stop", "a\tbb\t\tc", true, 0, 0, "T0+10'a' G10+70 T80+20'bb' G100+60 G160+80 T240+10'c' "},
      {"control bytes as symbols", "x\0\x01y\x7f"s, false, 0, 0, "T0+10'x' S10+12'\0' S22+12'\x01' T34+10'y' S44+12'\x7f' "s},
      {"undefined and defined Windows-1252 bytes", "\x80\x81\xe9", false, 0, 0, "T0+10'\x80' S10+12'\x81' T22+10'\xe9' "},
      {"a wide character takes two cells", "a\xe4\xb8\xad" "b", true, 0, 0, "T0+40'a\xe4\xb8\xad" "b' "},
      {"marks stay on their base, taking no room", "e\xcc\x81\xcc\x82x", true, 0, 0, "T0+20'e\xcc\x81\xcc\x82x' "},
      {"a C1 control of a UTF-8 text is a symbol", "a\xc2\x85" "b", true, 0, 0, "T0+10'a' S10+12'\xc2\x85' T22+10'b' "},
      {"a selection across text, tab, wide character and symbol", "ab\t\xe4\xb8\xad\x01" "d", true, 1, 7, "T0+10'a' T*10+10'b' G*20+60 T*80+20'\xe4\xb8\xad' S*100+12'\x01' T112+10'd' [10,112)"},
      {"a selection from the middle of a mark's base covers it all", "e\xcc\x81z", true, 0, 1, "T*0+10'e\xcc\x81' T10+10'z' [0,10)"},
      {"a whole selected line is one run", "abcd", false, 0, 4, "T*0+40'abcd' [0,40)"},
  };
  const MemoMetrics m = TestMetrics();
  for (const Case& c : cases) {
    LineLayout l;
    l.Clear(0);
    LayoutOptions o;
    o.utf8 = c.utf8;
    o.sel_start = c.sel_start;
    o.sel_end = c.sel_end;
    std::int64_t x = 0;
    EXPECT_EQ(LayOutPiece(c.bytes, 0, false, m, o, x, l), c.bytes.size()) << c.name;
    FinishLayout(l);
    EXPECT_EQ(Describe(l), c.runs) << c.name;
    EXPECT_EQ(x, l.runs.empty() ? 0 : l.runs.back().x + l.runs.back().width) << c.name;
  }
}

TEST(ViewLayoutTest, EachCharacterHasItsOwnXAndABadByteStandsAlone) {
  LineLayout l;
  l.Clear(0);
  LayoutOptions o;
  o.utf8 = true;
  std::int64_t x = 0;
  // A wide character, a lone continuation byte (no sequence), a narrow i.
  const std::string bytes = "\xe4\xb8\xad\x80i";
  LayOutPiece(bytes, 0, false, TestMetrics(), o, x, l);
  ASSERT_EQ(l.chars.size(), 3u);
  EXPECT_EQ(l.chars[0].x, 0);
  EXPECT_EQ(l.chars[0].code, U'\u4e2d');
  EXPECT_EQ(l.chars[1].x, 20);
  EXPECT_FALSE(l.chars[1].valid);
  EXPECT_EQ(l.chars[1].length, 1u);
  EXPECT_EQ(l.chars[2].x, 20 + TestMetrics().CharWidth(0x80));
  EXPECT_EQ(l.chars[2].width, 4);
}

TEST(ViewLayoutTest, APieceLeavesACharacterThatMayGoOnAndTheRightEdgeStops) {
  const MemoMetrics m = TestMetrics();
  LayoutOptions o;
  o.utf8 = true;
  struct Case {
    std::string bytes;
    std::size_t taken;
  };
  // Cut in a sequence; a mark may follow the last character; a mark cut in two; all whole.
  // The b waits too where what follows may be a mark.
  const Case cases[] = {{"ab\xe4\xb8", 1}, {"abc", 2}, {"ab\xcc\x81", 1}, {"ab\xcc", 1}, {"ab\xcc\x81 ", 4}};
  for (const Case& c : cases) {
    LineLayout l;
    l.Clear(100);
    std::int64_t x = 0;
    EXPECT_EQ(LayOutPiece(c.bytes, 100, true, m, o, x, l), c.taken) << c.bytes;
  }
  // A piece is ASCII-safe: the last ASCII byte waits only when the text goes on.
  LineLayout l;
  l.Clear(0);
  std::int64_t x = 0;
  o.stop_x = 25;
  EXPECT_EQ(LayOutPiece("abcdef", 0, false, m, o, x, l), 3u);  // c starts at 20, d at 30
  EXPECT_EQ(x, 30);
}

class ViewLineTest : public ::testing::Test {
 protected:
  ViewLineTest() {
    MemoMetrics m = TestMetrics();
    m.cell_width = 0;  // proportional: two-byte characters take their own widths
    m.average_width = 7;
    m.two_byte.assign(0x780, 9);
    memo_.SetMetrics(m);
  }
  Memo memo_;
};

TEST_F(ViewLineTest, TheWindowsPartOfALineIsWhereTheEngineMeasuresIt) {
  // Letters with marks, tabs, wide characters, two-byte letters and a symbol, scrolled along.
  std::string line;
  for (int i = 0; i < 300; ++i) line += i % 7 == 0 ? "\t" : i % 5 == 0 ? "\xe4\xb8\xad" : i % 3 == 0 ? "e\xcc\x81" : i % 11 == 0 ? "\xc2\x85" : "\xd0\x96i";
  memo_.LoadText("x\r\n" + line);
  ASSERT_TRUE(memo_.Utf8());
  memo_.SetSelection(memo_.LineStart(1) + 40, memo_.LineStart(1) + 400, false);
  const std::int64_t end_x = memo_.XOfPosition(memo_.LineEnd(1));
  for (std::int64_t left : {std::int64_t{0}, std::int64_t{333}, end_x / 2, end_x - 50}) {
    LineLayout l;
    LayOutViewLine(memo_, 1, left, 200, l);
    ASSERT_FALSE(l.chars.empty()) << left;
    EXPECT_LE(l.chars.front().x, left);
    EXPECT_LT(l.chars.back().x, left + 200);
    // The line's last character, or the first one past the window, is not left out.
    const LaidChar& last = l.chars.back();
    const std::int64_t after = l.start + last.offset + last.length + last.marks;
    EXPECT_TRUE(after == memo_.LineEnd(1) || memo_.XOfPosition(static_cast<Memo::Pos>(after)) >= left + 200) << left;
    std::int64_t selected = 0;
    for (const LaidChar& c : l.chars) {
      const auto p = static_cast<Memo::Pos>(l.start + c.offset);
      EXPECT_EQ(c.x, memo_.XOfPosition(p)) << "at " << p << ", left " << left;
      EXPECT_EQ(memo_.NextCharStart(p), p + static_cast<Memo::Pos>(c.length + c.marks)) << p;
      if (p >= memo_.SelStart() && p < memo_.SelStart() + memo_.SelLength()) selected += c.width;
    }
    std::int64_t spans = 0;
    for (const LayoutSpan& s : l.selection) spans += s.width;
    EXPECT_EQ(spans, selected) << left;
  }
}

}  // namespace
}  // namespace penna::platform
