// The bounded 255-character string type and the routines that work on it.
#pragma once

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace penna::util {

// A string of 0 to 255 single-byte characters; any longer value stored into it is cut silently.
class ShortStr {
 public:
  static constexpr std::size_t kMaxLength = 255;

  ShortStr() noexcept = default;
  ShortStr(const char* text) noexcept;  // a null pointer gives the empty string
  ShortStr(std::string_view text) noexcept { Assign(text); }
  ShortStr(const std::string& text) noexcept { Assign(text); }

  std::size_t size() const noexcept { return length_; }
  std::size_t length() const noexcept { return length_; }
  bool empty() const noexcept { return length_ == 0; }
  const char* data() const noexcept { return chars_.data(); }
  const char* c_str() const noexcept { return chars_.data(); }
  std::string_view view() const noexcept { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }

  // 0-based, as everywhere in C++; the Short routines below take 1-based positions.
  char& operator[](std::size_t index) noexcept { return chars_[index]; }
  char operator[](std::size_t index) const noexcept { return chars_[index]; }
  char* begin() noexcept { return chars_.data(); }
  char* end() noexcept { return chars_.data() + length_; }
  const char* begin() const noexcept { return chars_.data(); }
  const char* end() const noexcept { return chars_.data() + length_; }

  void clear() noexcept { SetLength(0); }
  // Keeps the first n characters when n is smaller than the length.
  void resize(std::size_t n) noexcept;

  ShortStr& operator+=(const ShortStr& other) noexcept { return Append(other.view()); }
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  ShortStr& operator+=(const T& other) noexcept {
    return Append(std::string_view(other));
  }
  ShortStr& operator+=(char c) noexcept { return Append(std::string_view(&c, 1)); }

  friend bool operator==(const ShortStr& a, const ShortStr& b) noexcept {
    return a.view() == b.view();
  }
  friend std::strong_ordering operator<=>(const ShortStr& a, const ShortStr& b) noexcept {
    return a.view() <=> b.view();
  }
  // Compared with the whole of an ordinary string, not with its first 255 characters.
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  friend bool operator==(const ShortStr& a, const T& b) noexcept {
    return a.view() == std::string_view(b);
  }
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  friend std::strong_ordering operator<=>(const ShortStr& a, const T& b) noexcept {
    return a.view() <=> std::string_view(b);
  }

  friend ShortStr operator+(ShortStr a, const ShortStr& b) noexcept { return a += b; }
  friend ShortStr operator+(ShortStr a, const char* b) noexcept { return a += ShortStr(b); }
  friend ShortStr operator+(const char* a, const ShortStr& b) noexcept { return ShortStr(a) += b; }
  friend ShortStr operator+(ShortStr a, char b) noexcept { return a += b; }
  friend ShortStr operator+(char a, const ShortStr& b) noexcept {
    return ShortStr(std::string_view(&a, 1)) += b;
  }
  // An ordinary string joined with a ShortStr stays unbounded; only storing it cuts.
  friend std::string operator+(const std::string& a, const ShortStr& b) {
    return a + std::string(b.view());
  }
  friend std::string operator+(const ShortStr& a, const std::string& b) {
    return std::string(a.view()) + b;
  }

 private:
  void Assign(std::string_view text) noexcept;
  ShortStr& Append(std::string_view text) noexcept;
  void SetLength(std::size_t n) noexcept {
    length_ = static_cast<std::uint8_t>(n);
    chars_[n] = '\0';
  }

  std::array<char, kMaxLength + 1> chars_{};  // kept NUL-terminated for c_str()
  std::uint8_t length_ = 0;
};

// Positions are 1-based and 0 means none. Index and count arguments larger than 255
// behave as "beyond the end" and "all that remains".

// First position of pattern in s; 0 when either is empty or it does not occur.
std::size_t ShortPos(const ShortStr& s, const ShortStr& pattern) noexcept;
// Position of the last, possibly overlapping, occurrence of pattern in s; 0 when none.
std::size_t ShortLastPos(const ShortStr& s, const ShortStr& pattern) noexcept;
// At most count characters from index on; an index of 0 counts as 1.
ShortStr ShortCopy(const ShortStr& s, std::size_t index, std::size_t count) noexcept;
ShortStr ShortLeft(const ShortStr& s, std::size_t n) noexcept;
// Removes count characters from index on; an index of 0 counts as 1.
void ShortDelete(ShortStr& s, std::size_t index, std::size_t count) noexcept;
void ShortTruncate(ShortStr& s, std::size_t n) noexcept;
// Only a-z are raised; accented letters stay as they are.
ShortStr ShortUpper(const ShortStr& s) noexcept;
ShortStr ShortTextBefore(const ShortStr& s, const ShortStr& delimiter) noexcept;
ShortStr ShortTextAfter(const ShortStr& s, const ShortStr& delimiter) noexcept;
// The characters up to the first NUL, reading at most 255 of them; null gives empty.
ShortStr ShortFromBuffer(const char* buffer) noexcept;

}  // namespace penna::util
