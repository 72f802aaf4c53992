// Tests of the case-insensitive comparisons of the two builds.
#include "util/text_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace penna::util {
namespace {

struct Case {
  const char* a;
  const char* b;
  bool cp1252;
  bool az;
};

TEST(TextCompareTest, Cp1252FoldsAccentedLettersAZOnlyPlainOnes) {
  const std::vector<Case> cases = {
      {"Readme", "README", true, true},
      {"readme.txt", "README.TXT", true, true},
      {"", "", true, true},
      {"abc", "abcd", false, false},
      {"abc", "abd", false, false},
      {"caf\xE9", "CAF\xC9", true, false},      // e acute
      {"\x9A", "\x8A", true, false},            // s caron
      {"\x9C", "\x8C", true, false},            // oe ligature
      {"\x9E", "\x8E", true, false},            // z caron
      {"\xFF", "\x9F", true, false},            // y diaeresis
      {"\xE0\xFE", "\xC0\xDE", true, false},    // the ends of the Latin-1 range
      {"\xD7", "\xF7", false, false},           // multiplication and division signs
      {"\xDF", "SS", false, false},             // sharp s has no capital of its own
      {"\xB5", "\xB5", true, true},
      {"@", "`", false, false},                 // neighbours of the letters are not letters
      {"[", "{", false, false},
      {"\xE9", "e", false, false},              // accents are not ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameTextCp1252(c.a, c.b), c.cp1252);
    EXPECT_EQ(SameTextCp1252(c.b, c.a), c.cp1252);
    EXPECT_EQ(SameTextAZ(c.a, c.b), c.az);
    EXPECT_EQ(SameTextAZ(c.b, c.a), c.az);
  }
}

TEST(TextCompareTest, FoldIsAPairing) {
  // Every folded code folds to itself, and only letters change.
  for (int c = 0; c < 256; ++c) {
    const unsigned char folded = FoldCp1252(static_cast<unsigned char>(c));
    EXPECT_EQ(FoldCp1252(folded), folded) << "code " << c;
    if (folded != c) {
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || c >= 0x80) << "code " << c;
    }
  }
}

}  // namespace
}  // namespace penna::util
