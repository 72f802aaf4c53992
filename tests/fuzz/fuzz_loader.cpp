// Fuzz target: the loader, fed any bytes in chunks of any sizes, against the load rule.
//
// The rule: every CR LF, lone CR and lone LF becomes CR LF, every other byte (NUL and high
// bytes too) is kept, and a line starts after each CR LF; a CR at the end of one chunk and an
// LF at the start of the next are one break.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memo/builder.h"
#include "platform/memo/text.h"

namespace {

using penna::platform::MemoText;
using Pos = MemoText::Pos;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "loader model mismatch: %s\n", what);
  std::abort();
}

std::string ModelLoad(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' || raw[i] == '\n') {
      out += "\r\n";
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the chunk sizes: 1 to 16 bytes, or a run of equal sizes.
  const unsigned pattern = data[0];
  const std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);
  MemoText::Builder builder(1LL << 40, "full");
  std::size_t at = 0;
  unsigned round = 0;
  while (at < raw.size()) {
    std::size_t n = pattern & 0x80 ? (pattern & 0x0f) + 1 : ((pattern + round * 7) % 16) + 1;
    n = std::min(n, raw.size() - at);
    builder.AppendNormalized(raw.substr(at, n));
    at += n;
    ++round;
    if (pattern & 0x40 && round % 3 == 0) builder.AppendNormalized({});  // empty chunks change nothing
  }
  const MemoText text = builder.Finish();
  const std::string want = ModelLoad(raw);
  if (text.Length() != static_cast<Pos>(want.size())) Fail("length");
  if (text.Substr(0, text.Length()) != want) Fail("bytes");
  std::vector<Pos> starts;
  for (std::size_t i = 1; i < want.size(); ++i)
    if (want[i - 1] == '\r' && want[i] == '\n') starts.push_back(static_cast<Pos>(i + 1));
  if (text.StartCount() != static_cast<Pos>(starts.size())) Fail("line count");
  for (std::size_t k = 0; k < starts.size(); ++k)
    if (text.StartAt(static_cast<Pos>(k + 1)) != starts[k]) Fail("line start");
  for (Pos p = 0; p <= text.Length(); p += 1 + text.Length() / 7) {
    Pos below = 0;
    while (below < static_cast<Pos>(starts.size()) && starts[static_cast<std::size_t>(below)] <= p) ++below;
    if (text.StartsUpTo(p) != below) Fail("starts up to a position");
  }
  return 0;
}
