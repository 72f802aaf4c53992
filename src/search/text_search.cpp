// The search engine: raw occurrences by a block scan over the control's pieces, then the line and word rules.
#include "search/text_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "util/charset.h"
#include "util/char_walk.h"
#include "util/chars.h"
#include "util/unicode_case.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace penna {

using Pos = platform::Memo::Pos;

namespace {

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

// The bytes one place of a pattern may hold.
using ByteSet = std::array<bool, 256>;
// How often each byte occurs in a stretch of the text.
using ByteCounts = std::array<std::uint32_t, 256>;

// One place of a pattern and the few bytes it may hold there, tested one start at a time or 16.
struct Probe {
  std::size_t offset = 0;
  int count = 0;  // 1 to 4 bytes; 0: any byte
  std::array<unsigned char, 4> bytes{};
  unsigned char bit = 0;  // or'ed into a byte before it is compared: a letter and its capital as one

  Probe() = default;
  Probe(std::size_t at, const ByteSet& set) : offset(at) {
    for (int b = 0; b < 256; ++b) {
      if (!set[static_cast<std::size_t>(b)]) continue;
      if (count == 4) {
        count = 0;  // too many to compare: the place takes part only in the full comparison
        return;
      }
      bytes[static_cast<std::size_t>(count++)] = static_cast<unsigned char>(b);
    }
    const unsigned both = bytes[0] ^ bytes[1];
    if (count == 2 && (both & (both - 1)) == 0) {
      bit = static_cast<unsigned char>(both);
      bytes[0] |= bit;
      count = 1;
    }
  }
  bool Fits(unsigned char b) const {
    b |= bit;
    for (int k = 0; k < count; ++k)
      if (b == bytes[static_cast<std::size_t>(k)]) return true;
    return count == 0;
  }
};

#if defined(__SSE2__)
// A probe's bytes ready to be compared with 16 bytes of text at once; K compares (the bytes
// repeated up to K).
template <int K>
struct ProbeVectors {
  explicit ProbeVectors(const Probe& p) : bit(_mm_set1_epi8(static_cast<char>(p.bit))) {
    for (int k = 0; k < K; ++k)
      bytes[k] = _mm_set1_epi8(static_cast<char>(p.bytes[static_cast<std::size_t>(std::min(k, p.count - 1))]));
  }
  __m128i Match(__m128i v) const {
    v = _mm_or_si128(v, bit);
    __m128i m = _mm_cmpeq_epi8(v, bytes[0]);
    for (int k = 1; k < K; ++k) m = _mm_or_si128(m, _mm_cmpeq_epi8(v, bytes[k]));
    return m;
  }
  __m128i bit;
  __m128i bytes[K];
};
#endif

// Finds where a pattern of byte sets occurs in contiguous bytes: the two places whose bytes are
// rarest in the text are tested for 16 starts at once, and the whole pattern only where both fit.
class PatternScanner {
 public:
  explicit PatternScanner(std::vector<ByteSet> sets) : sets_(std::move(sets)) {
    // The joint of two pieces (ScanRange) holds twice the pattern.
    if (sets_.size() > 1024) throw std::length_error("search text too long");
    Choose(ByteCounts{});
  }
  std::size_t size() const { return sets_.size(); }

  // Picks the places to test by how often their bytes occur in a sample of the text.
  void Choose(const ByteCounts& counts) {
    const std::size_t m = sets_.size();
    if (m == 0) return;
    std::size_t best[2] = {m, m};
    std::uint64_t cost[2] = {UINT64_MAX, UINT64_MAX};
    for (std::size_t j = 0; j < m; ++j) {
      if (Probe(j, sets_[j]).count == 0) continue;
      std::uint64_t c = 0;
      for (std::size_t b = 0; b < 256; ++b)
        if (sets_[j][b]) c += std::uint64_t{counts[b]} + 1;
      if (c < cost[0]) {
        best[1] = best[0], cost[1] = cost[0];
        best[0] = j, cost[0] = c;
      } else if (c < cost[1]) {
        best[1] = j, cost[1] = c;
      }
    }
    if (best[0] == m) {
      first_ = second_ = Probe();  // no place has few enough bytes: every start is compared
      return;
    }
    if (best[1] == m) best[1] = best[0];
    first_ = Probe(best[0], sets_[best[0]]);
    second_ = Probe(best[1], sets_[best[1]]);
  }

