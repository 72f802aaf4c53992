// The edit control's display lines laid out as runs with its metrics: what a view draws.
#pragma once

#include <cstdint>
#include <string_view>

#include "memo/metrics.h"
#include "ui/line_layout.h"

namespace penna::platform {

class Memo;

// Appends to out the characters of bytes (text position pos, starting at x; more: the text goes on
// past them, so a character that may be cut is left for the next piece). Gives the bytes taken and
// moves x past them. Widths are the metrics', tab stops every eight average widths.
std::size_t LayOutPiece(std::string_view bytes, std::int64_t pos, bool more, const MemoMetrics& metrics,
                        const LayoutOptions& options, std::int64_t& x, LineLayout& out);

// Lays out what of display line `line` of memo is inside [left, left + width) of its x: from a
// character that starts at or left of left, to the first one that starts at or past the right edge.
void LayOutViewLine(const Memo& memo, std::int32_t line, std::int64_t left, std::int64_t width, LineLayout& out);

}  // namespace penna::platform
