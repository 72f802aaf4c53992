// A line laid out for drawing: text runs with their x, symbols for control bytes, tab gaps and the
// selection's spans, from a font's widths alone, so the screen and the printer draw the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/char_walk.h"

namespace penna::platform {

enum class RunKind : std::uint8_t {
  Text,    // characters drawn from the font (blanks among them)
  Symbol,  // one control byte, undefined byte or C1 control, drawn as a symbol
  Tab,     // the gap to the next tab stop
};

// One character of a laid-out line, at the x the engine measures it at.
struct LaidChar {
  std::int64_t x = 0;     // left edge, from the display line's left
  std::int32_t width = 0;
  std::uint32_t offset = 0;  // of its first byte in LineLayout::bytes
  std::uint32_t length = 1;  // bytes of the character itself
  std::uint32_t marks = 0;   // bytes of the zero-width marks drawn on it
  char32_t code = 0;         // as WalkedChar gives it
  bool valid = true;
};

// A stretch of characters of one kind and one selection state; a symbol or a tab is a run alone.
struct LayoutRun {
  RunKind kind = RunKind::Text;
  bool selected = false;
  std::int64_t x = 0;
  std::int64_t width = 0;
  std::uint32_t first = 0;  // its characters are chars[first, first + count)
  std::uint32_t count = 0;
};

// A selected stretch of the line, to fill behind the text.
struct LayoutSpan {
  std::int64_t x = 0;
  std::int64_t width = 0;
  bool operator==(const LayoutSpan&) const = default;
};

struct LineLayout {
  std::int64_t start = 0;  // text position of bytes[0]
  std::string bytes;       // the characters laid out, from the first one's start
  std::vector<LaidChar> chars;
  std::vector<LayoutRun> runs;
  std::vector<LayoutSpan> selection;
  void Clear(std::int64_t at) {
    start = at;
    bytes.clear();
    chars.clear();
    runs.clear();
    selection.clear();
  }
  std::string_view Bytes(const LaidChar& c, bool with_marks) const {
    return std::string_view(bytes).substr(c.offset, with_marks ? c.length + c.marks : c.length);
  }
};

// What a layout draws as a symbol: a control byte but tab, DEL, a byte Windows-1252 leaves
// undefined, or (in a UTF-8 text) a C1 control.
bool IsSymbolChar(const WalkedChar& c, bool utf8);

struct LayoutOptions {
  bool utf8 = false;
  bool symbols = true;  // control bytes as symbols; a printer draws them as the font does
  // The selection [sel_start, sel_end) in text positions.
  std::int64_t sel_start = 0;
  std::int64_t sel_end = 0;
  // Characters that start at or right of this x are left out.
  std::int64_t stop_x = INT64_MAX;
};

// Lays out with any measure: int Width(const WalkedChar&) of a character but tab, and
// std::int64_t TabEnd(std::int64_t x), where a tab that starts at x ends.
template <class Measure>
std::size_t LayOutPieceWith(std::string_view bytes, std::int64_t pos, bool more, const Measure& measure,
                            const LayoutOptions& options, std::int64_t& x, LineLayout& out) {
  CharWalk walk(bytes, options.utf8, more);
  const auto base = static_cast<std::uint32_t>(out.bytes.size());
  WalkedChar c;
  while (x < options.stop_x && walk.Next(c)) {
    const std::int64_t at = pos + static_cast<std::int64_t>(c.offset);
    const bool selected = at >= options.sel_start && at < options.sel_end;
    const RunKind kind = c.code == '\t'                                   ? RunKind::Tab
                         : options.symbols && IsSymbolChar(c, options.utf8) ? RunKind::Symbol
                                                                             : RunKind::Text;
    const std::int64_t width = kind == RunKind::Tab ? measure.TabEnd(x) - x : measure.Width(c);
    const auto index = static_cast<std::uint32_t>(out.chars.size());
    out.chars.push_back(LaidChar{x, static_cast<std::int32_t>(width), base + static_cast<std::uint32_t>(c.offset),
                                 c.length, c.marks, c.code, c.valid});
    LayoutRun* last = out.runs.empty() ? nullptr : &out.runs.back();
    if (kind == RunKind::Text && last && last->kind == RunKind::Text && last->selected == selected) {
      ++last->count;
      last->width += width;
    } else {
      out.runs.push_back(LayoutRun{kind, selected, x, width, index, 1});
    }
    x += width;
  }
  out.bytes.append(bytes.substr(0, walk.Offset()));
  return walk.Offset();
}

// Ends a layout: the selected runs become spans.
void FinishLayout(LineLayout& out);

}  // namespace penna::platform
