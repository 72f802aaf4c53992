// Case-insensitive equality of single-byte texts, as each build's platform compares them.
#pragma once

#include <string_view>

namespace penna::util {

// Equal when they differ at most in the case of the letters a-z and A-Z.
bool SameTextAZ(std::string_view a, std::string_view b) noexcept;
// Equal when they differ at most in letter case under the Windows-1252 code page,
// accented letters included ('é' 0xE9 equals 'É' 0xC9, 'š' 0x9A equals 'Š' 0x8A).
bool SameTextCp1252(std::string_view a, std::string_view b) noexcept;
// The lower-case partner of a Windows-1252 character, or the character itself.
unsigned char FoldCp1252(unsigned char c) noexcept;

}  // namespace penna::util
