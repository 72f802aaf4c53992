// Whether bytes are valid UTF-8, checked piece by piece as a loader reads them.
#pragma once

#include <cstdint>
#include <string_view>

namespace penna::platform {

// Checks a byte stream for well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF); a sequence may be split between pieces.
class Utf8Validator {
 public:
  void Feed(std::string_view bytes);
  // True when everything fed so far is valid and no sequence is left open.
  bool Valid() const { return !failed_ && need_ == 0; }
  bool Failed() const { return failed_; }
  // True while a sequence begun in what was fed still wants bytes (and nothing failed).
  bool Open() const { return !failed_ && need_ != 0; }

 private:
  bool failed_ = false;
  int need_ = 0;              // continuation bytes still to come
  unsigned char lo_ = 0x80;   // the range the next continuation byte must fall in
  unsigned char hi_ = 0xBF;
};

// True when all of bytes is valid UTF-8.
bool IsValidUtf8(std::string_view bytes);

}  // namespace penna::platform
