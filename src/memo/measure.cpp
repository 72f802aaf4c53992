// Measuring a display line: how x advances over its characters and which position lies at an x.
// Whole blocks inside a long line are measured once and kept, so a caret at the end of a line of
// hundreds of megabytes is placed as fast as on a short one.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "memo/text.h"

namespace penna::platform {

using Pos = MemoText::Pos;

namespace {

// Below this many bytes a line is measured a character at a time: that is quick enough.
constexpr MemoText::Pos kDirectBytes = 2 * MemoText::kMaxBlock;
// True when [from, to) of the text holds a byte of a multi-byte character.
bool HasHighBytes(const MemoText& text, MemoText::Pos from, MemoText::Pos to) {
  bool high = false;
  text.ForEachSpan(from, to - from, [&high](const char* d, std::size_t k) {
    high = HasHighByte(d, k);
    return !high;
  });
  return high;
}

// Bytes looked at together to choose between counting bytes and walking characters.
constexpr MemoText::Pos kWindowBytes = 4096;

// The widths of the bytes of [d, end), none a tab, in four sums at once.
std::int64_t SumWidths(const MemoMetrics& m, const char* d, const char* end) {
  std::int64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(d);
  const auto* e = reinterpret_cast<const unsigned char*>(end);
  for (; e - b >= 4; b += 4) {
    s0 += m.widths[b[0]];
    s1 += m.widths[b[1]];
    s2 += m.widths[b[2]];
    s3 += m.widths[b[3]];
  }
  for (; b < e; ++b) s0 += m.widths[*b];
  return s0 + s1 + s2 + s3;
}

}  // namespace

bool MemoText::WalksCharacters(Pos from, Pos to) const {
  // The byte after the window too: marks there belong to its last character.
  return utf8_ && HasHighBytes(*this, from, std::min(to + 1, length_));
}

Pos MemoText::CharStartFrom(Pos p, Pos to) const {
  if (!utf8_) return p;
  unsigned char b = 0;
  for (int k = 0; p < to; ++k, ++p) {
    b = static_cast<unsigned char>(At(p));
    if (k == 3 || !IsUtf8Continuation(b)) break;
  }
  // Marks at p are drawn on the character before: the walk takes them with it.
  if (p < to && b >= 0x80) {
    ForEachCharWithMarks(p, 1, true, [&](Pos at, const WalkedChar& c) {
      if (IsZeroWidth(c.code)) p = at + static_cast<Pos>(c.Bytes());
      return false;
    });
  }
  return std::min(p, to);
}

std::int64_t MemoText::AdvanceDirect(Pos from, Pos to, std::int64_t x) const {
  // A window at a time, each read as bytes or as characters as it needs, so that one character
  // far away costs nothing here.
  for (Pos a = from; a < to;) x = AdvanceWindow(a, std::min(to, a + kWindowBytes), x, &a);
  return x;
}

std::int64_t MemoText::AdvanceWindow(Pos from, Pos to, std::int64_t x, Pos* next) const {
  *next = to;
  if (to <= from) return x;
  if (WalksCharacters(from, to)) {
    ForEachCharWithMarks(from, to - from, true, [&](Pos at, const WalkedChar& c) {
      x += metrics_.CharAdvance(c.code, x);
      *next = at + static_cast<Pos>(c.Bytes());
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
        x += SumWidths(metrics_, d, stop);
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

Pos MemoText::PositionDirect(Pos from, Pos to, std::int64_t x, std::int64_t target,
                             std::int64_t* end_x) const {
  for (Pos a = from; a < to;) {
    const Pos found = PositionWindow(a, std::min(to, a + kWindowBytes), x, target, &x, &a);
    if (found >= 0) return found;
  }
  *end_x = x;
  return -1;
}

Pos MemoText::PositionWindow(Pos from, Pos to, std::int64_t x, std::int64_t target, std::int64_t* end_x,
                             Pos* next) const {
  std::int64_t w = x;
  Pos result = -1;
  *next = to;
  if (WalksCharacters(from, to)) {
    // The caret goes before the character whose left half holds target; the marks drawn on a
    // character are no place of their own (a mark at the start of a line stands alone: a click
    // at the left edge goes before it).
    ForEachCharWithMarks(from, to - from, true, [&](Pos at, const WalkedChar& c) {
      const int advance = metrics_.CharAdvance(c.code, w);
      if (target < w + advance / 2 + advance % 2 || (advance == 0 && target <= w)) {
        result = at;
        return false;
      }
      w += advance;
      *next = at + static_cast<Pos>(c.Bytes());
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
      if (!uniform && d[k] != '\t') {
        // Up to the next tab: sixteen bytes that all end at or left of target are passed at once.
        const void* tab = std::memchr(d + k, '\t', n - k);
        const std::size_t stop = tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - d) : n;
        while (k + 16 <= stop) {
          const std::int64_t sixteen = SumWidths(metrics_, d + k, d + k + 16);
          if (w + sixteen > target) break;
          w += sixteen;
          k += 16;
        }
        for (; k < stop; ++k) {
          const int advance = metrics_.widths[static_cast<unsigned char>(d[k])];
          if (target < w + advance / 2 + advance % 2) {
            result = at + static_cast<Pos>(k);
            return false;
          }
          w += advance;
        }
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
  from = CharStartFrom(from, to);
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

const MemoBlock::Width& MemoText::BlockWidth(std::size_t b, Pos block_start) const {
  MemoBlock::Width& w = blocks_[b].width;
  const Pos size = blocks_[b].Size();
  const auto count = static_cast<std::size_t>((size + MemoBlock::kWidthPiece - 1) / MemoBlock::kWidthPiece);
  if (w.generation != measure_generation_) w.valid = 0;
  if (w.generation == measure_generation_ && w.valid == count) return w;
  // Only the pieces from the first edited one on are measured again.
  w.pieces.resize(std::min(w.valid, count));
  for (Pos off = static_cast<Pos>(w.pieces.size()) * MemoBlock::kWidthPiece; off < size; off += MemoBlock::kWidthPiece)
    w.pieces.push_back(SpanOf(block_start + off, block_start + std::min<Pos>(size, off + MemoBlock::kWidthPiece)));
  w.generation = measure_generation_;
  w.valid = count;
  return w;
}

const std::vector<MemoText::LineMark>& MemoText::MarksUpTo(Pos line_start, Pos limit, std::int64_t x_limit) const {
  constexpr Pos kPiece = MemoBlock::kWidthPiece;
  LineMarks* found = nullptr;
  for (LineMarks& candidate : line_marks_)
    if (candidate.line_start == line_start) found = &candidate;
  if (!found) {
    found = &line_marks_[next_line_marks_];
    next_line_marks_ = (next_line_marks_ + 1) % line_marks_.size();
    *found = {};
    found->line_start = line_start;
  }
  LineMarks& lm = *found;
  if (lm.generation != measure_generation_) {
    lm.marks.clear();
    lm.generation = measure_generation_;
  }
  std::vector<LineMark>& marks = lm.marks;
  if (marks.empty()) {
    // The first piece start after the line's start.
    const Locate at = FindBlock(line_start);
    const Pos block_end = at.start + blocks_[at.block].Size();
    const Pos next = at.start + ((line_start - at.start) / kPiece + 1) * kPiece;
    const LineMark first = next < block_end ? LineMark{next, 0, at.block, at.start}
                                            : LineMark{block_end, 0, at.block + 1, block_end};
    if (first.pos > limit || first.block >= blocks_.size()) return marks;
    marks.push_back(first);
    marks.back().x = AdvanceDirect(line_start, first.pos, 0);
  }
  while (marks.back().x <= x_limit) {
    const LineMark& m = marks.back();
    const Pos block_end = m.block_start + blocks_[m.block].Size();
    const Pos off = m.pos - m.block_start;
    const Pos piece_end = std::min(m.block_start + (off / kPiece + 1) * kPiece, block_end);
    if (piece_end > limit) break;
    const MemoBlock::Span& span = BlockWidth(m.block, m.block_start).pieces[static_cast<std::size_t>(off / kPiece)];
    LineMark next{piece_end, After(span, m.x), m.block, m.block_start};
    if (piece_end == block_end) {
      next.block = m.block + 1;
      next.block_start = block_end;
      if (next.block >= blocks_.size()) break;
    }
    marks.push_back(next);
  }
  return marks;
}

std::int64_t MemoText::LineX(Pos line_start, Pos p) const {
  if (p - line_start < kDirectBytes) return AdvanceDirect(line_start, p, 0);
  if (last_x_.stamp == change_stamp_ && last_x_.line_start == line_start && last_x_.p == p) return last_x_.x;
  const std::vector<LineMark>& marks = MarksUpTo(line_start, p, std::numeric_limits<std::int64_t>::max());
  // The last piece start at or before p: only the rest is measured.
  const auto after = std::upper_bound(marks.begin(), marks.end(), p, [](Pos q, const LineMark& m) { return q < m.pos; });
  const std::int64_t x = after == marks.begin()
                             ? AdvanceDirect(line_start, p, 0)
                             : AdvanceDirect(CharStartFrom(std::prev(after)->pos, p), p, std::prev(after)->x);
  last_x_ = {line_start, p, x, change_stamp_};
  return x;
}

Pos MemoText::LinePositionAt(Pos line_start, Pos end, std::int64_t x) const {
  std::int64_t end_x = 0;
  if (end - line_start < kDirectBytes) {
    const Pos found = PositionDirect(line_start, end, 0, x, &end_x);
    return found >= 0 ? found : end;
  }
  const std::vector<LineMark>& marks = MarksUpTo(line_start, end, x);
  // The last piece start at or left of x: no character before it has its left half at x.
  const auto after = std::upper_bound(marks.begin(), marks.end(), x, [](std::int64_t v, const LineMark& m) { return v < m.x; });
  Pos from = line_start;
  std::int64_t from_x = 0;
  if (after != marks.begin()) {
    from = CharStartFrom(std::prev(after)->pos, end);
    from_x = std::prev(after)->x;
  }
  const Pos found = PositionDirect(from, end, from_x, x, &end_x);
  return found >= 0 ? found : end;
}

}  // namespace penna::platform
