// The UTF-8 check: well-formed sequences pass, everything else fails, wherever the pieces are cut.
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penna::platform {
namespace {

struct Case {
  std::string bytes;
  bool valid;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"", true},
      {"plain ASCII, long enough for the eight-byte path\r\n", true},
      {"Gr\xc3\xbc\xc3\x9f" "e", true},                // two-byte
      {"\xe2\x82\xac \xe4\xb8\xad", true},             // three-byte: euro sign, CJK
      {"\xf0\x9f\x99\x82", true},                      // four-byte
      {"e\xcc\x81", true},                             // a combining mark
      {std::string("a\0b", 3), true},
      {"caf\xe9", false},                              // Windows-1252
      {"\x80", false},                                 // a lone continuation byte
      {"\xc3", false},                                 // cut short at the end
      {"\xc3x", false},
      {"\xc0\xaf", false},                             // overlong
      {"\xe0\x80\xaf", false},
      {"\xed\xa0\x80", false},                         // a surrogate
      {"\xf4\x90\x80\x80", false},                     // beyond U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"\xef\xbf\xbf", true},
      {"\xf4\x8f\xbf\xbf", true},
  };
  return cases;
}

TEST(Utf8Test, WellFormedSequencesOnlyAlsoAcrossPieces) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      Utf8Validator v;
      v.Feed(std::string_view(c.bytes).substr(0, cut));
      v.Feed(std::string_view(c.bytes).substr(cut));
      EXPECT_EQ(v.Valid(), c.valid) << testing::PrintToString(c.bytes) << " cut at " << cut;
    }
  }
}

TEST(Utf8Test, EveryCaseAtEveryPlaceOfALongPiece) {
  // Long pieces are checked many bytes a step: each case at each place of a step, after plain
  // ASCII (with any number of bytes after it, so that it also ends a step) and after two-byte
  // characters.
  for (const Case& c : Cases()) {
    for (std::size_t at = 0; at < 70; ++at) {
      for (std::size_t after = 0; after < 34; ++after) {
        const std::string ascii = std::string(at, 'a') + c.bytes + std::string(after, 'b');
        EXPECT_EQ(IsValidUtf8(ascii), c.valid)
            << testing::PrintToString(c.bytes) << " after " << at << " ASCII bytes, before " << after;
      }
      std::string two_byte;
      for (std::size_t i = 0; i < at / 2; ++i) two_byte += "\xc3\xa9";
      two_byte += std::string(at % 2, 'a') + c.bytes;
      for (int i = 0; i < 35; ++i) two_byte += "\xd0\xb4";
      EXPECT_EQ(IsValidUtf8(two_byte), c.valid) << testing::PrintToString(c.bytes) << " after " << at << " bytes of two-byte characters";
    }
  }
}

}  // namespace
}  // namespace penna::platform
