// The edit control's display lines as runs: its metrics' widths, the part of a line in a window.
#include "memo/view_layout.h"

#include <algorithm>

#include "memo/memo.h"

namespace penna::platform {

namespace {

// The edit control's measures: the byte widths, a UTF-8 text's character widths.
struct MetricsMeasure {
  const MemoMetrics& m;
  bool utf8;
  int Width(const WalkedChar& c) const { return utf8 ? m.CharWidth(c.code) : m.widths[c.code]; }
  std::int64_t TabEnd(std::int64_t x) const { return x + m.Advance('\t', x); }
};

}  // namespace

std::size_t LayOutPiece(std::string_view bytes, std::int64_t pos, bool more, const MemoMetrics& metrics,
                        const LayoutOptions& options, std::int64_t& x, LineLayout& out) {
  return LayOutPieceWith(bytes, pos, more, MetricsMeasure{metrics, options.utf8}, options, x, out);
}

void LayOutViewLine(const Memo& memo, std::int32_t line, std::int64_t left, std::int64_t width, LineLayout& out) {
  const MemoMetrics& m = memo.Metrics();
  const bool utf8 = memo.Utf8();
  const Memo::Pos start = memo.LineStart(line);
  const Memo::Pos end = memo.LineEnd(line);
  // Only the part of the line inside the window is read, from a character that starts left of
  // it: the one found at x starts at most half its width right of x.
  const std::int64_t reach = std::max<std::int64_t>(m.TabStop(), 4 * std::int64_t{m.MaxWidthPerByte()}) + 2;
  const std::int64_t from = left - reach;
  Memo::Pos p = from > 0 ? memo.PositionAtX(line, from) : start;
  std::int64_t x = from > 0 ? memo.XOfPosition(p) : 0;
  while (p > start && x > left) {
    p = utf8 ? memo.PrevCharStart(p) : p - 1;
    x = memo.XOfPosition(p);
  }
  out.Clear(p);
  LayoutOptions options;
  options.utf8 = utf8;
  options.sel_start = memo.SelStart();
  options.sel_end = options.sel_start + memo.SelLength();
  options.stop_x = left + width;
  int min_width = 1 << 30;
  for (int w : m.widths) min_width = std::min(min_width, std::max(1, w));
  const std::int64_t estimate = (width + 2 * m.TabStop()) / min_width + 2;
  // Read a piece at a time; a character whose marks may go on past a piece is read again at the
  // start of the next one, and a piece that holds not one whole character is read twice as long.
  std::int64_t piece = utf8 ? std::max<std::int64_t>(256, 4 * estimate) : estimate;
  while (p < end && x < options.stop_x) {
    const std::int64_t n = std::min<std::int64_t>(end - p, piece);
    const std::string bytes = memo.Store().Substr(p, n);
    const bool more = p + n < end;
    std::size_t taken = LayOutPiece(bytes, p, more, m, options, x, out);
    if (taken == 0 && more) {
      if (piece < (1 << 20)) {
        piece *= 2;
        continue;
      }
      // One character with more marks than a long piece holds: drawn with those it holds.
      taken = LayOutPiece(bytes, p, false, m, options, x, out);
    }
    if (taken == 0) break;
    p += static_cast<Memo::Pos>(taken);
  }
  FinishLayout(out);
}

}  // namespace penna::platform
