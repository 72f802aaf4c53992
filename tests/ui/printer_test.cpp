// The printer channel's layout rules on a device of equal-width characters.
#include <gtest/gtest.h>

#include "ui/headless/recording_printer.h"
#include "ui/printer.h"

namespace penna::platform {
namespace {

using Lines = std::vector<std::string>;
using Tops = std::vector<int>;

// Ten characters of 10 units to a line, lines 20 high (22 with text drawn).
class PrinterChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.page_width = 100;
    device.page_height = 1000;
    SetPrintDevice(&device);
  }
  void TearDown() override {
    if (channel.IsOpen()) channel.Close();
    SetPrintDevice(nullptr);
  }
  void Print(const Lines& lines) {
    channel.Open();
    for (const std::string& line : lines) channel.WriteLine(line);
    channel.Close();
  }
  RecordingPrintDevice device;
  PrinterTextChannel channel;
};

TEST_F(PrinterChannelTest, ALineWiderThanThePageBreaksAfterTheLastCharacterThatFits) {
  Print({"abcdefghijklmnopqrstuvwxy", "next"});
  EXPECT_EQ(device.PageLines(0), (Lines{"abcdefghij", "klmnopqrst", "uvwxy", "next"}));
  EXPECT_EQ(device.PageTops(0), (Tops{0, 22, 44, 66}));
  ASSERT_EQ(device.jobs().size(), 1u);
  EXPECT_TRUE(device.jobs()[0].ended);
}

TEST_F(PrinterChannelTest, TabsMoveToStopsOfEightAverageWidthsAndPastTheEdgeToTheNextLine) {
  struct Case {
    const char* line;
    Lines printed;
  } cases[] = {
      {"a\tb", {"a       b"}},            // to the stop at 80
      {"\t\tx", {"x"}},                   // the second stop lies at 160: next line, at its start
      {"abcdefgh\tij", {"abcdefgh", "ij"}},  // from 80 to 160: next line
      {"abcdefg\tijk", {"abcdefg", "ijk"}},  // 70 -> 80, i and j fit, k does not: broken after the tab
  };
  for (const Case& c : cases) {
    device = RecordingPrintDevice();
    device.page_width = 100;
    Print({c.line});
    EXPECT_EQ(device.PageLines(0), c.printed) << c.line;
  }
  EXPECT_EQ(device.PageTops(0), (Tops{0, 22}));
}

// A line breaks after its last blank that fits, or at the width where none does; with a margin,
// every further row starts behind one as wide and no row breaks inside the margin.
TEST_F(PrinterChannelTest, ALongLineBreaksAfterItsLastBlankThatFitsAndKeepsItsMargin) {
  struct Case {
    const char* line;
    std::size_t indent;
    Lines printed;
  } cases[] = {
      {"aaaa bbbb cccc", 0, {"aaaa bbbb ", "cccc"}},
      {"aaaa bbbbb ccc", 0, {"aaaa ", "bbbbb ccc"}},  // the blank after bbbbb does not fit
      {"  aaaa bbbb cccc", 2, {"  aaaa ", "  bbbb ", "  cccc"}},
      {"    abcdefghij", 4, {"    abcdef", "    ghij"}},  // the margin's blanks are no place to break
      {"  ab\tcdefghij", 2, {"  ab", "  cdefghij"}},    // a tab is a blank
      // Tab stops stay where they are on the page: behind the margin a tab goes to column 8.
      {"  abcdefghi xy\tz", 2, {"  abcdefgh", "  i xy  z"}},
      {"ab c\u0301 defghijk", 0, {"ab c\xcc\x81 ", "defghijk"}},  // bytes, as Windows-1252
      // A margin as wide as the page: one character a row behind it.
      {"          ab", 10, {"          a", "          b"}},
  };
  for (const Case& c : cases) {
    device = RecordingPrintDevice();
    device.page_width = 100;
    channel.Open();
    channel.WriteLine(c.line, Charset::Windows1252, c.indent);
    channel.Close();
    EXPECT_EQ(device.PageLines(0), c.printed) << c.line;
  }
  // A mark on a blank stays with it in a UTF-8 line.
  device = RecordingPrintDevice();
  device.page_width = 100;
  channel.Open();
  channel.WriteLine("abcd \u0301efgh ij", Charset::Utf8, 0);
  channel.Close();
  EXPECT_EQ(device.PageLines(0), (Lines{"abcd \u0301efgh ", "ij"}));
}

TEST_F(PrinterChannelTest, ALineWithNothingDrawnIsTheFontsHeightHighAndOneWithTextTwoMore) {
  Print({"a", "", "\t", "b", "c"});
  EXPECT_EQ(device.PageTops(0), (Tops{0, 62, 84}));  // 22 + 20 + 20, then 22
}

