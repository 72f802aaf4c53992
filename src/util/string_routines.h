// Small string, character and integer routines shared by the whole editor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace penna::util {

// The part of text before the first delimiter; all of text when there is none.
std::string TextBefore(std::string_view text, std::string_view delimiter);
// The part of text after the first delimiter; empty when there is none.
std::string TextAfter(std::string_view text, std::string_view delimiter);
// The items joined with "|".
std::string JoinBarList(const std::vector<std::string>& list);
// Replaces list by the "description|pattern" pairs of a "|"-separated text.
void SplitBarPairs(std::string text, std::vector<std::string>& list);
// Deletes the named file, never a directory; any failure is ignored.
void EraseFile(const std::string& name);
// Swaps the case of A-Z and a-z; every other code is left alone.
void ToggleCase(char& c) noexcept;

namespace detail {
constexpr std::array<char, 256> MakeCharClassTable() {
  std::array<char, 256> table{};
  for (int code = 0; code < 256; ++code) {
    char cls = ' ';
    if (code < 32 || code == 127) cls = '0';
    else if (code >= '0' && code <= '9') cls = '2';
    else if (code >= 'a' && code <= 'z') cls = '3';
    else if (code >= 'A' && code <= 'Z') cls = '4';
    else if (code < 127) cls = '1';
    table[code] = cls;
  }
  return table;
}
}  // namespace detail

// One class digit per character code: '0' control, '1' blank and punctuation, '2' digit,
// '3' lower case, '4' upper case, and a blank for every code above 127.
inline constexpr std::array<char, 256> CharClassTable = detail::MakeCharClassTable();

// True exactly for codes 32 to 126.
constexpr bool IsPrintableChar(unsigned char code) noexcept { return CharClassTable[code] > '0'; }

constexpr std::int32_t IntMax(std::int32_t a, std::int32_t b) noexcept { return a > b ? a : b; }
constexpr std::int32_t IntMin(std::int32_t a, std::int32_t b) noexcept { return a < b ? a : b; }

}  // namespace penna::util
