// Bracket matching: a walk over the edit control's blocks in place, forward or backward.
#include "search/bracket_match.h"

#include <cstddef>
#include <vector>

#include "app/main_window.h"
#include "editor/file_window.h"

namespace penna {

namespace {

using Pos = platform::Memo::Pos;

// Bytes are looked at in runs of this many, so a run without a bracket of the kind costs one
// vectorised test; most runs of a text have none.
constexpr std::size_t kRun = 64;

bool RunHasEither(const char* d, char a, char b) {
  unsigned char hit = 0;
  for (std::size_t i = 0; i < kRun; ++i) hit |= static_cast<unsigned char>((d[i] == a) | (d[i] == b));
  return hit != 0;
}

// The nesting count of one kind of bracket: `deeper` adds one, `shallower` takes one.
struct Nesting {
  char deeper;
  char shallower;
  Pos count = 1;
  // Takes one byte; true when the count has come down to zero.
  bool Take(char c) {
    if (c == deeper) ++count;
    else if (c == shallower) --count;
    return count == 0;
  }
};

// The offset in d[0, n) at which the count reaches zero, reading forward; -1 when it does not.
Pos ScanForward(const char* d, std::size_t n, Nesting& nest) {
  std::size_t i = 0;
  for (; i + kRun <= n; i += kRun) {
    if (!RunHasEither(d + i, nest.deeper, nest.shallower)) continue;
    for (std::size_t j = i; j < i + kRun; ++j)
      if (nest.Take(d[j])) return static_cast<Pos>(j);
  }
  for (; i < n; ++i)
    if (nest.Take(d[i])) return static_cast<Pos>(i);
  return -1;
}

// The same, reading d[0, n) from its end towards its start.
Pos ScanBackward(const char* d, std::size_t n, Nesting& nest) {
  std::size_t i = n;
  for (; i >= kRun; i -= kRun) {
    if (!RunHasEither(d + i - kRun, nest.deeper, nest.shallower)) continue;
    for (std::size_t j = i; j-- > i - kRun;)
      if (nest.Take(d[j])) return static_cast<Pos>(j);
  }
  while (i-- > 0)
    if (nest.Take(d[i])) return static_cast<Pos>(i);
  return -1;
}

// The position in [from, end of text) where the count reaches zero, or -1.
Pos WalkForward(const platform::Memo& memo, Pos from, Nesting& nest) {
  Pos at = from;
  Pos found = -1;
  memo.ForEachSpan(from, memo.TextLength() - from, [&](const char* d, std::size_t n) {
    const Pos k = ScanForward(d, n, nest);
    if (k >= 0) {
      found = at + k;
      return false;
    }
    at += static_cast<Pos>(n);
    return true;
  });
  return found;
}

// The position in [0, before) where the count reaches zero reading backwards, or -1. The control
// hands out pieces in text order only, so the text is taken a window at a time from the end.
Pos WalkBackward(const platform::Memo& memo, Pos before, Nesting& nest) {
  constexpr Pos kWindow = 1 << 20;
  struct Span {
    const char* data;
    std::size_t size;
    Pos pos;
  };
  std::vector<Span> spans;
  for (Pos hi = before; hi > 0;) {
    const Pos lo = hi > kWindow ? hi - kWindow : 0;
    spans.clear();
    Pos at = lo;
    memo.ForEachSpan(lo, hi - lo, [&](const char* d, std::size_t n) {
      spans.push_back({d, n, at});
      at += static_cast<Pos>(n);
      return true;
    });
    for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
      const Pos k = ScanBackward(s->data, s->size, nest);
      if (k >= 0) return s->pos + k;
    }
    hi = lo;
  }
  return -1;
}

}  // namespace

std::int32_t MatchingBracketPos(const platform::Memo& memo, bool forward) {
  const Pos length = memo.TextLength();
  const Pos start = memo.SelStart();
  if (forward) {
    // The character right after the caret; a line's end (its break) is no bracket.
    if (start >= length) return -1;
    const auto k = OpenBrackets.find(memo.CharAt(start));
    if (k == std::string_view::npos) return -1;
    Nesting nest{OpenBrackets[k], CloseBrackets[k]};
    const Pos close = WalkForward(memo, start + 1, nest);
    return close < 0 ? -1 : close + 1;
  }
  // At the start of a line there is nothing before the caret on it, whatever the line above ends with.
  if (memo.SelStartColumn() == 0) return -1;
  const auto k = CloseBrackets.find(memo.CharAt(start - 1));
  if (k == std::string_view::npos) return -1;
  Nesting nest{CloseBrackets[k], OpenBrackets[k]};
  return WalkBackward(memo, start - 1, nest);
}

void TMainWindow::MatchBracket(bool forward) {
  TFileWindow* window = ActiveFileWindow();
  if (!window) return;
  const std::int32_t to = MatchingBracketPos(*window->Memo, forward);
  if (to < 0) return;  // unmatched: nothing changes and nothing is said
  window->Memo->SetSelStart(to);
  window->Memo->SetSelLength(0);
}

}  // namespace penna
