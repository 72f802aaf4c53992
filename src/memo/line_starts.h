// How the store writes a line start into a block's sorted list, and a byte search, shared by its parts.
#pragma once

#include <cstdint>
#include <cstring>

#include "memo/text.h"

namespace penna::platform::memo_detail {

using Pos = MemoText::Pos;

// The first c in [from, end), or end.
inline const char* FindByte(const char* from, const char* end, char c) {
  if (from == end) return end;  // an empty piece may have no storage at all, which memchr must not see
  const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return hit ? static_cast<const char*>(hit) : end;
}

// The next CR or LF in a piece, each searched for again only once the scan has passed it.
class BreakFinder {
 public:
  BreakFinder(const char* from, const char* end) : end_(end), cr_(FindByte(from, end, '\r')), lf_(FindByte(from, end, '\n')) {}
  // The first CR or LF at or after p, or the piece's end.
  const char* Next(const char* p) {
    if (cr_ < p) cr_ = FindByte(p, end_, '\r');
    if (lf_ < p) lf_ = FindByte(p, end_, '\n');
    return cr_ < lf_ ? cr_ : lf_;
  }

 private:
  const char* end_;
  const char* cr_;
  const char* lf_;
};

// A start at a block offset, hard (after a CR LF) or soft (a wrap point): (offset << 1) | soft.
inline std::uint32_t Hard(Pos offset) { return static_cast<std::uint32_t>(offset) << 1; }
inline std::uint32_t Soft(Pos offset) { return (static_cast<std::uint32_t>(offset) << 1) | 1u; }
inline Pos OffsetOf(std::uint32_t entry) { return entry >> 1; }
inline bool IsSoft(std::uint32_t entry) { return (entry & 1u) != 0; }

}  // namespace penna::platform::memo_detail
