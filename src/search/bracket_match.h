// Bracket matching: where Match Bracket Right and Left put the caret.
#pragma once

#include <cstdint>
#include <string_view>

#include "memo/memo.h"

namespace penna {

// Brackets at the same place in the two texts form a pair.
inline constexpr std::string_view OpenBrackets = "({[<";
inline constexpr std::string_view CloseBrackets = ")}]>";

// The caret position that matches the bracket at the selection start (forward: the opening bracket
// right after it, landing after its closing partner; backward: the closing bracket right before it,
// landing before its opening partner), or -1 when there is no such bracket or no partner. Only
// brackets of the starting kind count; line breaks are passed over. Reads the text in place.
std::int32_t MatchingBracketPos(const platform::Memo& memo, bool forward);

// Match Bracket Right and Left on an edit control's text.
class TBracketMatch {
 public:
  explicit TBracketMatch(platform::Memo& memo) : memo_(memo) {}

  // The caret to the matching position; false, with nothing changed and nothing said, when the
  // bracket is unmatched.
  bool Jump(bool forward);

 private:
  platform::Memo& memo_;
};

}  // namespace penna