TEST_F(PrinterChannelTest, ANewPageStartsWhenThePositionPassesTheHeightLessTwoLines) {
  // After three lines the position is 66; a page of 110 leaves exactly two lines of 22 below it.
  struct Case {
    int page_height;
    std::size_t on_first_page;
  } cases[] = {{110, 4}, {109, 3}, {1000, 6}};
  for (const Case& c : cases) {
    device = RecordingPrintDevice();
    device.page_width = 100;
    device.page_height = c.page_height;
    std::vector<int> started;
    channel.OnPage = [&started](int page) { started.push_back(page); };
    Print({"1", "2", "3", "4", "5", "6"});
    ASSERT_FALSE(device.jobs().empty());
    const auto& pages = device.jobs().back().pages;
    EXPECT_EQ(device.PageLines(0).size(), c.on_first_page) << c.page_height;
    if (c.on_first_page < 6) {
      ASSERT_EQ(pages.size(), 2u) << c.page_height;
      EXPECT_EQ(device.PageTops(1).front(), 0);
      EXPECT_EQ(started, std::vector<int>{2});
    } else {
      EXPECT_EQ(pages.size(), 1u);
      EXPECT_TRUE(started.empty());
    }
  }
}

TEST_F(PrinterChannelTest, AFullLastPageAddsNoEmptyPageAndNewPageStartsTheNextLineAtTheTop) {
  device.page_height = 110;
  Print({"1", "2", "3", "4"});
  EXPECT_EQ(device.jobs().back().pages.size(), 1u);

  channel.Open();
  channel.WriteLine("a");
  channel.NewPage();
  channel.WriteLine("b");
  channel.Close();
  ASSERT_EQ(device.jobs().back().pages.size(), 2u);
  EXPECT_EQ(device.PageLines(1), Lines{"b"});
  EXPECT_EQ(device.PageTops(1), Tops{0});
}

TEST_F(PrinterChannelTest, AJobThatCannotStartLeavesTheChannelClosed) {
  device.refuse_message = "No printer";
  EXPECT_THROW(channel.Open(), PrinterError);
  EXPECT_FALSE(channel.IsOpen());
  SetPrintDevice(nullptr);
  EXPECT_THROW(channel.Open(), PrinterError);
}

// A UTF-8 line is measured by characters: a wide one takes two cells, a mark none and stays with
// the character it is drawn on; the same bytes of a Windows-1252 line are a character each.
TEST_F(PrinterChannelTest, AUtf8LineBreaksBetweenCharactersAndAWindows1252LineBetweenBytes) {
  using Runs = std::vector<std::pair<int, std::string>>;  // x and text of each piece drawn, in order
  struct Case {
    const char* line;
    Charset charset;
    Runs drawn;
    Tops tops;
    int page_width = 100;
  } cases[] = {
      // Ten cells: a, ü, ß of two bytes and the wide 中 of three fit exactly.
      {"a\u00fc\u00dfb\u4e2d\u6587cd", Charset::Utf8, {{0, "a\u00fc\u00dfb\u4e2d\u6587cd"}}, {0}},
      // The wide character does not fit in the last cell and goes on whole.
      {"abcdefghi\u4e2dj", Charset::Utf8, {{0, "abcdefghi"}, {0, "\u4e2dj"}}, {0, 22}},
      // Never inside a sequence: both bytes of the eleventh character start the next line.
      {"abcdefghij\u00fc", Charset::Utf8, {{0, "abcdefghij"}, {0, "\u00fc"}}, {0, 22}},
      // A mark on the tenth character stays on its line; the next character breaks.
      {"abcdefghie\u0301x", Charset::Utf8, {{0, "abcdefghie\u0301"}, {0, "x"}}, {0, 22}},
      // The same bytes read as Windows-1252 are eleven characters wide.
      {"abcdefghie\u0301x", Charset::Windows1252, {{0, "abcdefghie"}, {0, "\xcc\x81x"}}, {0, 22}},
      // A wide character alone wider than a line keeps its mark; tabs split the pieces.
      {"\u4e2d\u0301\u4e2d", Charset::Utf8, {{0, "\u4e2d\u0301"}, {0, "\u4e2d"}}, {0, 22}, 15},
      {"\u00e9\t\u4e2d\u0308", Charset::Utf8, {{0, "\u00e9"}, {80, "\u4e2d\u0308"}}, {0}},
      // A stray byte counts as one character.
      {"a\xff" "b", Charset::Utf8, {{0, "a\xff" "b"}}, {0}},
  };
  for (const Case& c : cases) {
    device = RecordingPrintDevice();
    device.page_width = c.page_width;
    channel.Open();
    channel.WriteLine(c.line, c.charset);
    channel.Close();
    Runs drawn;
    for (const RecordingPrintDevice::Drawn& d : device.jobs().back().pages[0]) {
      drawn.emplace_back(d.x, d.text);
      EXPECT_EQ(d.charset, c.charset) << c.line;
    }
    EXPECT_EQ(drawn, c.drawn) << c.line;
    EXPECT_EQ(device.PageTops(0), c.tops) << c.line;
  }
}

}  // namespace
}  // namespace penna::platform
