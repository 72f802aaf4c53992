// The search engine: raw occurrences by a shift table over the control's pieces, then the line and word rules.
#include "search/text_search.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace penna {

using Pos = platform::Memo::Pos;

namespace {

constexpr unsigned char Fold(unsigned char c) { return static_cast<unsigned>(c - 'a') < 26u ? static_cast<unsigned char>(c - 32) : c; }

// Calls hit(position) for every raw occurrence that starts in [p, p + n - size], in order, until hit
// returns false; an occurrence across two pieces is found in a small joint of their ends.
template <class Hit>
void ScanRange(const platform::Memo& memo, const PatternScanner& scanner, Pos p, Pos n, Hit&& hit) {
  const std::size_t keep = scanner.size() - 1;
  char joint[2 * 255];
  std::size_t carry = 0;  // joint[0, carry) holds the text just before base
  Pos base = p;
  bool stopped = false;
  memo.ForEachSpan(p, n, [&](const char* data, std::size_t size) {
    if (carry > 0) {
      const std::size_t take = std::min(size, keep);
      std::memcpy(joint + carry, data, take);
      const Pos joint_start = base - static_cast<Pos>(carry);
      scanner.Scan(joint, carry + take, [&](std::size_t off) {
        if (off >= carry) return false;  // lies wholly in this piece: found below
        if (!hit(joint_start + static_cast<Pos>(off))) stopped = true;
        return !stopped;
      });
      if (stopped) return false;
      if (size < keep) {
        // A piece shorter than the pattern: the joint keeps growing from its last bytes.
        const std::size_t joined = carry + take;
        const std::size_t kept = std::min(joined, keep);
        std::memmove(joint, joint + joined - kept, kept);
        carry = kept;
        base += static_cast<Pos>(size);
        return true;
      }
    }
    if (!scanner.Scan(data, size, [&](std::size_t off) { return hit(base + static_cast<Pos>(off)); })) {
      stopped = true;
      return false;
    }
    if (size >= keep) {
      std::memcpy(joint, data + size - keep, keep);
      carry = keep;
    } else {
      std::memcpy(joint, data, size);
      carry = size;
    }
    base += static_cast<Pos>(size);
    return true;
  });
}

bool IsSpace(const platform::Memo& memo, Pos p) { return memo.CharAt(p) == ' '; }
bool IsLineStart(const platform::Memo& memo, Pos p) {
  return p == 0 || (p >= 2 && memo.CharAt(p - 1) == '\n' && memo.CharAt(p - 2) == '\r');
}
bool IsLineEnd(const platform::Memo& memo, Pos p) {
  return p == memo.TextLength() || (p + 1 < memo.TextLength() && memo.CharAt(p) == '\r' && memo.CharAt(p + 1) == '\n');
}

// The rules beyond the raw match: within one line, and the space rule for whole words, where the
// searched part starts at part_start (forward) or ends at part_end (backward).
class MatchRules {
 public:
  MatchRules(const platform::Memo& memo, const SearchPattern& pattern, Pos part_start, Pos part_end)
      : memo_(memo),
        size_(static_cast<Pos>(pattern.text.size())),
        whole_words_(pattern.whole_words),
        has_breaks_(pattern.text.find_first_of("\r\n") != std::string_view::npos),
        part_start_(part_start),
        part_end_(part_end) {}

  bool Accepts(Pos s) const {
    const Pos e = s + size_;
    if (has_breaks_) {
      // Neither half of a line break may be part of the match.
      for (Pos i = s; i < e; ++i)
        if (IsLineEnd(memo_, i) || (memo_.CharAt(i) == '\n' && i > 0 && memo_.CharAt(i - 1) == '\r')) return false;
    }
    if (!whole_words_) return true;
    const bool before = s == part_start_ || IsLineStart(memo_, s) || IsSpace(memo_, s - 1);
    return before && (e == part_end_ || IsLineEnd(memo_, e) || IsSpace(memo_, e));
  }

 private:
  const platform::Memo& memo_;
  Pos size_;
  bool whole_words_;
  bool has_breaks_;
  Pos part_start_;
  Pos part_end_;
};

}  // namespace

PatternScanner::PatternScanner(std::string_view pattern, bool case_sensitive)
    : pattern_(pattern), fold_(!case_sensitive) {
  const std::size_t m = pattern_.size();
  if (m > folded_.size()) throw std::length_error("search text too long");
  for (std::size_t j = 0; j < m; ++j) {
    const auto c = static_cast<unsigned char>(pattern_[j]);
    folded_[j] = fold_ ? Fold(c) : c;
  }
  skip_.fill(static_cast<std::uint16_t>(m == 0 ? 1 : m));
  for (std::size_t j = 0; j + 1 < m; ++j) {
    const unsigned char c = folded_[j];
    const auto shift = static_cast<std::uint16_t>(m - 1 - j);
    skip_[c] = shift;
    // A folded letter stands for its small form too.
    if (fold_ && c >= 'A' && c <= 'Z') skip_[c + 32] = shift;
  }
}

Pos FindForward(const platform::Memo& memo, const SearchPattern& pattern, Pos from) {
  if (pattern.text.empty()) return -1;
  return FindForward(memo, pattern, PatternScanner(pattern.text, pattern.case_sensitive), from);
}

Pos FindBackward(const platform::Memo& memo, const SearchPattern& pattern, Pos before) {
  if (pattern.text.empty()) return -1;
  return FindBackward(memo, pattern, PatternScanner(pattern.text, pattern.case_sensitive), before);
}

Pos FindForward(const platform::Memo& memo, const SearchPattern& pattern, const PatternScanner& scanner, Pos from) {
  const Pos m = static_cast<Pos>(pattern.text.size());
  const Pos length = memo.TextLength();
  if (m == 0) return -1;
  from = std::clamp(from, Pos{0}, length);
  if (length - from < m) return -1;
  const MatchRules rules(memo, pattern, from, -1);
  Pos found = -1;
  ScanRange(memo, scanner, from, length - from, [&](Pos s) {
    if (!rules.Accepts(s)) return true;
    found = s;
    return false;
  });
  return found;
}

Pos FindBackward(const platform::Memo& memo, const SearchPattern& pattern, const PatternScanner& scanner, Pos before) {
  const Pos m = static_cast<Pos>(pattern.text.size());
  if (m == 0) return -1;
  Pos hi = std::clamp(before, Pos{0}, memo.TextLength());
  const MatchRules rules(memo, pattern, -1, hi);
  // Windows of growing size going back, so a nearby occurrence costs little and a far one
  // no more than a forward scan; each window is scanned forward for its last occurrence.
  Pos window = 4096;
  while (hi >= m) {
    const Pos lo = std::max(Pos{0}, hi - window);
    Pos best = -1;
    ScanRange(memo, scanner, lo, hi - lo, [&](Pos s) {
      if (rules.Accepts(s)) best = s;
      return true;
    });
    if (best >= 0) return best;
    if (lo == 0) break;
    hi = lo + m - 1;  // occurrences that start before lo
    window = std::min<Pos>(window * 2, Pos{1} << 20);
  }
  return -1;
}

}  // namespace penna
