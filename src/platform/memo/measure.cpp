// Measuring a display line: how x advances over its characters and which position lies at an x.
// Whole blocks inside a long line are measured once and kept, so a caret at the end of a line of
// hundreds of megabytes is placed as fast as on a short one.
#include <algorithm>
#include <cstring>

#include "platform/memo/text.h"

namespace penna::platform {

using Pos = MemoText::Pos;

namespace {

// Below this many bytes a line is measured a character at a time: that is quick enough.
constexpr MemoText::Pos kDirectBytes = 2 * MemoText::kMaxBlock;

}  // namespace

Pos MemoText::PastContinuations(Pos p, Pos to) const {
  if (!utf8_) return p;
  for (int k = 0; k < 3 && p < to && IsUtf8Continuation(static_cast<unsigned char>(At(p))); ++k) ++p;
  return p;
}

std::int64_t MemoText::AdvanceDirect(Pos from, Pos to, std::int64_t x) const {
  if (to <= from) return x;
  bool high = false;
  if (utf8_) {
    ForEachSpan(from, to - from, [&high](const char* d, std::size_t k) {
      high = HasHighByte(d, k);
      return !high;
    });
  }
  if (high) {
    ForEachChar(from, to - from, true, [&](Pos, char32_t code, int) {
      x += metrics_.CharAdvance(code, x);
      return true;
    });
    return x;
  }
  const int uniform = uniform_width_;
  ForEachSpan(from, to - from, [&](const char* d, std::size_t n) {
    const char* end = d + n;
    while (d < end) {
      const char* tab = static_cast<const char*>(std::memchr(d, '\t', static_cast<std::size_t>(end - d)));
      const char* stop = tab ? tab : end;
      if (uniform) {
        x += static_cast<std::int64_t>(stop - d) * uniform;
      } else {
        for (const char* q = d; q < stop; ++q) x += metrics_.widths[static_cast<unsigned char>(*q)];
      }
      d = stop;
      if (tab) {
        x += metrics_.Advance('\t', x);
        ++d;
      }
    }
    return true;
  });
  return x;
}

Pos MemoText::PositionDirect(Pos line_start, Pos from, Pos to, std::int64_t x, std::int64_t target,
                             std::int64_t* end_x) const {
  std::int64_t w = x;
  Pos result = -1;
  bool high = false;
  if (utf8_) {
    ForEachSpan(from, to - from, [&high](const char* d, std::size_t k) {
      high = HasHighByte(d, k);
      return !high;
    });
  }
  if (high) {
    // The caret goes before the character whose left half holds target; a mark drawn on the
    // character before it is no place of its own.
    ForEachChar(from, to - from, true, [&](Pos at, char32_t code, int) {
      const int advance = metrics_.CharAdvance(code, w);
      if (advance == 0 && IsZeroWidth(code) && at > line_start) return true;
      // A mark at the start of a line stands alone: a click at the left edge goes before it.
      if (target < w + advance / 2 + advance % 2 || (advance == 0 && target <= w)) {
        result = at;
        return false;
      }
      w += advance;
      return true;
    });
    if (result < 0) *end_x = w;
    return result;
  }
  const int uniform = uniform_width_;
  Pos at = from;
  ForEachSpan(from, to - from, [&](const char* d, std::size_t n) {
    std::size_t k = 0;
    while (k < n) {
      if (uniform && d[k] != '\t') {
        const void* tab = std::memchr(d + k, '\t', n - k);
        const std::size_t stop = tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - d) : n;
        const std::int64_t half = uniform / 2 + uniform % 2;
        if (target < w + half) {
          result = at + static_cast<Pos>(k);
          return false;
        }
        const std::int64_t skip = (target - w - half) / uniform + 1;  // characters wholly left of target
        if (skip < static_cast<std::int64_t>(stop - k)) {
          result = at + static_cast<Pos>(k + static_cast<std::size_t>(skip));
          return false;
        }
        w += static_cast<std::int64_t>(stop - k) * uniform;
        k = stop;
        continue;
      }
      const int advance = metrics_.Advance(static_cast<unsigned char>(d[k]), w);
      if (target < w + advance / 2 + advance % 2) {
        result = at + static_cast<Pos>(k);
        return false;
      }
      w += advance;
      ++k;
    }
    at += static_cast<Pos>(n);
    return true;
  });
  if (result < 0) *end_x = w;
  return result;
}

MemoBlock::Span MemoText::SpanOf(Pos from, Pos to) const {
  // Bytes that end a character begun before from were measured with it.
  from = PastContinuations(from, to);
  Pos tab = -1;
  Pos at = from;
  ForEachSpan(from, to - from, [&](const char* d, std::size_t n) {
    if (const void* t = std::memchr(d, '\t', n)) {
      tab = at + static_cast<Pos>(static_cast<const char*>(t) - d);
      return false;
    }
    at += static_cast<Pos>(n);
    return true;
  });
  if (tab < 0) return {false, AdvanceDirect(from, to, 0), 0};
  // Tab stops repeat, so what follows the first tab is measured from a stop at 0.
  return {true, AdvanceDirect(from, tab, 0), AdvanceDirect(tab + 1, to, 0)};
}