  // Calls hit(offset) for each occurrence in data[0, n), in order, until hit returns false.
  // Returns false when a hit stopped the scan.
  template <class Hit>
  bool Scan(const char* data, std::size_t n, Hit&& hit) const {
    const std::size_t m = sets_.size();
    if (m == 0 || n < m) return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const std::size_t starts = n - m + 1;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (first_.count == 1 && second_.count == 1) {
      if (!Blocks<1>(bytes, starts, i, hit)) return false;
    } else if (first_.count > 0 && second_.count > 0) {
      if (!Blocks<4>(bytes, starts, i, hit)) return false;
    }
#endif
    for (; i < starts; ++i)
      if (first_.Fits(bytes[i + first_.offset]) && second_.Fits(bytes[i + second_.offset]) && FitsAll(bytes + i) &&
          !hit(i))
        return false;
    return true;
  }

 private:
  bool FitsAll(const unsigned char* at) const {
    for (std::size_t j = 0; j < sets_.size(); ++j)
      if (!sets_[j][at[j]]) return false;
    return true;
  }

#if defined(__SSE2__)
  // The whole blocks of 16 starts from i on; i ends at the first start not in one.
  template <int K, class Hit>
  bool Blocks(const unsigned char* bytes, std::size_t starts, std::size_t& i, Hit& hit) const {
    const ProbeVectors<K> a(first_), b(second_);
    const unsigned char* pa = bytes + first_.offset;
    const unsigned char* pb = bytes + second_.offset;
    for (; i + 16 <= starts; i += 16) {
      const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + i));
      const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + i));
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(a.Match(va), b.Match(vb))));
      while (mask != 0) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
        mask &= mask - 1;
        if (FitsAll(bytes + at) && !hit(at)) return false;
      }
    }
    return true;
  }
#endif

  std::vector<ByteSet> sets_;
  Probe first_, second_;
};

// The sets of a pattern compared byte by byte, a-z and A-Z alike unless case matters.
std::vector<ByteSet> PlainSets(std::string_view text, bool case_sensitive) {
  std::vector<ByteSet> sets(text.size());
  for (std::size_t j = 0; j < text.size(); ++j) {
    const auto c = static_cast<unsigned char>(text[j]);
    sets[j][c] = true;
    if (!case_sensitive && static_cast<unsigned>((c | 0x20) - 'a') < 26u) sets[j][c ^ 0x20] = true;
  }
  return sets;
}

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

// The code point of a UTF-8 text that starts at p, as the character walk reads it, and where
// the next one starts.
char32_t CodeAt(const platform::Memo& memo, Pos p, Pos* next) {
  const auto lead = static_cast<unsigned char>(memo.CharAt(p));
  const int length = std::min<int>(platform::Utf8SequenceLength(lead), memo.TextLength() - p);
  unsigned char bytes[4] = {lead, 0, 0, 0};
  for (int i = 1; i < length; ++i) bytes[i] = static_cast<unsigned char>(memo.CharAt(p + i));
  char32_t code = 0;
  bool valid = true;
  *next = p + platform::ReadUtf8(bytes, static_cast<std::size_t>(length), code, valid);
  return code;
}

