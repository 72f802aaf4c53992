// Unicode's simple case folding and word characters, for comparing and searching UTF-8 texts.
#pragma once

#include <string_view>
#include <vector>

namespace penna::util {

// The simple case folding of a code point (one code point for one), or the code point itself:
// 'Σ' and 'ς' fold to 'σ', 'İ' and 'ı' stay as they are, 'ß' has no simple folding.
char32_t SimpleFold(char32_t code) noexcept;
// Every code point whose folding is `folded`'s, `folded`'s own included.
std::vector<char32_t> FoldClass(char32_t folded);
// Letters, marks and decimal digits: what words are made of.
bool IsWordCharacter(char32_t code) noexcept;
// Equal when two UTF-8 texts differ at most in case as simple folding has it (valid UTF-8 expected:
// a byte that leads no sequence is compared as itself).
bool SameTextFolded(std::string_view a, std::string_view b);

}  // namespace penna::util
