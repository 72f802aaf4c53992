// The UTF-8 check: a fast path over runs of ASCII, and the well-formed sequences byte by byte.
#include "platform/memo/utf8.h"

#include <cstring>

namespace penna::platform {

void Utf8Validator::Feed(std::string_view bytes) {
  if (failed_) return;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end) {
    if (need_ == 0) {
      // Most text is ASCII: eight bytes at a time while no high bit is set.
      while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull) break;
        p += 8;
      }
      if (p == end) break;
      const unsigned char c = *p++;
      if (c < 0x80) continue;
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
