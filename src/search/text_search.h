// The search engine: finds a text in an edit control's lines, reading the control's blocks in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "memo/memo.h"

namespace penna {

// What to look for and how: a text of at most 255 characters, a-z folding, the space rule for words.
struct SearchPattern {
  std::string_view text;
  bool case_sensitive = false;
  bool whole_words = false;
  // The text is UTF-8 and searched by Unicode's rules: case ignored by simple case folding, words
  // made of letters, marks and digits of any script. Otherwise a-z folding and the space rule.
  bool unicode = false;
};

// Finds the raw occurrences of one pattern in contiguous bytes, with a-z folded unless case matters.
class PatternScanner {
 public:
  PatternScanner(std::string_view pattern, bool case_sensitive);
  std::size_t size() const { return pattern_.size(); }
  // Calls hit(offset) for each occurrence in data[0, n), in order, until hit returns false.
  // Returns false when a hit stopped the scan.
  template <class Hit>
  bool Scan(const char* data, std::size_t n, Hit&& hit) const;

 private:
  std::string_view pattern_;
  bool fold_;
  std::array<unsigned char, 768> folded_{};  // pattern_ folded (up to 255 characters of UTF-8)
  std::array<std::uint16_t, 256> skip_{};    // Horspool shifts, by raw byte (255 characters of UTF-8 may be 765 bytes)
};

template <class Hit>
bool PatternScanner::Scan(const char* data, std::size_t n, Hit&& hit) const {
  const std::size_t m = pattern_.size();
  if (m == 0 || n < m) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  const std::size_t last = m - 1;
  const unsigned char last_char = folded_[last];
  for (std::size_t i = 0; i + m <= n;) {
    const unsigned char c = bytes[i + last];
    const unsigned char fc = fold_ && static_cast<unsigned>(c - 'a') < 26u ? static_cast<unsigned char>(c - 32) : c;
    if (fc == last_char) {
      std::size_t j = 0;
      if (fold_) {
        while (j < last) {
          const unsigned char b = bytes[i + j];
          if ((static_cast<unsigned>(b - 'a') < 26u ? b - 32 : b) != folded_[j]) break;
          ++j;
        }
      } else {
        while (j < last && bytes[i + j] == folded_[j]) ++j;
      }
      if (j == last && !hit(i)) return false;
    }
    i += skip_[c];
  }
  return true;
}

class FoldedPattern;

// A pattern with its scanner, made once for a loop that searches many times. The pattern's text
// must outlive it.
class PreparedSearch {
 public:
  explicit PreparedSearch(const SearchPattern& pattern);
  ~PreparedSearch();
  PreparedSearch(const PreparedSearch&) = delete;
  PreparedSearch& operator=(const PreparedSearch&) = delete;

  const SearchPattern& pattern() const { return pattern_; }
  // Set when the pattern ignores case in a UTF-8 text: its characters match by their folding.
  FoldedPattern* folded() const { return folded_.get(); }
  const PatternScanner& scanner() const { return scanner_; }

 private:
  SearchPattern pattern_;
  PatternScanner scanner_;
  std::unique_ptr<FoldedPattern> folded_;
};

// The first occurrence that starts at or after from; -1 when there is none.
// A match lies within one line (it never takes in a line break). With whole words the character
// before it is a word's end, a line start or from itself, and the one after it a word's start or
// a line end: in a UTF-8 text words are made of letters, marks and digits of any script, otherwise
// only spaces part them.
// The length of the match goes to found_length: the pattern's, or another where folding matched
// forms of other lengths.
platform::Memo::Pos FindForward(const platform::Memo& memo, const PreparedSearch& search, platform::Memo::Pos from,
                                platform::Memo::Pos* found_length = nullptr);
// Of the occurrences that end at or before before, the one that starts last; -1 when there is none.
// With whole words, before itself counts as the end of a word.
platform::Memo::Pos FindBackward(const platform::Memo& memo, const PreparedSearch& search, platform::Memo::Pos before,
                                 platform::Memo::Pos* found_length = nullptr);
// The same for one search, the scanner made for it.
platform::Memo::Pos FindForward(const platform::Memo& memo, const SearchPattern& pattern, platform::Memo::Pos from,
                                platform::Memo::Pos* found_length = nullptr);
platform::Memo::Pos FindBackward(const platform::Memo& memo, const SearchPattern& pattern, platform::Memo::Pos before,
                                 platform::Memo::Pos* found_length = nullptr);

}  // namespace penna
