// One walk over the characters of some bytes: each with its code point, its bytes, its cells and
// the zero-width marks drawn on it, in a UTF-8 text and in a Windows-1252 one alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/chars.h"

namespace penna::platform {

// A character as the walk gives it.
struct WalkedChar {
  std::size_t offset = 0;  // of its first byte in the walked bytes
  std::uint32_t length = 1;  // bytes of the character itself
  std::uint32_t marks = 0;   // bytes of the zero-width marks after it that are drawn on it
  // The code point of a well-formed UTF-8 sequence; otherwise (a Windows-1252 text, or a byte that
  // starts no sequence) the byte.
  char32_t code = 0;
  bool valid = true;  // false for a byte of a UTF-8 text that starts no well-formed sequence
  std::uint32_t Bytes() const { return length + marks; }
  // The cells it takes in an equal-width font (its marks take none).
  int Cells() const { return valid ? CellsOf(code) : 1; }
};

// Walks bytes character by character. When more is set, the bytes are a piece of a longer text:
// a character is given only when it and the marks on it are known to end inside the piece.
class CharWalk {
 public:
  CharWalk(std::string_view bytes, bool utf8, bool more = false)
      : d_(reinterpret_cast<const unsigned char*>(bytes.data())), n_(bytes.size()), utf8_(utf8), more_(more) {}

  // The next character; false at the end (or where a piece may cut the next one).
  [[gnu::always_inline]] bool Next(WalkedChar& out) {
    const std::size_t i = at_;
    if (i >= n_) return false;
    const unsigned char c = d_[i];
    if (!utf8_) {
      out = WalkedChar{i, 1, 0, c, true};
      at_ = i + 1;
      return true;
    }
    // The common case, as fast as a Windows-1252 byte: ASCII with no mark after it.
    if (c < 0x80 && (i + 1 < n_ ? d_[i + 1] < 0x80 : !more_)) {
      out = WalkedChar{i, 1, 0, c, true};
      at_ = i + 1;
      return true;
    }
    char32_t code = 0;
    bool valid = true;
    int length = 0;
    if (ahead_at_ == i) {
      // Read already, when the character before looked for its marks.
      code = ahead_code_;
      valid = ahead_valid_;
      length = ahead_length_;
    } else {
      if (more_ && i + static_cast<std::size_t>(Utf8SequenceLength(c)) > n_) return false;
      length = ReadUtf8(d_ + i, n_ - i, code, valid);
    }
    std::size_t j = i + static_cast<std::size_t>(length);
    while (j < n_ && d_[j] >= 0x80) {
      if (more_ && j + static_cast<std::size_t>(Utf8SequenceLength(d_[j])) > n_) return false;
      char32_t mark = 0;
      bool formed = true;
      const int l = ReadUtf8(d_ + j, n_ - j, mark, formed);
      if (!formed || !IsZeroWidth(mark)) {
        ahead_at_ = j;
        ahead_code_ = mark;
        ahead_valid_ = formed;
        ahead_length_ = l;
        break;
      }
      j += static_cast<std::size_t>(l);
    }
    if (more_ && j == n_) return false;  // more marks may follow in the next piece
    out = WalkedChar{i, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(j - i - length), code, valid};
    at_ = j;
    return true;
  }
  // Bytes walked so far: where the next character starts.
  std::size_t Offset() const { return at_; }

 private:
  const unsigned char* d_;
  std::size_t n_;
  bool utf8_;
  bool more_;
  std::size_t at_ = 0;
  // The character after the last one given, when it was read to see whether it is a mark.
  std::size_t ahead_at_ = static_cast<std::size_t>(-1);
  char32_t ahead_code_ = 0;
  bool ahead_valid_ = true;
  int ahead_length_ = 0;
};

// The walk's step back over bytes read as byte(i) (an unsigned char for each offset): where the
// code point that ends at `at` (> 0) starts, as the walk forwards reads it, and its code.
template <class ByteAt>
std::size_t PrevCodeStart(const ByteAt& byte, std::size_t at, char32_t& code) {
  // The last (up to) four bytes, at the end of the array, so that every index is below 4.
  unsigned char tail[4] = {0, 0, 0, 0};
  const std::size_t first = at < 4 ? 4 - at : 0;
  for (std::size_t k = first; k < 4; ++k) tail[k] = static_cast<unsigned char>(byte(at - (4 - k)));
  std::size_t lead = 3;
  while (lead > first && IsUtf8Continuation(tail[lead])) --lead;
  bool valid = true;
  // Only a lead byte whose sequence ends at `at` makes one character of the bytes between.
  if (ReadUtf8(tail + lead, 4 - lead, code, valid) == static_cast<int>(4 - lead)) return at - (4 - lead);
  code = tail[3];
  return at - 1;
}

// The walk's step back by a whole character: where the character that holds the byte before `at`
// starts, with the marks drawn on it. A mark at `floor` (a line's start) stands alone there.
template <class ByteAt>
std::size_t PrevCharStart(const ByteAt& byte, std::size_t floor, std::size_t at, bool utf8) {
  if (at == 0) return 0;
  if (!utf8) return at - 1;
  char32_t code = 0;
  std::size_t q = PrevCodeStart(byte, at, code);
  while (q > floor && IsZeroWidth(code)) q = PrevCodeStart(byte, q, code);
  return q;
}

}  // namespace penna::platform
