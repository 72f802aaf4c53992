// Tests of the character sets: UTF-8 decoding, and the text handed to and taken from other programs.
#include "util/charset.h"

#include <gtest/gtest.h>

namespace penna::platform {
namespace {

TEST(CharsetTest, DecodeUtf8TakesWholeWellFormedSequencesAndSingleBadBytes) {
  struct Case {
    std::string_view bytes;
    char32_t code;
    int length;
    bool valid;
  } cases[] = {
      {"a", U'a', 1, true},
      {"\xC3\xBC", U'\u00FC', 2, true},                // ü
      {"\xE2\x82\xAC", U'\u20AC', 3, true},            // €
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},    // four bytes
      {"\xC3", kReplacementChar, 1, false},            // cut short at the end
      {"\xE2\x82x", kReplacementChar, 1, false},       // cut short by another character
      {"\xC0\xAF", kReplacementChar, 1, false},        // overlong
      {"\xE0\x80\xAF", kReplacementChar, 1, false},    // overlong, three bytes
      {"\xED\xA0\x80", kReplacementChar, 1, false},    // a surrogate
      {"\xF4\x90\x80\x80", kReplacementChar, 1, false},// past U+10FFFF
      {"\x80", kReplacementChar, 1, false},            // a continuation byte alone
      {"\xFF", kReplacementChar, 1, false},
  };
  for (const Case& c : cases) {
    const DecodedChar d = DecodeUtf8(c.bytes);
    EXPECT_EQ(d.code, c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.valid, c.valid) << testing::PrintToString(c.bytes);
  }
}

TEST(CharsetTest, AppendUtf8IsTheInverseOfDecoding) {
  for (char32_t code : {U'\0', U'a', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    std::string bytes;
    AppendUtf8(bytes, code);
    const DecodedChar d = DecodeUtf8(bytes);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.code, code);
    EXPECT_EQ(static_cast<std::size_t>(d.length), bytes.size());
  }
}

TEST(CharsetTest, TextForOtherProgramsIsUtf8WithLfBreaks) {
  struct Case {
    std::string_view bytes;
    Charset charset;
    std::string_view text;
  } cases[] = {
      {"a\r\nb\r\n", Charset::Utf8, "a\nb\n"},
      {"a\rb\n", Charset::Utf8, "a\rb\n"},  // bytes that are no CR LF pair stay
      {"Gr\xC3\xBC\xC3\x9F" "e", Charset::Utf8, "Gr\xC3\xBC\xC3\x9F" "e"},
      {"\xD0\x9F\r\n\xE4\xB8\xAD", Charset::Utf8, "\xD0\x9F\n\xE4\xB8\xAD"},
      {"a\xFF" "b", Charset::Utf8, "a\xEF\xBF\xBD" "b"},  // a bad byte as U+FFFD
      {"Gr\xFC\xDF" "e", Charset::Windows1252, "Gr\xC3\xBC\xC3\x9F" "e"},
      {"\x80\x93\x81", Charset::Windows1252, "\xE2\x82\xAC\xE2\x80\x9C\xC2\x81"},  // €, “, an unassigned byte
      {std::string_view("a\0b", 3), Charset::Windows1252, std::string_view("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(ToPlatformText(c.bytes, c.charset), c.text) << testing::PrintToString(c.bytes);
}

TEST(CharsetTest, TextFromOtherProgramsTakesCrLfBreaksAndCountsWhatTheSetLacks) {
  struct Case {
    std::string_view text;
    Charset charset;
    std::string_view bytes;
    std::size_t dropped;
  } cases[] = {
      {"a\nb\rc\r\nd", Charset::Utf8, "a\r\nb\r\nc\r\nd", 0},
      {"a\nb\rc\r\nd", Charset::Windows1252, "a\r\nb\r\nc\r\nd", 0},
      {"\xD0\x9F\xD1\x80\xD0\xB8", Charset::Utf8, "\xD0\x9F\xD1\x80\xD0\xB8", 0},  // Cyrillic
      {"\xD0\x9F\xD1\x80\xD0\xB8", Charset::Windows1252, "", 3},
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xE4\xB8\xAD", Charset::Windows1252, "Gr\xFC\xDF" "e \x80 ", 1},
      {"x\xF0\x9F\x98\x80y", Charset::Windows1252, "xy", 1},  // a four-byte character counts once
      {"\xC2\x81\xC2\x80", Charset::Windows1252, "\x81", 1},  // the unassigned byte comes back; U+0080 has none
      {"a\xFF" "b", Charset::Utf8, "a\xEF\xBF\xBD" "b", 0},  // bad input never makes the text invalid
  };
  for (const Case& c : cases) {
    const ConvertedText out = FromPlatformText(c.text, c.charset);
    EXPECT_EQ(out.bytes, c.bytes) << testing::PrintToString(c.text);
    EXPECT_EQ(out.dropped, c.dropped) << testing::PrintToString(c.text);
  }
}

TEST(CharsetTest, TheProgramsStringsConvertWithTheirLineBreaksAsTheyAre) {
  EXPECT_EQ(ToProgramString("caf\xE9\r\n\x80", Charset::Windows1252), "caf\xC3\xA9\r\n\xE2\x82\xAC");
  EXPECT_EQ(ToProgramString("\xD0\x96\r\xFF", Charset::Utf8), "\xD0\x96\r\xEF\xBF\xBD");
  const ConvertedText back = InCharset("caf\xC3\xA9\r\n\xD0\x96\n", Charset::Windows1252);
  EXPECT_EQ(back.bytes, "caf\xE9\r\n\n");
  EXPECT_EQ(back.dropped, 1u);
}

TEST(CharsetTest, ACutNeverEndsInsideAUtf8Character) {
  struct Case {
    std::string_view text;
    std::size_t most, kept;
  } cases[] = {
      {"abc", 5, 3},
      {"abc", 2, 2},
      {"a\xC3\xBC" "b", 2, 1},                // inside ü
      {"a\xC3\xBC" "b", 3, 3},
      {"\xE4\xB8\xAD\xE4\xB8\xAD", 5, 3},   // inside the second 中
      {"\xF0\x9F\x98\x80!", 3, 0},           // inside a four-byte character
      {"\xF0\x9F\x98\x80!", 4, 4},
      {"caf\xE9\x80x", 4, 4},                 // Windows-1252 bytes are cut where they stand
      {"\x80\x80\x80\x80\x80", 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8CutLength(c.text, c.most), c.kept) << testing::PrintToString(c.text) << " " << c.most;
}

}  // namespace
}  // namespace penna::platform
