// The search engine: finds a text in an edit control's lines, reading the control's blocks in place.
#pragma once

#include <memory>
#include <string_view>

#include "memo/memo.h"

namespace penna {

// What to look for and how: a text of at most 255 bytes as the dialogs keep it, with its case and word rules.
struct SearchPattern {
  std::string_view text;
  bool case_sensitive = false;
  bool whole_words = false;
  // The text is UTF-8 and searched by Unicode's rules: case ignored by simple case folding, words
  // made of letters, marks and digits of any script. Otherwise a-z folding and the space rule.
  bool unicode = false;
};

// A pattern with what finds it, made once for a loop that searches many times. The pattern's text
// must outlive it.
class PreparedSearch {
 public:
  explicit PreparedSearch(const SearchPattern& pattern);
  ~PreparedSearch();
  PreparedSearch(const PreparedSearch&) = delete;
  PreparedSearch& operator=(const PreparedSearch&) = delete;

  const SearchPattern& pattern() const { return pattern_; }
  class Engine;  // text_search.cpp
  Engine& engine() const { return *engine_; }

 private:
  SearchPattern pattern_;
  std::unique_ptr<Engine> engine_;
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
