// Bracket matching: a walk over the edit control's blocks in place, forward or backward.
#include "search/bracket_match.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>


namespace penna {

namespace {

using Pos = platform::Memo::Pos;

// Bytes are looked at in runs of this many, so a run without a bracket of the kind costs one
// vectorised test; most runs of a prose text have none.
constexpr std::size_t kRun = 64;

bool RunHasEither(const char* d, char a, char b) {
  unsigned char hit = 0;
  for (std::size_t i = 0; i < kRun; ++i) hit |= static_cast<unsigned char>((d[i] == a) | (d[i] == b));
  return hit != 0;
}

// A run with brackets is taken eight bytes at a time in one 64-bit word, each byte a lane: the
// lanes' steps are summed in one multiplication and every lane is compared with the zero line at
// once, so a text thick with brackets (program code) is still read at memory speed.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;

// 0x80 in every lane of w that equals c, 0 elsewhere.
constexpr std::uint64_t LanesEqual(std::uint64_t w, char c) {
  const std::uint64_t t = w ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((t & kLow7) + kLow7) | t) & kHigh;
}

// Lane k: the least running sum (steps + 1 per lane, summed up to lane k) that keeps a nesting
// count above zero after lane k, for counts 1 to 9; deeper counts cannot reach zero in one word.
constexpr std::uint64_t ZeroLine(int count) {
  std::uint64_t t = 0;
  for (int k = 0; k < 8; ++k)
    if (k + 2 - count > 0) t |= static_cast<std::uint64_t>(k + 2 - count) << (8 * k);
  return t;
}
constexpr std::uint64_t kZeroLine[10] = {0,           ZeroLine(1), ZeroLine(2), ZeroLine(3), ZeroLine(4),
                                         ZeroLine(5), ZeroLine(6), ZeroLine(7), ZeroLine(8), ZeroLine(9)};

std::uint64_t Reversed(std::uint64_t w) {
  w = ((w & 0x00ff00ff00ff00ffull) << 8) | ((w >> 8) & 0x00ff00ff00ff00ffull);
  w = ((w & 0x0000ffff0000ffffull) << 16) | ((w >> 16) & 0x0000ffff0000ffffull);
  return (w << 32) | (w >> 32);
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
  // Takes eight bytes, lane 0 first; the lane at which the count reaches zero, or -1.
  int TakeWord(std::uint64_t w) {
    const std::uint64_t steps = kOnes + (LanesEqual(w, deeper) >> 7) - (LanesEqual(w, shallower) >> 7);
    const std::uint64_t sums = steps * kOnes;  // lane k: the steps of lanes 0..k, each plus one
    if (count <= 9) {
      const std::uint64_t below = ~((sums | kHigh) - kZeroLine[count]) & kHigh;
      if (below) return std::countr_zero(below) / 8;
    }
    count += static_cast<Pos>(sums >> 56) - 8;
    return -1;
  }
};

// Eight bytes of text as a word whose lane 0 is the byte read first.
std::uint64_t WordForward(const char* d) {
  std::uint64_t w;
  std::memcpy(&w, d, 8);
  return std::endian::native == std::endian::little ? w : Reversed(w);
}
std::uint64_t WordBackward(const char* d) {
  std::uint64_t w;
  std::memcpy(&w, d, 8);
  return std::endian::native == std::endian::little ? Reversed(w) : w;
}

// The offset in d[0, n) at which the count reaches zero, reading forward; -1 when it does not.
Pos ScanForward(const char* d, std::size_t n, Nesting& nest) {
  std::size_t i = 0;
  for (; i + kRun <= n; i += kRun) {
    if (!RunHasEither(d + i, nest.deeper, nest.shallower)) continue;
    for (std::size_t j = i; j < i + kRun; j += 8)
      if (const int lane = nest.TakeWord(WordForward(d + j)); lane >= 0) return static_cast<Pos>(j) + lane;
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
    for (std::size_t j = i; j > i - kRun; j -= 8)
      if (const int lane = nest.TakeWord(WordBackward(d + j - 8)); lane >= 0) return static_cast<Pos>(j) - 1 - lane;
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

bool TBracketMatch::Jump(bool forward) {
  const std::int32_t to = MatchingBracketPos(memo_, forward);
  if (to < 0) return false;
  memo_.SetSelStart(to);
  memo_.SetSelLength(0);
  return true;
}

}  // namespace penna
