// The character sets a text's bytes are read in (UTF-8, Windows-1252) and conversions to and from other programs' text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace penna::platform {

// How a text's bytes become characters: UTF-8 where they are valid UTF-8, Windows-1252 otherwise.
enum class Charset { Utf8, Windows1252 };

// Code points of the bytes 0x80..0x9F in Windows-1252; the five unassigned bytes keep their C1 code point.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

inline char16_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

// True for the bytes Windows-1252 leaves undefined (they keep their C1 code point).
inline bool IsUndefinedCp1252(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] < 0xA0; }

// The byte for a code point, or -1 when Windows-1252 has none.
inline int UnicodeToCp1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == code) return 0x80 + i;
  return -1;
}

// One character read from the front of some bytes.
struct DecodedChar {
  char32_t code = 0;
  int length = 1;      // bytes it took, at least 1
  bool valid = true;   // false for a byte that starts no well-formed UTF-8 sequence
};

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The UTF-8 character at the front of bytes (not empty); a byte that starts no well-formed
// sequence is taken alone as U+FFFD.
DecodedChar DecodeUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t code);

// The text as other programs here take it: UTF-8, each CR LF a LF. Bytes that are not valid in
// a UTF-8 text become U+FFFD.
std::string ToPlatformText(std::string_view bytes, Charset charset);

// A text's bytes as the program's own strings hold them (UTF-8), the line breaks as they are.
std::string ToProgramString(std::string_view bytes, Charset charset);

// How many of text's first most bytes to keep so that no UTF-8 character is cut in two; bytes
// that are no UTF-8 are cut where they stand.
std::size_t Utf8CutLength(std::string_view text, std::size_t most);

// Every CR LF, lone CR and lone LF of text as CR LF.
std::string NormalizeLineBreaks(std::string_view text);

// Text from another program in a text's character set, with every LF, CR and CR LF made CR LF.
struct ConvertedText {
  std::string bytes;
  std::size_t dropped = 0;  // characters the character set has no byte for, left out
};
// utf8 is taken as UTF-8; a byte that starts no well-formed sequence counts as U+FFFD.
ConvertedText FromPlatformText(std::string_view utf8, Charset charset);
// The same with the line breaks as they are.
ConvertedText InCharset(std::string_view utf8, Charset charset);

}  // namespace penna::platform
