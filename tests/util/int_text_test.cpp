// Reading a whole text as an integer: decimal with a sign, "$" hexadecimal, leading blanks only.
#include "util/int_text.h"

#include <gtest/gtest.h>

namespace penna::util {
namespace {

TEST(TextToInt, ValidTexts) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"0", 0},     {"7", 7},         {"9999", 9999}, {"  42", 42},          {"+3", 3},
               {"-12", -12}, {"-0", 0},        {"$A", 10},     {"$a", 10},            {"$FFF", 4095},
               {" $1f", 31}, {"007", 7},       {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}};
  for (const auto& c : cases) {
    // No row expects -99, so a call that returns true without storing a value still fails the
    // second check.
    std::int32_t v = -99;
    EXPECT_TRUE(TextToInt(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// One bad character refuses the whole text, even a trailing blank, a leading tab or a sign before
// "$". The last two texts lie one step outside the 32-bit range and must fail, not wrap.
TEST(TextToInt, InvalidTextsLeaveTheValue) {
  for (const char* text : {"", " ", "12a", "1 2", "5 ", "$", "$G", "-$A", "$-1", "+", "- 1", "x", "1.5",
                           "\t3", "2147483648", "-2147483649"}) {
    std::int32_t v = -99;
    EXPECT_FALSE(TextToInt(text, v)) << '"' << text << '"';
    EXPECT_EQ(v, -99) << text;
  }
}

}  // namespace
}  // namespace penna::util
