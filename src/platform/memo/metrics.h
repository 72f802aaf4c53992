// How a font measures the bytes of a text for the edit control: widths, tab stops, line height.
#pragma once

#include <array>
#include <cstdint>

namespace penna::platform {

// How a font measures single-byte text: one advance width per byte, tab stops, line height.
struct MemoMetrics {
  std::array<int, 256> widths{};
  int average_width = 1;  // a tab advances to the next multiple of eight of these
  int line_height = 1;

  static MemoMetrics Fixed(int width, int line_height);
  int TabStop() const { return 8 * (average_width > 0 ? average_width : 1); }
  // Advance of byte c drawn at x (x counted from the display line's left edge).
  int Advance(unsigned char c, std::int64_t x) const {
    if (c == '\t') return static_cast<int>(TabStop() - x % TabStop());
    return widths[c];
  }
  // The one width of every byte but tab, or 0 when they differ (then nothing can be counted).
  int UniformWidth() const;
  // The widest byte but tab, at least 1.
  int MaxWidth() const;
  bool operator==(const MemoMetrics&) const = default;
};

}  // namespace penna::platform
