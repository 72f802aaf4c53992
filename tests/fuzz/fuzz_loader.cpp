// Fuzz target: the loader, fed any bytes in chunks of any sizes, against the load rule.
//
// The rule: every CR LF, lone CR and lone LF becomes CR LF, every other byte (NUL and high
// bytes too) is kept, and a line starts after each CR LF; a CR at the end of one chunk and an
// LF at the start of the next are one break. The loader also names the file's line-break style
// (LF or CR when every break is of that kind, CR LF otherwise) and whether it is valid UTF-8;
// a file of one style is written back byte for byte.
// The parallel loader, with ranges of one to sixteen bytes on one to three threads and with two
// ranges of half the input, must build the very same blocks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../memo/memo_load_support.h"
#include "memo/builder.h"
#include "memo/line_breaks.h"
#include "memo/parallel_loader.h"
#include "utf8_model.h"
#include "memo/text.h"

namespace {

using penna::platform::LineBreakStyle;
using penna::platform::LineBreakWriter;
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

struct Breaks {
  int crlf = 0, cr = 0, lf = 0;
  LineBreakStyle Style() const {
    if (lf == 0 && cr == 0 && crlf == 0) return penna::platform::kNativeLineBreaks;
    if (lf > 0 && cr == 0 && crlf == 0) return LineBreakStyle::Lf;
    if (cr > 0 && lf == 0 && crlf == 0) return LineBreakStyle::Cr;
    return LineBreakStyle::CrLf;
  }
};

Breaks ModelBreaks(std::string_view raw) {
  Breaks b;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      ++b.crlf;
      ++i;
    } else if (raw[i] == '\r') {
      ++b.cr;
    } else if (raw[i] == '\n') {
      ++b.lf;
    }
  }
  return b;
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
  const Breaks breaks = ModelBreaks(raw);
  if (builder.Breaks().crlf != breaks.crlf || builder.Breaks().lone_cr != breaks.cr || builder.Breaks().lone_lf != breaks.lf)
    Fail("break counts");
  if (builder.Breaks().Style() != breaks.Style()) Fail("line-break style");
  if (builder.ValidUtf8() != penna::fuzz::ModelUtf8(raw)) Fail("UTF-8 validity");
  const std::string want = ModelLoad(raw);
  const penna::platform::MemoLoadPlan plan{1 + pattern % 3, 1 + (pattern >> 2) % 16};
  penna::platform::MemoLoadSummary summary;
  const MemoText parallel = MemoText::ParallelLoader::Load(
      penna::platform::memo_test::MemoryInputFile(std::string(raw)), 1LL << 40, "full", plan, &summary);
  if (!penna::platform::memo_test::StoreDifference(parallel, text).empty()) Fail("parallel load");
  if (summary.breaks.crlf != builder.Breaks().crlf || summary.breaks.lone_cr != builder.Breaks().lone_cr ||
      summary.breaks.lone_lf != builder.Breaks().lone_lf)
    Fail("parallel break count");
  if (summary.utf8 != builder.ValidUtf8()) Fail("parallel UTF-8 validity");
  // Two ranges of half the file each, long enough to be copied many bytes a step.
  const penna::platform::MemoLoadPlan halves{2, raw.size() / 2 + 1};
  if (!penna::platform::memo_test::StoreDifference(
           MemoText::ParallelLoader::Load(penna::platform::memo_test::MemoryInputFile(std::string(raw)), 1LL << 40,
                                          "full", halves),
           text)
           .empty())
    Fail("parallel load in halves");
  if (text.Length() != static_cast<Pos>(want.size())) Fail("length");
  if (text.Substr(0, text.Length()) != want) Fail("bytes");
  std::vector<Pos> starts;
  for (std::size_t i = 1; i < want.size(); ++i)
    if (want[i - 1] == '\r' && want[i] == '\n') starts.push_back(static_cast<Pos>(i + 1));
  if (text.StartCount() != static_cast<Pos>(starts.size())) Fail("line count");
  for (std::size_t k = 0; k < starts.size(); ++k)
    if (text.StartAt(static_cast<Pos>(k + 1)) != starts[k]) Fail("line start");
  // Written back in its style, in pieces cut elsewhere than the load's, a file of one style is
  // the same bytes again.
  std::string written;
  LineBreakWriter writer(breaks.Style(), [&](std::string_view piece) { written += piece; });
  for (std::size_t k = 0; k < want.size(); k += 5) writer.Put(std::string_view(want).substr(k, 5));
  writer.Finish();
  const int kinds = (breaks.crlf > 0) + (breaks.cr > 0) + (breaks.lf > 0);
  if (kinds <= 1 && written != raw) Fail("a file of one style written back");
  if (kinds > 1 && written != want) Fail("a mixed file written back with CR LF");
  for (Pos p = 0; p <= text.Length(); p += 1 + text.Length() / 7) {
    Pos below = 0;
    while (below < static_cast<Pos>(starts.size()) && starts[static_cast<std::size_t>(below)] <= p) ++below;
    if (text.StartsUpTo(p) != below) Fail("starts up to a position");
  }
  return 0;
}
