// How a font measures the bytes of a text for the edit control: widths, tab stops, line height.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "util/chars.h"

namespace penna::platform {

// How a font measures text: one advance width per byte (a Windows-1252 text, and ASCII in a
// UTF-8 text), the widths of other characters of a UTF-8 text, tab stops, line height.
struct MemoMetrics {
  std::array<int, 256> widths{};
  int average_width = 1;  // a tab advances to the next multiple of eight of these
  int line_height = 1;
  // An equal-width font's cell: a character of a UTF-8 text takes CellsOf cells. 0 for a
  // proportional font, whose other characters take two_byte or CellsOf average widths.
  int cell_width = 0;
  // A proportional font's widths of U+0080..U+07FF (Latin, Greek, Cyrillic, Hebrew, Arabic).
  std::vector<std::uint16_t> two_byte;

  static MemoMetrics Fixed(int width, int line_height);
  int TabStop() const { return 8 * (average_width > 0 ? average_width : 1); }
  // Advance of byte c drawn at x (x counted from the display line's left edge).
  int Advance(unsigned char c, std::int64_t x) const {
    if (c == '\t') return static_cast<int>(TabStop() - x % TabStop());
    return widths[c];
  }
  // Width of a character of a UTF-8 text other than tab.
  int CharWidth(char32_t code) const {
    if (code < 0x80) return widths[code];
    const int cells = CellsOf(code);
    if (cells == 0) return 0;
    if (code < 0xA0) return widths[0x81];  // C1 controls show as a symbol, as an undefined byte does
    if (cell_width > 0) return cells * cell_width;
    if (code < 0x800 && two_byte.size() == 0x780) return two_byte[code - 0x80];
    return cells * average_width;
  }
  // Advance of character code drawn at x.
  int CharAdvance(char32_t code, std::int64_t x) const {
    if (code == '\t') return static_cast<int>(TabStop() - x % TabStop());
    return CharWidth(code);
  }
  // Advance of a character as the walk gives it: a code point of a UTF-8 text, or a byte.
  int AdvanceOf(char32_t code, std::int64_t x, bool utf8) const {
    return utf8 ? CharAdvance(code, x) : Advance(static_cast<unsigned char>(code), x);
  }
  // The one width of every byte but tab, or 0 when they differ (then nothing can be counted).
  int UniformWidth() const;
  // The widest byte but tab, at least 1.
  int MaxWidth() const;
  // At least the width of any character of a UTF-8 text divided by its length in bytes.
  int MaxWidthPerByte() const;
  bool operator==(const MemoMetrics&) const = default;
};

}  // namespace penna::platform