std::int64_t MemoText::After(const MemoBlock::Span& s, std::int64_t x) const {
  if (!s.tab) return x + s.before;
  const std::int64_t stop = metrics_.TabStop();
  return ((x + s.before) / stop + 1) * stop + s.after;
}

MemoBlock::Span MemoText::Then(const MemoBlock::Span& a, const MemoBlock::Span& b) const {
  if (!b.tab) return {a.tab, a.before + (a.tab ? 0 : b.before), a.after + (a.tab ? b.before : 0)};
  if (!a.tab) return {true, a.before + b.before, b.after};
  // a ends on a stop plus a.after; b's first tab goes to the stop after that plus b.before.
  const std::int64_t stop = metrics_.TabStop();
  return {true, a.before, ((a.after + b.before) / stop + 1) * stop + b.after};
}

const MemoBlock::Width& MemoText::BlockWidth(std::size_t b, Pos block_start) const {
  MemoBlock::Width& w = blocks_[b].width;
  if (w.generation == measure_generation_) return w;
  const Pos size = blocks_[b].Size();
  w.pieces.clear();
  w.whole = {};
  for (Pos off = 0; off < size; off += MemoBlock::kWidthPiece) {
    w.pieces.push_back(SpanOf(block_start + off, block_start + std::min<Pos>(size, off + MemoBlock::kWidthPiece)));
    w.whole = Then(w.whole, w.pieces.back());
  }
  w.generation = measure_generation_;
  return w;
}

std::int64_t MemoText::Advance(Pos from, Pos to, std::int64_t x) const {
  if (to - from < kDirectBytes) return AdvanceDirect(from, to, x);
  constexpr Pos kPiece = MemoBlock::kWidthPiece;
  const Locate first = FindBlock(from);
  std::size_t b = first.block;
  Pos block_start = first.start;
  Pos p = from;
  // Whole blocks and whole pieces of them by their kept spans; only the ends one by one.
  while (p < to && b < blocks_.size()) {
    const Pos block_end = block_start + blocks_[b].Size();
    if (p >= block_end) {
      block_start = block_end;
      ++b;
      continue;
    }
    const Pos off = p - block_start;
    if (off == 0 && block_end <= to) {
      x = After(BlockWidth(b, block_start).whole, x);
      p = block_end;
      continue;
    }
    const Pos piece_end = std::min(block_start + (off / kPiece + 1) * kPiece, block_end);
    if (piece_end > to) break;
    x = off % kPiece == 0 ? After(BlockWidth(b, block_start).pieces[static_cast<std::size_t>(off / kPiece)], x)
                          : AdvanceDirect(p, piece_end, x);
    p = piece_end;
  }
  return AdvanceDirect(PastContinuations(p, to), to, x);
}

Pos MemoText::PositionAt(Pos line_start, Pos from, Pos to, std::int64_t x, std::int64_t target) const {
  std::int64_t end_x = 0;
  if (to - from < kDirectBytes) {
    const Pos found = PositionDirect(line_start, from, to, x, target, &end_x);
    return found >= 0 ? found : to;
  }
  constexpr Pos kPiece = MemoBlock::kWidthPiece;
  const Locate first = FindBlock(from);
  std::size_t b = first.block;
  Pos block_start = first.start;
  Pos p = from;
  // A block or piece that ends at or before target holds no character whose left half does.
  while (p < to && b < blocks_.size()) {
    const Pos block_end = block_start + blocks_[b].Size();
    if (p >= block_end) {
      block_start = block_end;
      ++b;
      continue;
    }
    const Pos off = p - block_start;
    if (off == 0 && block_end <= to) {
      const std::int64_t after = After(BlockWidth(b, block_start).whole, x);
      if (after <= target) {
        x = after;
        p = block_end;
        continue;
      }
    }
    const Pos piece_end = std::min(block_start + (off / kPiece + 1) * kPiece, block_end);
    if (piece_end > to) break;
    if (off % kPiece == 0) {
      const std::int64_t after = After(BlockWidth(b, block_start).pieces[static_cast<std::size_t>(off / kPiece)], x);
      if (after <= target) {
        x = after;
        p = piece_end;
        continue;
      }
    }
    const Pos found = PositionDirect(line_start, PastContinuations(p, piece_end), piece_end, x, target, &end_x);
    if (found >= 0) return found;
    x = end_x;
    p = piece_end;
  }
  const Pos found = PositionDirect(line_start, PastContinuations(p, to), to, x, target, &end_x);
  return found >= 0 ? found : to;
}

}  // namespace penna::platform
