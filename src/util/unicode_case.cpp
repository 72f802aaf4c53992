// Unicode's simple case folding and word characters, from tables generated out of the Unicode data files.
#include "util/unicode_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace penna::util {
namespace {

struct CaseFoldPair {
  char32_t code;
  char32_t folded;
};
struct CodeRange {
  char32_t first;
  char32_t last;
};

#include "util/unicode_tables.inc"

// One character of a UTF-8 text at the front of s, and its length; a stray byte stands for itself.
char32_t Next(std::string_view& s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  int length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
  if (static_cast<std::size_t>(length) > s.size()) length = 1;
  char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0x3Fu);
  s.remove_prefix(static_cast<std::size_t>(length));
  return code;
}

}  // namespace

char32_t SimpleFold(char32_t code) noexcept {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  const auto it = std::lower_bound(std::begin(kCaseFolds), std::end(kCaseFolds), code,
                                   [](const CaseFoldPair& p, char32_t c) { return p.code < c; });
  return it != std::end(kCaseFolds) && it->code == code ? it->folded : code;
}

std::vector<char32_t> FoldClass(char32_t folded) {
  // The foldings by their folded side, sorted once: a search builds a class per character.
  static const std::vector<CaseFoldPair> by_folded = [] {
    std::vector<CaseFoldPair> v(std::begin(kCaseFolds), std::end(kCaseFolds));
    std::sort(v.begin(), v.end(), [](const CaseFoldPair& a, const CaseFoldPair& b) {
      return a.folded != b.folded ? a.folded < b.folded : a.code < b.code;
    });
    return v;
  }();
  std::vector<char32_t> out{folded};
  auto it = std::lower_bound(by_folded.begin(), by_folded.end(), folded,
                             [](const CaseFoldPair& p, char32_t c) { return p.folded < c; });
  for (; it != by_folded.end() && it->folded == folded; ++it)
    if (it->code != folded) out.push_back(it->code);
  return out;
}

bool IsWordCharacter(char32_t code) noexcept {
  if (code < 0x80) return (code >= '0' && code <= '9') || ((code | 0x20) >= 'a' && (code | 0x20) <= 'z');
  const auto it = std::upper_bound(std::begin(kWordRanges), std::end(kWordRanges), code,
                                   [](char32_t c, const CodeRange& r) { return c < r.first; });
  return it != std::begin(kWordRanges) && code <= std::prev(it)->last;
}

bool SameTextFolded(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty())
    if (SimpleFold(Next(a)) != SimpleFold(Next(b))) return false;
  return a.empty() && b.empty();
}

}  // namespace penna::util
