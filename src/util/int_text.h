// Reading a whole text as a signed integer, decimal or "$" hexadecimal.
#pragma once

#include <cstdint>
#include <string_view>

namespace penna::util {

// A valid integer is: leading blanks, then an optional sign and decimal digits, or "$" and
// hexadecimal digits (either case), and nothing after them. False (value untouched) for anything
// else, also for a number outside the signed 32-bit range.
bool TextToInt(std::string_view text, std::int32_t& value);

}  // namespace penna::util
