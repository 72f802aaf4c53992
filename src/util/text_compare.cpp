// Case-insensitive equality of single-byte texts, as each build's platform compares them.
#include "util/text_compare.h"

#include <array>

namespace penna::util {
namespace {

// Built by hand rather than from the C locale, which differs from machine to machine.
constexpr std::array<unsigned char, 256> MakeCp1252Fold() {
  std::array<unsigned char, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<unsigned char>(c);
  auto pair = [&fold](int upper, int lower) { fold[upper] = static_cast<unsigned char>(lower); };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
  pair(0x8A, 0x9A);  // S caron
  pair(0x8C, 0x9C);  // OE ligature
  pair(0x8E, 0x9E);  // Z caron
  pair(0x9F, 0xFF);  // Y diaeresis
  // Latin-1 capitals, without the multiplication sign 0xD7; 0xDF (sharp s) has no capital here.
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) pair(c, c + 32);
  }
  return fold;
}

constexpr std::array<unsigned char, 256> kCp1252Fold = MakeCp1252Fold();

constexpr unsigned char FoldAZ(unsigned char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

constexpr unsigned char FoldTable(unsigned char c) noexcept { return kCp1252Fold[c]; }

template <unsigned char (*Fold)(unsigned char) noexcept>
bool SameFolded(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

unsigned char FoldCp1252(unsigned char c) noexcept { return kCp1252Fold[c]; }

bool SameTextAZ(std::string_view a, std::string_view b) noexcept {
  return SameFolded<FoldAZ>(a, b);
}

bool SameTextCp1252(std::string_view a, std::string_view b) noexcept {
  return SameFolded<FoldTable>(a, b);
}

}  // namespace penna::util
