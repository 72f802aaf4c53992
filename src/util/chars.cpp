// Cell widths of characters in an equal-width font, and a quick scan for non-ASCII bytes.
#include "util/chars.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace penna::platform {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Marks that combine with the character before them, and zero-width formatting characters.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x07EB, 0x07F3}, {0x0816, 0x082D}, {0x0859, 0x085B},
    {0x08D3, 0x08FF}, {0x0900, 0x0902}, {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948},
    {0x094D, 0x094D}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0981, 0x0981}, {0x09BC, 0x09BC},
    {0x09C1, 0x09C4}, {0x09CD, 0x09CD}, {0x09E2, 0x09E3}, {0x0A01, 0x0A02}, {0x0A3C, 0x0A3C},
    {0x0A41, 0x0A51}, {0x0A70, 0x0A71}, {0x0A81, 0x0A82}, {0x0ABC, 0x0ABC}, {0x0AC1, 0x0AC8},
    {0x0ACD, 0x0ACD}, {0x0B01, 0x0B01}, {0x0B3C, 0x0B3C}, {0x0B3F, 0x0B3F}, {0x0B41, 0x0B44},
    {0x0B4D, 0x0B4D}, {0x0BC0, 0x0BC0}, {0x0BCD, 0x0BCD}, {0x0C3E, 0x0C40}, {0x0C46, 0x0C56},
    {0x0CBC, 0x0CBC}, {0x0CCC, 0x0CCD}, {0x0D41, 0x0D44}, {0x0D4D, 0x0D4D}, {0x0DCA, 0x0DCA},
    {0x0DD2, 0x0DD6}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1},
    {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECD}, {0x0F18, 0x0F19}, {0x0F35, 0x0F35}, {0x0F37, 0x0F37},
    {0x0F39, 0x0F39}, {0x0F71, 0x0F7E}, {0x0F80, 0x0F84}, {0x0F86, 0x0F87}, {0x0F8D, 0x0FBC},
    {0x102D, 0x1030}, {0x1032, 0x1037}, {0x1039, 0x103A}, {0x1160, 0x11FF}, {0x135D, 0x135F},
    {0x1712, 0x1714}, {0x17B4, 0x17B5}, {0x17B7, 0x17BD}, {0x17C6, 0x17C6}, {0x17C9, 0x17D3},
    {0x180B, 0x180F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x2CEF, 0x2CF1}, {0x2DE0, 0x2DFF}, {0x302A, 0x302D},
    {0x3099, 0x309A}, {0xA66F, 0xA672}, {0xA674, 0xA67D}, {0xA69E, 0xA69F}, {0xA8E0, 0xA8F1},
    {0xFB1E, 0xFB1E}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

