// Characters of a text for measuring and caret moves: UTF-8 sequences, or single Windows-1252 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace penna::platform {

inline bool IsUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Bytes of the sequence a lead byte starts; 1 for ASCII and for a byte that leads nothing.
inline int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0xC2) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 1;
}

// The code point of the sequence at s, which holds at least `length` (its sequence length) bytes.
inline char32_t Utf8CodeAt(const unsigned char* s, int length) {
  switch (length) {
    case 2: return (char32_t{s[0] & 0x1Fu} << 6) | (s[1] & 0x3Fu);
    case 3: return (char32_t{s[0] & 0x0Fu} << 12) | (char32_t{s[1] & 0x3Fu} << 6) | (s[2] & 0x3Fu);
    case 4:
      return (char32_t{s[0] & 0x07u} << 18) | (char32_t{s[1] & 0x3Fu} << 12) | (char32_t{s[2] & 0x3Fu} << 6) |
             (s[3] & 0x3Fu);
    default: return s[0];
  }
}

// The one UTF-8 decoder: the well-formed sequence at s (n > 0 bytes there) gives its code point
// and its length; any other byte is one by itself, code the byte, and not valid. Overlong forms,
// surrogates and code points past U+10FFFF are not well formed.
inline int ReadUtf8(const unsigned char* s, std::size_t n, char32_t& code, bool& valid) {
  const unsigned char c = s[0];
  code = c;
  valid = c < 0x80;
  const int length = Utf8SequenceLength(c);
  if (length == 1 || static_cast<std::size_t>(length) > n) return 1;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the first continuation byte
  if (c == 0xE0) lo = 0xA0;
  else if (c == 0xED) hi = 0x9F;
  else if (c == 0xF0) lo = 0x90;
  else if (c == 0xF4) hi = 0x8F;
  if (s[1] < lo || s[1] > hi) return 1;
  for (int j = 2; j < length; ++j)
    if (!IsUtf8Continuation(s[j])) return 1;
  code = Utf8CodeAt(s, length);
  valid = true;
  return length;
}

// The cells of every code point of the Basic Multilingual Plane, and of those past it.
extern const std::array<unsigned char, 0x10000> kBmpCells;
int AstralCellsOf(char32_t code);

// The cells a character takes in an equal-width font: 0 for a combining mark or another character
// drawn on the one before it (and zero-width formatting characters), 2 for a wide East Asian
// character or emoji, 1 otherwise.
inline int CellsOf(char32_t code) {
  if (code < 0x300) return 1;
  if (code < 0x10000) return kBmpCells[code];
  return AstralCellsOf(code);
}

// True when the character draws on the one before it (CellsOf is 0).
inline bool IsZeroWidth(char32_t code) { return code >= 0x300 && CellsOf(code) == 0; }

// At least the cells that the UTF-8 characters of [d, d + n) take: one per character, two for
// each that may be wide (of three or four bytes); counted eight bytes at a time.
std::size_t Utf8CellBound(const char* d, std::size_t n);

// True when any byte of [d, d + n) is 0x80 or above.
bool HasHighByte(const char* d, std::size_t n);

}  // namespace penna::platform
