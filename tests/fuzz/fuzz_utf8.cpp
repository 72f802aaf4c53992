// Fuzz target: UTF-8 validity, read in pieces by the validator and kept up to date by the edit
// control through every change, and the decoder and the conversions to and from other programs'
// text, against the standard's table written out plainly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "util/charset.h"
#include "memo/memo.h"
#include "util/utf8.h"
#include "utf8_model.h"

namespace {

using penna::fuzz::FuzzInput;
using penna::fuzz::ModelUtf8;
using penna::platform::Memo;
using Pos = Memo::Pos;

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", c);
    shown += hex;
  }
  std::fprintf(stderr, "UTF-8 model mismatch: %s on %s\n", what, shown.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  // Lead bytes of every length, continuation bytes of every range, the bytes that are never valid,
  // and plain ones.
  static const std::string kBytes("a\x7F\xC2\xC3\xDF\xE0\xE2\xED\xEF\xF0\xF4\xF5\x80\x8F\x90\x9F\xA0\xA9\xBF\xC0\xFF\r\n", 23);
  const std::string raw = in.Text(kBytes, 24);

  // The validator, fed the same bytes in pieces of every size.
  penna::platform::Utf8Validator validator;
  for (std::size_t at = 0, n = 1; at < raw.size(); at += n, n = n % 5 + 1)
    validator.Feed(std::string_view(raw).substr(at, std::min(n, raw.size() - at)));
  if (validator.Valid() != ModelUtf8(raw)) Fail("validator", raw);
  if (penna::platform::IsValidUtf8(raw) != ModelUtf8(raw)) Fail("whole check", raw);

  // The decoder: a well-formed sequence is one character that encodes back to its bytes; any
  // other byte is taken alone as U+FFFD.
  for (std::size_t i = 0; i < raw.size();) {
    const auto c = penna::platform::DecodeUtf8(std::string_view(raw).substr(i));
    bool starts_one = false;
    for (std::size_t k = 1; k <= 4 && i + k <= raw.size(); ++k) starts_one = starts_one || ModelUtf8(raw.substr(i, k));
    if (c.valid != starts_one) Fail("decoder validity", raw.substr(i));
    if (c.valid) {
      std::string again;
      penna::platform::AppendUtf8(again, c.code);
      if (again != raw.substr(i, static_cast<std::size_t>(c.length))) Fail("decoded character encodes back", raw.substr(i));
    } else if (c.length != 1 || c.code != penna::platform::kReplacementChar) {
      Fail("an invalid byte taken alone as U+FFFD", raw.substr(i));
    }
    i += static_cast<std::size_t>(c.length);
  }
  // Other programs' text and back: the control's bytes (breaks as CR LF) come back unchanged in a
  // UTF-8 text that is valid and in any Windows-1252 text.
  const std::string control = penna::platform::NormalizeLineBreaks(raw);
  using penna::platform::Charset;
  for (Charset set : {Charset::Utf8, Charset::Windows1252}) {
    if (set == Charset::Utf8 && !ModelUtf8(control)) continue;
    const std::string platform = penna::platform::ToPlatformText(control, set);
    if (!ModelUtf8(platform)) Fail("text handed to other programs is not UTF-8", control);
    if (platform.find('\r') != std::string::npos) Fail("a CR handed to other programs", control);
    const auto back = penna::platform::FromPlatformText(platform, set);
    if (back.bytes != control || back.dropped != 0) Fail("round trip through other programs' text", control);
  }

  // The control's flag after a load and after each change.
  Memo memo;
  memo.LoadText(raw);
  if (memo.Utf8() != ModelUtf8(memo.Text())) Fail("after loading", memo.Text());
  while (!in.Empty()) {
    const Pos length = memo.TextLength();
    const Pos a = static_cast<Pos>(in.Below(static_cast<std::uint32_t>(length) + 1));
    const Pos n = static_cast<Pos>(in.Below(static_cast<std::uint32_t>(length - a) + 1));
    memo.SetSelection(a, a + n, false);
    switch (in.Below(4)) {
      case 0:
        memo.ReplaceSel(in.Text(kBytes, 4));
        break;
      case 1:
        memo.TypeChar(kBytes[in.Below(static_cast<std::uint32_t>(kBytes.size()))]);
        break;
      case 2:
        memo.TypeBackspace();
        break;
      case 3:
        memo.TypeDelete();
        break;
    }
    if (memo.Utf8() != ModelUtf8(memo.Text())) Fail("after a change", memo.Text());
  }
  return 0;
}
