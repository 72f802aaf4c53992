// The edit control's hit tests: the x of a position on its display line and the position at a point.
#include <algorithm>
#include <cstring>

#include "platform/memo.h"

namespace penna::platform {

namespace {

// True when [start, start + n) of the text holds a byte of a multi-byte UTF-8 character.
bool HasHighBytes(const MemoText& text, MemoText::Pos start, MemoText::Pos n) {
  bool high = false;
  text.ForEachSpan(start, n, [&high](const char* d, std::size_t k) {
    high = HasHighByte(d, k);
    return !high;
  });
  return high;
}

}  // namespace

std::int64_t Memo::XOfPosition(Pos p) const {
  p = std::clamp(p, 0, TextLength());
  const Pos start = LineStart(LineOfPos(p));
  std::int64_t x = 0;
  if (utf8_ && HasHighBytes(text_, start, p - start)) {
    text_.ForEachChar(start, p - start, true, [&](MemoText::Pos, char32_t code, int) {
      x += metrics_.CharAdvance(code, x);
      return true;
    });
    return x;
  }
  const int uniform = uniform_width_;
  text_.ForEachSpan(start, p - start, [&](const char* d, std::size_t n) {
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

Memo::Pos Memo::PositionAtX(Pos i, std::int64_t x) const {
  const Pos start = LineStart(i);
  if (start < 0) return TextLength();
  const Pos end = CaretEnd(i);
  std::int64_t w = 0;
  Pos result = end;
  if (utf8_ && HasHighBytes(text_, start, end - start)) {
    // The caret goes before the character whose left half holds x; a mark drawn on the character
    // before it is no place of its own.
    text_.ForEachChar(start, end - start, true, [&](MemoText::Pos at, char32_t code, int) {
      const int advance = metrics_.CharAdvance(code, w);
      if (advance == 0 && IsZeroWidth(code) && at > start) return true;
      // A mark at the start of a line stands alone: a click at the left edge goes before it.
      if (x < w + advance / 2 + advance % 2 || (advance == 0 && x <= w)) {
        result = static_cast<Pos>(at);
        return false;
      }
      w += advance;
      return true;
    });
    return result;
  }
  const int uniform = uniform_width_;
  Pos at = start;
  // The caret goes before the character whose left half holds x.
  text_.ForEachSpan(start, end - start, [&](const char* d, std::size_t n) {
    std::size_t k = 0;
    while (k < n) {
      if (uniform && d[k] != '\t') {
        const void* tab = std::memchr(d + k, '\t', n - k);
        const std::size_t stop = tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - d) : n;
        const std::int64_t half = uniform / 2 + uniform % 2;
        if (x < w + half) {
          result = at + static_cast<Pos>(k);
          return false;
        }
        const std::int64_t skip = (x - w - half) / uniform + 1;  // characters wholly left of x
        if (skip < static_cast<std::int64_t>(stop - k)) {
          result = at + static_cast<Pos>(k + static_cast<std::size_t>(skip));
          return false;
        }
        w += static_cast<std::int64_t>(stop - k) * uniform;
        k = stop;
        continue;
      }
      const int advance = metrics_.Advance(static_cast<unsigned char>(d[k]), w);
      if (x < w + advance / 2 + advance % 2) {
        result = at + static_cast<Pos>(k);
        return false;
      }
      w += advance;
      ++k;
    }
    at += static_cast<Pos>(n);
    return true;
  });
  return result;
}

Memo::Pos Memo::PositionFromPoint(std::int64_t x, std::int64_t y) const {
  const int height = metrics_.line_height > 0 ? metrics_.line_height : 1;
  const std::int64_t line = std::clamp<std::int64_t>(y < 0 ? 0 : y / height, 0, ViewLineCount() - 1);
  return PositionAtX(static_cast<Pos>(line), x);
}

MemoPoint Memo::PointFromPosition(Pos p) const {
  return {XOfPosition(p), std::int64_t{LineOfPos(p)} * metrics_.line_height};
}

std::int64_t Memo::ContentWidth() const {
  int widest = 1;
  for (int w : metrics_.widths) widest = std::max(widest, w);
  return text_.MaxLineLength() * std::max(metrics_.average_width, (widest + metrics_.average_width) / 2);
}

}  // namespace penna::platform