// The start of the code point that ends at p, as the character walk steps back.
Pos CharStartBefore(const platform::Memo& memo, Pos p) {
  char32_t code = 0;
  return static_cast<Pos>(platform::PrevCodeStart([&memo](std::size_t i) { return memo.CharAt(static_cast<Pos>(i)); },
                                                  static_cast<std::size_t>(p), code));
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

// A pattern whose characters match every character with the same simple folding. Most matches
// have each character in the length of its folded form and are found by one byte-set scan; the
// few forms of another length (the Kelvin sign for 'k', long s for 's') are looked for apart.
class FoldedPattern {
 public:
  explicit FoldedPattern(std::string_view text) {
    std::vector<ByteSet> sets;
    for (std::size_t i = 0; i < text.size();) {
      char32_t code = 0;
      bool valid = true;
      i += static_cast<std::size_t>(
          platform::ReadUtf8(reinterpret_cast<const unsigned char*>(text.data() + i), text.size() - i, code, valid));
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

  PatternScanner& scanner() { return *scanner_; }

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
  std::optional<PatternScanner> scanner_;
  Pos max_bytes_ = 0;
};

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
    // At most a megabyte, so that the forms of other lengths are looked for in bytes still cached.
    window = std::min<Pos>(window * 2, Pos{1} << 20);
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

// The scanner of a prepared search, with the places it tests chosen by the first text it meets.
class PreparedSearch::Engine {
 public:
  explicit Engine(const SearchPattern& pattern) {
    if (pattern.unicode && !pattern.case_sensitive) folded_.emplace(pattern.text);
    else plain_.emplace(PlainSets(pattern.text, pattern.case_sensitive));
  }

  // Counts the bytes of the text around near, once: the rarest places of the pattern are tested first.
  void Sample(const platform::Memo& memo, Pos near) {
    if (sampled_) return;
    sampled_ = true;
    constexpr Pos kSample = 64 * 1024;
    const Pos start = std::max(Pos{0}, std::min<Pos>(near, memo.TextLength() - kSample) - kSample / 2);
    ByteCounts counts{};
    memo.ForEachSpan(start, kSample, [&](const char* data, std::size_t size) {
      for (std::size_t i = 0; i < size; ++i) ++counts[static_cast<unsigned char>(data[i])];
      return true;
    });
    (folded_ ? folded_->scanner() : *plain_).Choose(counts);
  }

  const PatternScanner* plain() const { return plain_ ? &*plain_ : nullptr; }
  const FoldedPattern* folded() const { return folded_ ? &*folded_ : nullptr; }

 private:
  std::optional<PatternScanner> plain_;
  std::optional<FoldedPattern> folded_;
  bool sampled_ = false;
};

PreparedSearch::PreparedSearch(const SearchPattern& pattern)
    : pattern_(pattern), engine_(std::make_unique<Engine>(pattern)) {}

PreparedSearch::~PreparedSearch() = default;

Pos FindForward(const platform::Memo& memo, const PreparedSearch& search, Pos from, Pos* found_length) {
  const SearchPattern& pattern = search.pattern();
  const Pos m = static_cast<Pos>(pattern.text.size());
  const Pos length = memo.TextLength();
  if (m == 0) return -1;
  from = std::clamp(from, Pos{0}, length);
  if (found_length) *found_length = m;
  const MatchRules rules(memo, pattern, from, -1);
  PreparedSearch::Engine& engine = search.engine();
  engine.Sample(memo, from);
  if (const FoldedPattern* folded = engine.folded()) return FoldedForward(memo, *folded, rules, from, found_length);
  if (length - from < m) return -1;
  Pos found = -1;
  ScanRange(memo, *engine.plain(), from, length - from, [&](Pos s) {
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
  PreparedSearch::Engine& engine = search.engine();
  engine.Sample(memo, hi);
  if (const FoldedPattern* folded = engine.folded()) return FoldedBackward(memo, *folded, rules, hi, found_length);
  // Windows of growing size going back, so a nearby occurrence costs little and a far one
  // no more than a forward scan; each window is scanned forward for its last occurrence.
  Pos window = 4096;
  while (hi >= m) {
    const Pos lo = std::max(Pos{0}, hi - window);
    Pos best = -1;
    ScanRange(memo, *engine.plain(), lo, hi - lo, [&](Pos s) {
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
