// The UTF-8 check: whole sequences eight bytes at a time where it can, the rest byte by byte.
#include "util/utf8.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define PENNA_UTF8_AVX2 1
#endif

namespace penna::platform {

namespace {

constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// Bit 7 of some byte set when word holds byte c (exact as to whether any does).
std::uint64_t HasByte(std::uint64_t word, unsigned char c) {
  const std::uint64_t t = word ^ (kOnes * c);
  return (t - kOnes) & ~t & kHigh;
}

// From p, the longest stretch of whole well-formed sequences checked eight bytes at a time
// (structure only: leads that need their next byte looked at, and four-byte sequences, stop it);
// returns where a byte-by-byte check goes on, always at the start of a sequence.
const unsigned char* SkipWellFormed(const unsigned char* p, const unsigned char* end) {
  std::uint64_t prev_lead = 0;   // per byte of the word before: a lead (11xxxxxx)
  std::uint64_t prev_lead3 = 0;  // a lead of three bytes or more (111xxxxx)
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const std::uint64_t high = w & kHigh;
    if (!high && !prev_lead) {  // ASCII after whole sequences
      p += 8;
      prev_lead3 = 0;
      continue;
    }
    const std::uint64_t b6 = (w << 1) & kHigh;
    const std::uint64_t b5 = (w << 2) & kHigh;
    const std::uint64_t b4 = (w << 3) & kHigh;
    const std::uint64_t lead = high & b6;
    const std::uint64_t lead3 = lead & b5;
    if ((lead3 & b4) | HasByte(w, 0xC0) | HasByte(w, 0xC1) | HasByte(w, 0xE0) | HasByte(w, 0xED)) break;
    // Each lead wants continuation bytes right after it, and nothing else is one.
    const std::uint64_t wanted = (lead << 8) | (prev_lead >> 56) | (lead3 << 16) | (prev_lead3 >> 48);
    if (wanted != (high & ~b6)) break;
    prev_lead = lead;
    prev_lead3 = lead3;
    p += 8;
  }
  // A sequence begun in the last word checked and not ended in it is checked from its lead.
  if (prev_lead3 & (std::uint64_t{0x80} << 48)) return p - 2;
  if (prev_lead & (std::uint64_t{0x80} << 56)) return p - 1;
  return p;
}

#if defined(__SSE2__)
// The same sixteen bytes a step: bit i of each mask stands for byte i.
const unsigned char* SkipWellFormed16(const unsigned char* p, const unsigned char* end) {
  unsigned prev_lead = 0;
  unsigned prev_lead3 = 0;
  const __m128i c0 = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i c1 = _mm_set1_epi8(static_cast<char>(0xC1));
  const __m128i e0 = _mm_set1_epi8(static_cast<char>(0xE0));
  const __m128i ed = _mm_set1_epi8(static_cast<char>(0xED));
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (!high && !prev_lead) {
      p += 16;
      prev_lead3 = 0;
      continue;
    }
    // Adding a byte to itself moves its next bit up to bit 7.
    const __m128i v2 = _mm_add_epi8(v, v);
    const __m128i v4 = _mm_add_epi8(v2, v2);
    const __m128i v8 = _mm_add_epi8(v4, v4);
    const auto b6 = static_cast<unsigned>(_mm_movemask_epi8(v2));
    const auto b5 = static_cast<unsigned>(_mm_movemask_epi8(v4));
    const auto b4 = static_cast<unsigned>(_mm_movemask_epi8(v8));
    const unsigned lead = high & b6;
    const unsigned lead3 = lead & b5;
    const __m128i odd = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c0), _mm_cmpeq_epi8(v, c1)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, e0), _mm_cmpeq_epi8(v, ed)));
    if ((lead3 & b4) | static_cast<unsigned>(_mm_movemask_epi8(odd))) break;
    const unsigned wanted = ((lead << 1) | (prev_lead >> 15) | (lead3 << 2) | (prev_lead3 >> 14)) & 0xFFFFu;
    if (wanted != (high & ~b6)) break;
    prev_lead = lead;
    prev_lead3 = lead3;
    p += 16;
  }
  if (prev_lead3 & (1u << 14)) return p - 2;
  if (prev_lead & (1u << 15)) return p - 1;
  return p;
}
#endif

