// Reading a whole text as a signed integer.
#include "util/int_text.h"

namespace penna::util {

// Parses in one pass, gathering the magnitude in 64 bits and storing value only after the sign and
// range checks.
bool TextToInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;  // no digits
  std::int64_t n = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    n = n * base + digit;
    // Lets 2147483648 through because its negative is valid; stopping here also keeps n from
    // overflowing on long input.
    if (n > std::int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) n = -n;
  // Without a minus 2147483648 fails, so $7FFFFFFF is the largest hexadecimal value.
  if (n > INT32_MAX || n < INT32_MIN) return false;
  value = static_cast<std::int32_t>(n);
  return true;
}

}  // namespace penna::util
