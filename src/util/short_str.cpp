// The bounded 255-character string type and the routines that work on it.
#include "util/short_str.h"

#include <algorithm>
#include <cstring>

namespace penna::util {

// Holds up to 255 characters in place and offers search, copy and cut routines on them. Assign and
// Append clip incoming text to the room there is, then call SetLength, which keeps the length and
// the closing NUL in step. The free routines search and slice through view(), turning 1-based
// positions into 0-based offsets and back.
ShortStr::ShortStr(const char* text) noexcept {
  if (text != nullptr) {
    // Stops at the limit: what lies beyond would be cut anyway.
    std::size_t n = 0;
    while (n < kMaxLength && text[n] != '\0') ++n;
    Assign(std::string_view(text, n));
  }
}

void ShortStr::Assign(std::string_view text) noexcept {
  const std::size_t n = std::min(text.size(), kMaxLength);
  // memmove: the source may be this string's own characters.
  std::memmove(chars_.data(), text.data(), n);
  SetLength(n);
}

ShortStr& ShortStr::Append(std::string_view text) noexcept {
  // Only the room left is filled: 250 characters plus 10 keeps the first 5, and a full string
  // stays unchanged.
  const std::size_t n = std::min(text.size(), kMaxLength - length_);
  std::memmove(chars_.data() + length_, text.data(), n);
  SetLength(length_ + n);
  return *this;
}

void ShortStr::resize(std::size_t n) noexcept {
  // A larger n is ignored, so the string never grows over characters that were not set.
  if (n < length_) SetLength(n);
}

std::size_t ShortPos(const ShortStr& s, const ShortStr& pattern) noexcept {
  if (s.empty() || pattern.empty()) return 0;
  const std::size_t at = s.view().find(pattern.view());
  // The 0-based offset becomes a position: "bc" in "abcabc" is found at 1 and returned as 2.
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t ShortLastPos(const ShortStr& s, const ShortStr& pattern) noexcept {
  if (s.empty() || pattern.empty()) return 0;
  // The last start at which pattern fits is the last occurrence, overlapping ones included.
  const std::size_t at = s.view().rfind(pattern.view());
  return at == std::string_view::npos ? 0 : at + 1;
}

ShortStr ShortCopy(const ShortStr& s, std::size_t index, std::size_t count) noexcept {
  if (index == 0) index = 1;
  // Must come before substr, which throws for a start past the end and would end the program in a
  // noexcept function.
  if (index > s.size()) return {};
  return ShortStr(s.view().substr(index - 1, count));
}

ShortStr ShortLeft(const ShortStr& s, std::size_t n) noexcept {
  return ShortStr(s.view().substr(0, n));
}

void ShortDelete(ShortStr& s, std::size_t index, std::size_t count) noexcept {
  if (index == 0) index = 1;
  if (index > s.size() || count == 0) return;
  const std::string_view v = s.view();
  const std::size_t from = index - 1;
  // Limiting count first keeps from + cut within the string, even for a huge count.
  const std::size_t cut = std::min(count, v.size() - from);
  // The tail is copied out before s is shortened, because v looks into s itself and resize writes
  // a NUL at from. Deleting 3 characters at 2 from "abcdef" saves "ef", leaves "a" and joins them
  // to "aef".
  ShortStr rest(v.substr(from + cut));
  s.resize(from);
  s += rest;
}

void ShortTruncate(ShortStr& s, std::size_t n) noexcept { s.resize(n); }

ShortStr ShortUpper(const ShortStr& s) noexcept {
  ShortStr result = s;
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return result;
}

ShortStr ShortTextBefore(const ShortStr& s, const ShortStr& delimiter) noexcept {
  if (delimiter.empty()) return s;
  const std::size_t at = s.view().find(delimiter.view());
  // Without a delimiter all of s counts as before it, and ShortTextAfter correspondingly gives the
  // empty string.
  return at == std::string_view::npos ? s : ShortStr(s.view().substr(0, at));
}

ShortStr ShortTextAfter(const ShortStr& s, const ShortStr& delimiter) noexcept {
  if (delimiter.empty()) return {};
  const std::size_t at = s.view().find(delimiter.view());
  return at == std::string_view::npos ? ShortStr() : ShortStr(s.view().substr(at + delimiter.size()));
}

ShortStr ShortFromBuffer(const char* buffer) noexcept {
  if (buffer == nullptr) return {};
  std::size_t n = 0;
  while (n < ShortStr::kMaxLength && buffer[n] != '\0') ++n;
  return ShortStr(std::string_view(buffer, n));
}

}  // namespace penna::util