#if defined(PENNA_UTF8_AVX2)
// The same thirty-two bytes a step, for processors with AVX2 (asked at run time).
__attribute__((target("avx2"))) const unsigned char* SkipWellFormed32(const unsigned char* p,
                                                                     const unsigned char* end) {
  std::uint32_t prev_lead = 0;
  std::uint32_t prev_lead3 = 0;
  const __m256i c0 = _mm256_set1_epi8(static_cast<char>(0xC0));
  const __m256i c1 = _mm256_set1_epi8(static_cast<char>(0xC1));
  const __m256i e0 = _mm256_set1_epi8(static_cast<char>(0xE0));
  const __m256i ed = _mm256_set1_epi8(static_cast<char>(0xED));
  auto mask = [](__m256i v) __attribute__((target("avx2"))) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
  };
  while (end - p >= 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const std::uint32_t high = mask(v);
    if (!high && !prev_lead) {
      p += 32;
      prev_lead3 = 0;
      continue;
    }
    const __m256i v2 = _mm256_add_epi8(v, v);
    const __m256i v4 = _mm256_add_epi8(v2, v2);
    const __m256i v8 = _mm256_add_epi8(v4, v4);
    const std::uint32_t b6 = mask(v2);
    const std::uint32_t b5 = mask(v4);
    const std::uint32_t b4 = mask(v8);
    const std::uint32_t lead = high & b6;
    const std::uint32_t lead3 = lead & b5;
    const __m256i odd = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, c0), _mm256_cmpeq_epi8(v, c1)),
                                        _mm256_or_si256(_mm256_cmpeq_epi8(v, e0), _mm256_cmpeq_epi8(v, ed)));
    if ((lead3 & b4) | mask(odd)) break;
    const std::uint32_t wanted = (lead << 1) | (prev_lead >> 31) | (lead3 << 2) | (prev_lead3 >> 30);
    if (wanted != (high & ~b6)) break;
    prev_lead = lead;
    prev_lead3 = lead3;
    p += 32;
  }
  if (prev_lead3 & (1u << 30)) return p - 2;
  if (prev_lead & (1u << 31)) return p - 1;
  return p;
}

bool HasAvx2() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
}
#endif

}  // namespace

void Utf8Validator::Feed(std::string_view bytes) {
  if (failed_) return;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    if (need_ == 0) {
#if defined(PENNA_UTF8_AVX2)
      if (HasAvx2()) p = SkipWellFormed32(p, end);
#endif
#if defined(__SSE2__)
      p = SkipWellFormed16(p, end);
#endif
      p = SkipWellFormed(p, end);
      if (p == end) break;
      const unsigned char c = *p++;
      if (c < 0x80) continue;
      // A whole sequence in this piece is checked at once.
      const auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
      if (c >= 0xC2 && c <= 0xDF && end - p >= 1) {
        if (!cont(p[0])) {
          failed_ = true;
          return;
        }
        p += 1;
        continue;
      }
      if (c >= 0xE0 && c <= 0xEF && end - p >= 2) {
        const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        if (p[0] < lo || p[0] > hi || !cont(p[1])) {
          failed_ = true;
          return;
        }
        p += 2;
        continue;
      }
      if (c >= 0xF0 && c <= 0xF4 && end - p >= 3) {
        const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        if (p[0] < lo || p[0] > hi || !cont(p[1]) || !cont(p[2])) {
          failed_ = true;
          return;
        }
        p += 3;
        continue;
      }
      lo_ = 0x80;
      hi_ = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        need_ = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        need_ = 2;
        if (c == 0xE0) lo_ = 0xA0;       // no overlong forms
        else if (c == 0xED) hi_ = 0x9F;  // no surrogates
      } else if (c >= 0xF0 && c <= 0xF4) {
        need_ = 3;
        if (c == 0xF0) lo_ = 0x90;
        else if (c == 0xF4) hi_ = 0x8F;  // nothing past U+10FFFF
      } else {
        failed_ = true;
        return;
      }
    } else {
      const unsigned char c = *p++;
      if (c < lo_ || c > hi_) {
        failed_ = true;
        return;
      }
      lo_ = 0x80;
      hi_ = 0xBF;
      --need_;
    }
  }
}

bool IsValidUtf8(std::string_view bytes) {
  Utf8Validator v;
  v.Feed(bytes);
  return v.Valid();
}

}  // namespace penna::platform