// East Asian wide and full-width characters.
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0},
    {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F},
    {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
    {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x2E80, 0x3029}, {0x302E, 0x303E}, {0x3041, 0x3098}, {0x309B, 0x33FF}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE10, 0xFE19}, {0xFE30, 0xFE6F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
    {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7},
    {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

constexpr std::array<unsigned char, 0x10000> MakeBmpCells() {
  std::array<unsigned char, 0x10000> cells{};
  cells.fill(1);
  for (const Range& r : kWide)
    for (char32_t c = r.first; c <= r.last && c < 0x10000; ++c) cells[c] = 2;
  for (const Range& r : kZeroWidth)
    for (char32_t c = r.first; c <= r.last && c < 0x10000; ++c) cells[c] = 0;
  return cells;
}

bool InRanges(const Range* begin, const Range* end, char32_t code) {
  for (const Range* r = begin; r != end; ++r)
    if (code >= r->first && code <= r->last) return true;
  return false;
}

}  // namespace

// Made when the program is compiled, so a look-up needs no check that it was made.
constinit const std::array<unsigned char, 0x10000> kBmpCells = MakeBmpCells();

int AstralCellsOf(char32_t code) {
  if (code >= 0xE0000 && code <= 0xE0FFF) return 0;  // tags and variation selectors
  if (code >= 0x1F3FB && code <= 0x1F3FF) return 0;  // skin-tone modifiers draw on the emoji
  return InRanges(std::begin(kWide), std::end(kWide), code) ? 2 : 1;
}

namespace {

// The sum of the eight byte lanes of v.
std::size_t SumLanes(std::uint64_t v) {
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
  const std::uint64_t pairs = (v & kLow) + ((v >> 8) & kLow);  // four 16-bit lanes
  return static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
}

}  // namespace

std::size_t Utf8CellBound(const char* d, std::size_t n) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t continuations = 0;
  std::size_t long_leads = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step, as signed bytes: a continuation lies below -64 (0x80-0xBF), a lead of
  // three or four bytes above -33 and below 0 (0xE0-0xFF). Counted per byte lane, summed before
  // a lane can overflow.
  const __m128i zero = _mm_setzero_si128();
  const __m128i continuation_top = _mm_set1_epi8(-64);
  const __m128i long_lead_floor = _mm_set1_epi8(-33);
  // The bytes after the last whole step are the tail of the last sixteen, the lanes before them
  // masked off (16 - rest zeros, then ones, read from the middle of this row).
  static constexpr signed char kTail[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  while (i + 16 <= n) {
    __m128i lanes_c = zero;
    __m128i lanes_l = zero;
    auto count = [&](__m128i v, __m128i keep) {
      lanes_c = _mm_sub_epi8(lanes_c, _mm_and_si128(keep, _mm_cmplt_epi8(v, continuation_top)));
      lanes_l = _mm_sub_epi8(lanes_l, _mm_and_si128(_mm_and_si128(keep, _mm_cmpgt_epi8(v, long_lead_floor)),
                                                    _mm_cmplt_epi8(v, zero)));
    };
    const __m128i all = _mm_set1_epi8(-1);
    // At most 254 whole steps and the tail: a lane holds up to 255.
    for (int k = 0; k < 254 && i + 16 <= n; ++k, i += 16) count(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), all);
    if (i + 16 > n && i < n) {
      const std::size_t rest = n - i;
      count(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + n - 16)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTail + rest)));
      i = n;
    }
    const __m128i sum_c = _mm_sad_epu8(lanes_c, zero);  // two halves of eight lanes each
    const __m128i sum_l = _mm_sad_epu8(lanes_l, zero);
    continuations += static_cast<std::size_t>(_mm_cvtsi128_si32(sum_c) + _mm_cvtsi128_si32(_mm_srli_si128(sum_c, 8)));
    long_leads += static_cast<std::size_t>(_mm_cvtsi128_si32(sum_l) + _mm_cvtsi128_si32(_mm_srli_si128(sum_l, 8)));
  }
#endif
  while (i + 8 <= n) {
    // Counts per byte lane, added up before a lane can overflow.
    std::uint64_t lanes_c = 0;
    std::uint64_t lanes_l = 0;
    for (int k = 0; k < 255 && i + 8 <= n; ++k, i += 8) {
      std::uint64_t w;
      std::memcpy(&w, d + i, 8);
      // Per byte, bit 7 holds: 10xxxxxx (continuation), or 111xxxxx (lead of three or four).
      lanes_c += (w & ~(w << 1) & kHigh) >> 7;
      lanes_l += (w & (w << 1) & (w << 2) & kHigh) >> 7;
    }
    continuations += SumLanes(lanes_c);
    long_leads += SumLanes(lanes_l);
  }
  for (; i < n; ++i) {
    const auto b = static_cast<unsigned char>(d[i]);
    continuations += (b & 0xC0) == 0x80;
    long_leads += b >= 0xE0;
  }
  return n - continuations + long_leads;
}

bool HasHighByte(const char* d, std::size_t n) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, d + i, 32);
    if ((w[0] | w[1] | w[2] | w[3]) & kHigh) return true;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(d[i]) >= 0x80) return true;
  return false;
}

}  // namespace penna::platform
