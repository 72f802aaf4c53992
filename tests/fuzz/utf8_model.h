// Well-formed UTF-8 written out plainly, the model the fuzz targets check the program's decoding against.
#pragma once

#include <cstddef>
#include <string_view>

namespace penna::fuzz {

// Well-formed UTF-8 by the table of the standard: no overlong forms, surrogates or code points past U+10FFFF.
inline bool ModelUtf8(std::string_view s) {
  std::size_t i = 0;
  const auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
    return k < s.size() && static_cast<unsigned char>(s[k]) >= lo && static_cast<unsigned char>(s[k]) <= hi;
  };
  while (i < s.size()) {
    const unsigned c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      i += 1;
    } else if (c >= 0xC2 && c <= 0xDF && in(i + 1, 0x80, 0xBF)) {
      i += 2;
    } else if (((c == 0xE0 && in(i + 1, 0xA0, 0xBF)) || (c >= 0xE1 && c <= 0xEC && in(i + 1, 0x80, 0xBF)) ||
                (c == 0xED && in(i + 1, 0x80, 0x9F)) || (c >= 0xEE && c <= 0xEF && in(i + 1, 0x80, 0xBF))) &&
               in(i + 2, 0x80, 0xBF)) {
      i += 3;
    } else if (((c == 0xF0 && in(i + 1, 0x90, 0xBF)) || (c >= 0xF1 && c <= 0xF3 && in(i + 1, 0x80, 0xBF)) ||
                (c == 0xF4 && in(i + 1, 0x80, 0x8F))) &&
               in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF)) {
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace penna::fuzz
