// How the store writes a line start into a block's sorted list, and a byte search, shared by its parts.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/memo/text.h"

namespace penna::platform::memo_detail {

using Pos = MemoText::Pos;

// The first c in [from, end), or end.
inline const char* FindByte(const char* from, const char* end, char c) {
  if (from == end) return end;  // an empty piece may have no storage at all, which memchr must not see
  const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return hit ? static_cast<const char*>(hit) : end;
}

// A start at a block offset, hard (after a CR LF) or soft (a wrap point): (offset << 1) | soft.
inline std::uint32_t Hard(Pos offset) { return static_cast<std::uint32_t>(offset) << 1; }
inline std::uint32_t Soft(Pos offset) { return (static_cast<std::uint32_t>(offset) << 1) | 1u; }
inline Pos OffsetOf(std::uint32_t entry) { return entry >> 1; }
inline bool IsSoft(std::uint32_t entry) { return (entry & 1u) != 0; }

}  // namespace penna::platform::memo_detail
