// The quick bound on the cells of UTF-8 bytes: one a character, two for each of three or four bytes.
#include "util/chars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace penna::platform {
namespace {

// Byte by byte: the characters (bytes less continuations) and one more for each long lead.
std::size_t BoundByteByByte(const char* d, std::size_t n) {
  std::size_t bound = n;
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(d[i]);
    if ((b & 0xC0) == 0x80) --bound;
    if (b >= 0xE0) ++bound;
  }
  return bound;
}

TEST(CharsTest, TheCellBoundCountsEveryByteOfAnyLengthAndPlace) {
  // Every byte value, the edges of each kind most of all (0x7F, 0x80, 0xBF, 0xC0, 0xDF, 0xE0, 0xFF).
  std::string bytes;
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  static const unsigned char kEdges[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xDF, 0xE0, 0xEF, 0xF0, 0xFF};
  for (int i = 0; i < 2000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    bytes += static_cast<char>(x % 3 == 0 ? kEdges[(x >> 8) % std::size(kEdges)] : (x >> 16) & 0xFF);
  }
  for (std::size_t at = 0; at < 16; ++at) {
    for (std::size_t n = 0; n + at <= 300; ++n) {
      ASSERT_EQ(Utf8CellBound(bytes.data() + at, n), BoundByteByByte(bytes.data() + at, n)) << at << " + " << n;
    }
  }
  EXPECT_EQ(Utf8CellBound(bytes.data(), bytes.size()), BoundByteByByte(bytes.data(), bytes.size()));
  // More of one kind than a byte counter holds before it is summed.
  for (const char c : {'\x80', '\xE0', 'a'}) {
    for (const std::size_t n : {4085, 4096, 10000}) {
      const std::string same(n, c);
      EXPECT_EQ(Utf8CellBound(same.data(), n), BoundByteByByte(same.data(), n)) << int(c) << ", " << n;
    }
  }
}

}  // namespace
}  // namespace penna::platform
