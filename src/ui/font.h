// A font as the program stores it: family, size in points, colour and style.
#pragma once

#include <cstdint>
#include <string>

namespace penna::platform {

// Colours in the window system's encoding: red in the lowest byte, then green, then blue.
using Color = std::uint32_t;
constexpr Color RgbColor(int r, int g, int b) {
  return static_cast<Color>(r & 0xff) | (static_cast<Color>(g & 0xff) << 8) |
         (static_cast<Color>(b & 0xff) << 16);
}
constexpr Color kBlack = 0;
// System colours as the program names them; the back end maps them to the desktop's palette.
constexpr Color kSystemWindowColor = 0x80000005;
constexpr Color kSystemMenuColor = 0x80000004;

// Pixels per inch of the reference screen, for converting heights to points.
constexpr int kScreenPixelsPerInch = 96;

// The font of a control; underline and strike-out are never used.
struct Font {
  std::string name = "Courier New";
  int size = 13;  // points; a 17-pixel-high font at 96 pixels per inch
  Color color = kBlack;
  bool bold = false;
  bool italic = false;

  bool operator==(const Font&) const = default;
  // The size a font is drawn at: 0 means the default size, a negative size its absolute value
  // (the size itself is kept, so it is written back as it was read).
  int ShownSize() const { return size == 0 ? Font().size : size < 0 ? -size : size; }
  // Pixel height of the font at the reference resolution.
  int Height() const { return (ShownSize() * kScreenPixelsPerInch + 36) / 72; }
  static int SizeForHeight(int pixels) { return (pixels * 72 + kScreenPixelsPerInch / 2) / kScreenPixelsPerInch; }
};

}  // namespace penna::platform
