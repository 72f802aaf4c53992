// Reads a fuzzer's byte string as a sequence of small choices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace penna::fuzz {

// Hands out the input's bytes one choice at a time; past the end every choice is 0.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A number in [0, n), n > 0, from one or two bytes.
  std::uint32_t Below(std::uint32_t n) {
    const std::uint32_t v = n > 256 ? (std::uint32_t{Byte()} << 8 | Byte()) : Byte();
    return v % n;
  }
  bool Bit() { return Byte() & 1; }
  // A short string of up to max bytes, each taken from alphabet.
  std::string Text(const std::string& alphabet, std::size_t max) {
    std::string s(Below(static_cast<std::uint32_t>(max + 1)), ' ');
    for (char& c : s) c = alphabet[Below(static_cast<std::uint32_t>(alphabet.size()))];
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace penna::fuzz
