// The search engine: raw occurrences by a shift table over the control's pieces, then the line and word rules.
#include "search/text_search.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "util/charset.h"
#include "util/chars.h"
#include "util/unicode_case.h"

namespace penna {

using Pos = platform::Memo::Pos;

namespace {

constexpr unsigned char Fold(unsigned char c) { return static_cast<unsigned>(c - 'a') < 26u ? static_cast<unsigned char>(c - 32) : c; }

// Calls hit(position) for every raw occurrence that starts in [p, p + n - size], in order, until hit
// returns false; an occurrence across two pieces is found in a small joint of their ends.
template <class Scanner, class Hit>
void ScanRange(const platform::Memo& memo, const Scanner& scanner, Pos p, Pos n, Hit&& hit) {
  const std::size_t keep = scanner.size() - 1;
  char joint[2 * 1024];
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

// ---- case ignored in a UTF-8 text: Unicode's simple case folding

// Finds where a pattern of byte sets may occur: a shift-table scan like PatternScanner's, each
// position of the pattern standing for the bytes any of its characters' forms have there.
class ByteSetScanner {
 public:
  explicit ByteSetScanner(std::vector<std::array<bool, 256>> sets) : sets_(std::move(sets)) {
    const std::size_t m = sets_.size();
    skip_.fill(static_cast<std::uint32_t>(m == 0 ? 1 : m));
    for (std::size_t j = 0; j + 1 < m; ++j)
      for (int b = 0; b < 256; ++b)
        if (sets_[j][static_cast<std::size_t>(b)]) skip_[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(m - 1 - j);
  }
  std::size_t size() const { return sets_.size(); }
  // Shifts by the last two bytes of the window, for long scans: in a text of two-byte letters the
  // last byte alone lets the scan move on by one or two bytes only. Costs a table of 64 Ki shifts.
  void UsePairs() {
    const std::size_t m = sets_.size();
    if (m < 2 || !pair_skip_.empty()) return;
    pair_skip_.assign(std::size_t{1} << 16, static_cast<std::uint16_t>(m));
    auto pairs = [&](std::size_t j, std::uint16_t shift) {  // the pairs of positions j - 1 and j
      for (int b1 = 0; b1 < 256; ++b1) {
        if (j > 0 && !sets_[j - 1][static_cast<std::size_t>(b1)]) continue;
        for (int b2 = 0; b2 < 256; ++b2)
          if (sets_[j][static_cast<std::size_t>(b2)]) pair_skip_[(static_cast<std::size_t>(b1) << 8) | static_cast<std::size_t>(b2)] = shift;
      }
    };
    // The largest shifts first, so that each pair keeps the smallest that lines it up again; 0
    // marks a window whose last two bytes fit.
    for (std::size_t j = 0; j < m; ++j) pairs(j, static_cast<std::uint16_t>(m - 1 - j));
  }
  template <class Hit>
  bool Scan(const char* data, std::size_t n, Hit&& hit) const {
    const std::size_t m = sets_.size();
    if (m == 0 || n < m) return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const std::size_t last = m - 1;
    if (!pair_skip_.empty()) {
      for (std::size_t i = 0; i + m <= n;) {
        const std::uint16_t shift = pair_skip_[(std::size_t{bytes[i + last - 1]} << 8) | bytes[i + last]];
        if (shift != 0) {
          i += shift;
          continue;
        }
        std::size_t j = 0;
        while (j < last && sets_[j][bytes[i + j]]) ++j;
        if (j == last && !hit(i)) return false;
        ++i;
      }
      return true;
    }
    const std::array<bool, 256>& last_set = sets_[last];
    for (std::size_t i = 0; i + m <= n;) {
      const unsigned char c = bytes[i + last];
      if (last_set[c]) {
        std::size_t j = 0;
        while (j < last && sets_[j][bytes[i + j]]) ++j;
        if (j == last && !hit(i)) return false;
      }
      i += skip_[c];
    }
    return true;
  }

 private:
  std::vector<std::array<bool, 256>> sets_;
  std::array<std::uint32_t, 256> skip_{};
  std::vector<std::uint16_t> pair_skip_;
};

// Finds one exact byte string by its first byte with the C library's memchr, for the rare forms of
// other lengths (their first byte is one that leads a sequence, seldom seen in most texts).
class ExactScanner {
 public:
  explicit ExactScanner(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  template <class Hit>
  bool Scan(const char* data, std::size_t n, Hit&& hit) const {
    const std::size_t m = bytes_.size();
    for (std::size_t i = 0; i + m <= n;) {
      const void* at = std::memchr(data + i, bytes_[0], n - i - m + 1);
      if (!at) return true;
      const auto off = static_cast<std::size_t>(static_cast<const char*>(at) - data);
      if (std::memcmp(data + off, bytes_.data(), m) == 0 && !hit(off)) return false;
      i = off + 1;
    }
    return true;
  }

 private:
  std::string_view bytes_;
};

std::string Utf8Of(char32_t code) {
  std::string out;
  platform::AppendUtf8(out, code);
  return out;
}

// The character of a valid UTF-8 text that starts at p, and where the next one starts.
char32_t CodeAt(const platform::Memo& memo, Pos p, Pos* next) {
  const auto lead = static_cast<unsigned char>(memo.CharAt(p));
  int length = platform::Utf8SequenceLength(lead);
  if (p + length > memo.TextLength()) length = 1;
  unsigned char bytes[4] = {lead, 0, 0, 0};
  for (int i = 1; i < length; ++i) bytes[i] = static_cast<unsigned char>(memo.CharAt(p + i));
  *next = p + length;
  return platform::Utf8CodeAt(bytes, length);
}

// The start of the character that ends at p.
Pos CharStartBefore(const platform::Memo& memo, Pos p) {
  Pos q = p - 1;
  while (q > 0 && p - q < 4 && platform::IsUtf8Continuation(static_cast<unsigned char>(memo.CharAt(q)))) --q;
  return q;
}

bool IsWordAt(const platform::Memo& memo, Pos p) {
  Pos next = p;
  return p < memo.TextLength() && util::IsWordCharacter(CodeAt(memo, p, &next));
}

bool IsSpace(const platform::Memo& memo, Pos p) { return memo.CharAt(p) == ' '; }
bool IsLineStart(const platform::Memo& memo, Pos p) {
  return p == 0 || (p >= 2 && memo.CharAt(p - 1) == '\n' && memo.CharAt(p - 2) == '\r');
}
bool IsLineEnd(const platform::Memo& memo, Pos p) {
  return p == memo.TextLength() || (p + 1 < memo.TextLength() && memo.CharAt(p) == '\r' && memo.CharAt(p + 1) == '\n');
}

// The rules beyond the raw match [s, e): within one line, and for whole words the word rule,
// where the searched part starts at part_start (forward) or ends at part_end (backward).
class MatchRules {
 public:
  MatchRules(const platform::Memo& memo, const SearchPattern& pattern, Pos part_start, Pos part_end)
      : memo_(memo),
        whole_words_(pattern.whole_words),
        unicode_words_(pattern.unicode),
        has_breaks_(pattern.text.find_first_of("\r\n") != std::string_view::npos),
        part_start_(part_start),
        part_end_(part_end) {}

  bool Accepts(Pos s, Pos e) const {
    if (has_breaks_) {
      // Neither half of a line break may be part of the match.
      for (Pos i = s; i < e; ++i)
        if (IsLineEnd(memo_, i) || (memo_.CharAt(i) == '\n' && i > 0 && memo_.CharAt(i - 1) == '\r')) return false;
    }
    if (!whole_words_) return true;
    if (s != part_start_ && !IsLineStart(memo_, s) && !OutsideWord(s - 1)) return false;
    return e == part_end_ || IsLineEnd(memo_, e) || OutsideWord(e);
  }

 private:
  // The byte at p belongs to no word: in a UTF-8 text words are made of letters, marks and digits
  // of any script, whichever the case option; otherwise only spaces part them.
  bool OutsideWord(Pos p) const {
    if (!unicode_words_) return IsSpace(memo_, p);
    const auto c = static_cast<unsigned char>(memo_.CharAt(p));
    if (c < 0x80) return !util::IsWordCharacter(c);
    return !IsWordAt(memo_, platform::IsUtf8Continuation(c) ? CharStartBefore(memo_, p + 1) : p);
  }

  const platform::Memo& memo_;
  bool whole_words_;
  bool unicode_words_;
  bool has_breaks_;
  Pos part_start_;
  Pos part_end_;
};

}  // namespace

// A pattern whose characters match every character with the same simple folding. Most matches
// have each character in the length of its folded form and are found by one byte-set scan; the
// few forms of another length (the Kelvin sign for 'k', long s for 's') are looked for apart.
class FoldedPattern {
 public:
  explicit FoldedPattern(std::string_view text) {
    std::vector<std::array<bool, 256>> sets;
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      int length = platform::Utf8SequenceLength(lead);
      if (i + static_cast<std::size_t>(length) > text.size()) length = 1;
      const char32_t code = platform::Utf8CodeAt(reinterpret_cast<const unsigned char*>(text.data() + i), length);
      i += static_cast<std::size_t>(length);
      const char32_t folded = util::SimpleFold(code);
      const std::size_t index = folded_.size();
      folded_.push_back(folded);
      const std::string own = Utf8Of(folded);
      const std::size_t first = sets.size();
      sets.resize(first + own.size());
      for (const char32_t form : util::FoldClass(folded)) {
        std::string bytes = Utf8Of(form);
        if (bytes.size() != own.size()) {
          odd_.push_back({std::move(bytes), index});
          continue;
        }
        for (std::size_t k = 0; k < bytes.size(); ++k) sets[first + k][static_cast<unsigned char>(bytes[k])] = true;
      }
    }
    max_bytes_ = static_cast<Pos>(4 * folded_.size());
    scanner_.emplace(std::move(sets));
  }

  // The end of a match that starts at s, or -1.
  Pos MatchAt(const platform::Memo& memo, Pos s) const {
    const Pos length = memo.TextLength();
    Pos p = s;
    for (const char32_t want : folded_) {
      if (p >= length) return -1;
      Pos next = p;
      if (util::SimpleFold(CodeAt(memo, p, &next)) != want) return -1;
      p = next;
    }
    return p;
  }

  // Calls found(s, e) for the matches that start in [lo, hi): those of the byte-set scan in order
  // until found returns false, then those with a form of another length, in no set order, that
  // start before the first one found returned false for.
  template <class Found>
  void ForEach(const platform::Memo& memo, Pos lo, Pos hi, Found&& found) const {
    const Pos length = memo.TextLength();
    if (hi - lo >= (Pos{1} << 20)) scanner_->UsePairs();
    ScanRange(memo, *scanner_, lo, std::min<Pos>(length, hi + max_bytes_) - lo, [&](Pos s) {
      if (s >= hi) return false;
      const Pos e = MatchAt(memo, s);
      if (e >= 0 && !found(s, e)) {
        hi = s;
        return false;
      }
      return true;
    });
    for (const Odd& odd : odd_) {
      const ExactScanner exact(odd.bytes);
      const Pos reach = std::min<Pos>(length, hi + max_bytes_);
      if (reach <= lo) break;
      ScanRange(memo, exact, lo, reach - lo, [&](Pos q) {
        Pos s = q;
        for (std::size_t k = 0; k < odd.index && s > 0; ++k) s = CharStartBefore(memo, s);
        if (s >= hi) return false;
        if (s >= lo) {
          const Pos e = MatchAt(memo, s);
          if (e >= 0 && !found(s, e)) hi = s;
        }
        return true;
      });
    }
  }

 private:
  struct Odd {
    std::string bytes;
    std::size_t index;  // the pattern character it is a form of
  };
  std::vector<char32_t> folded_;
  std::vector<Odd> odd_;
  mutable std::optional<ByteSetScanner> scanner_;  // its pair table made on the first long scan
  Pos max_bytes_ = 0;
};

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

PreparedSearch::PreparedSearch(const SearchPattern& pattern)
    : pattern_(pattern), scanner_(pattern.text, pattern.case_sensitive) {
  if (pattern.unicode && !pattern.case_sensitive) folded_ = std::make_unique<FoldedPattern>(pattern.text);
}

PreparedSearch::~PreparedSearch() = default;

namespace {

Pos FoldedForward(const platform::Memo& memo, const FoldedPattern& folded, const MatchRules& rules, Pos from,
                  Pos* found_length) {
  const Pos length = memo.TextLength();
  // Windows of growing size: the forms of other lengths are looked for apart, and a match near
  // the start should not wait for them to be looked for in the whole text.
  Pos window = 4096;
  for (Pos lo = from; lo < length;) {
    const Pos hi = static_cast<Pos>(std::min<std::int64_t>(length, std::int64_t{lo} + window));
    Pos best = -1, best_end = -1;
    folded.ForEach(memo, lo, hi, [&](Pos s, Pos e) {
      if (!rules.Accepts(s, e)) return true;
      if (best < 0 || s < best) {
        best = s;
        best_end = e;
      }
      return false;  // later ones need not be looked at
    });
    if (best >= 0) {
      if (found_length) *found_length = best_end - best;
      return best;
    }
    lo = hi;
    window = std::min<Pos>(window * 2, Pos{1} << 24);
  }
  return -1;
}

Pos FoldedBackward(const platform::Memo& memo, const FoldedPattern& folded, const MatchRules& rules, Pos before,
                   Pos* found_length) {
  Pos window = 4096;
  for (Pos hi = before; hi > 0;) {
    const Pos lo = std::max(Pos{0}, hi - window);
    Pos best = -1, best_end = -1;
    folded.ForEach(memo, lo, hi, [&](Pos s, Pos e) {
      if (e <= before && s > best && rules.Accepts(s, e)) {
        best = s;
        best_end = e;
      }
      return true;
    });
    if (best >= 0) {
      if (found_length) *found_length = best_end - best;
      return best;
    }
    hi = lo;
    window = std::min<Pos>(window * 2, Pos{1} << 20);
  }
  return -1;
}

}  // namespace

Pos FindForward(const platform::Memo& memo, const PreparedSearch& search, Pos from, Pos* found_length) {
  const SearchPattern& pattern = search.pattern();
  const Pos m = static_cast<Pos>(pattern.text.size());
  const Pos length = memo.TextLength();
  if (m == 0) return -1;
  from = std::clamp(from, Pos{0}, length);
  if (found_length) *found_length = m;
  const MatchRules rules(memo, pattern, from, -1);
  if (const FoldedPattern* folded = search.folded()) return FoldedForward(memo, *folded, rules, from, found_length);
  if (length - from < m) return -1;
  Pos found = -1;
  ScanRange(memo, search.scanner(), from, length - from, [&](Pos s) {
    if (!rules.Accepts(s, s + m)) return true;
    found = s;
    return false;
  });
  return found;
}

Pos FindBackward(const platform::Memo& memo, const PreparedSearch& search, Pos before, Pos* found_length) {
  const SearchPattern& pattern = search.pattern();
  const Pos m = static_cast<Pos>(pattern.text.size());
  if (m == 0) return -1;
  Pos hi = std::clamp(before, Pos{0}, memo.TextLength());
  if (found_length) *found_length = m;
  const MatchRules rules(memo, pattern, -1, hi);
  if (const FoldedPattern* folded = search.folded()) return FoldedBackward(memo, *folded, rules, hi, found_length);
  // Windows of growing size going back, so a nearby occurrence costs little and a far one
  // no more than a forward scan; each window is scanned forward for its last occurrence.
  Pos window = 4096;
  while (hi >= m) {
    const Pos lo = std::max(Pos{0}, hi - window);
    Pos best = -1;
    ScanRange(memo, search.scanner(), lo, hi - lo, [&](Pos s) {
      if (rules.Accepts(s, s + m)) best = s;
      return true;
    });
    if (best >= 0) return best;
    if (lo == 0) break;
    hi = lo + m - 1;  // occurrences that start before lo
    window = std::min<Pos>(window * 2, Pos{1} << 20);
  }
  return -1;
}

Pos FindForward(const platform::Memo& memo, const SearchPattern& pattern, Pos from, Pos* found_length) {
  if (pattern.text.empty()) return -1;
  return FindForward(memo, PreparedSearch(pattern), from, found_length);
}

Pos FindBackward(const platform::Memo& memo, const SearchPattern& pattern, Pos before, Pos* found_length) {
  if (pattern.text.empty()) return -1;
  return FindBackward(memo, PreparedSearch(pattern), before, found_length);
}

}  // namespace penna
