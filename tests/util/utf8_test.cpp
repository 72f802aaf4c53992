// The UTF-8 check: well-formed sequences pass, everything else fails, wherever the pieces are cut.
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penna::platform {
namespace {

TEST(Utf8Test, WellFormedSequencesOnlyAlsoAcrossPieces) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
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
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      Utf8Validator v;
      v.Feed(std::string_view(c.bytes).substr(0, cut));
      v.Feed(std::string_view(c.bytes).substr(cut));
      EXPECT_EQ(v.Valid(), c.valid) << testing::PrintToString(c.bytes) << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace penna::platform
