// The recording print device of the headless back end.
#include "ui/headless/recording_printer.h"

#include <algorithm>
#include <map>

#include "util/char_walk.h"

namespace penna::platform {

// The refusal is checked before anything is recorded, so a refused job leaves jobs_ as it was. An
// accepted job gets its first page at once, which lets DrawText use pages.back() without a check
// and leaves NewPage to add the later pages.
void RecordingPrintDevice::BeginJob() {
  if (!refuse_message.empty()) throw PrinterError(refuse_message);
  jobs_.push_back(Job{});
  jobs_.back().pages.emplace_back();
}

void RecordingPrintDevice::EndJob() {
  if (!jobs_.empty()) jobs_.back().ended = true;
  if (!end_failure.empty()) throw PrinterError(end_failure);
}

void RecordingPrintDevice::NewPage() {
  if (!jobs_.empty()) jobs_.back().pages.emplace_back();
}

void RecordingPrintDevice::SetFont(const Font& font) {
  if (!jobs_.empty()) jobs_.back().font = font;
}

int RecordingPrintDevice::CodeWidth(char32_t code) const { return CellsOf(code) * char_width; }

void RecordingPrintDevice::DrawText(int x, int y, std::string_view text, Charset charset) {
  if (!jobs_.empty()) jobs_.back().pages.back().push_back(Drawn{x, y, std::string(text), charset});
}

namespace {

// The cells a drawn piece fills: one byte each, or a UTF-8 character each with its marks in the
// same cell and an empty cell after a wide one.
std::vector<std::string> CellsOfPiece(const RecordingPrintDevice::Drawn& d) {
  std::vector<std::string> cells;
  CharWalk walk(d.text, d.charset == Charset::Utf8);
  WalkedChar c;
  while (walk.Next(c)) {
    const std::string bytes = d.text.substr(c.offset, c.Bytes());
    const int n = c.Cells();
    // A mark with no cell before it falls through and gets a cell of its own, so its bytes are
    // kept.
    if (n == 0 && !cells.empty()) {
      // On the character before it: the last cell that holds one.
      std::size_t k = cells.size() - 1;
      while (k > 0 && cells[k].empty()) --k;
      // After a wide character the cells are {"W", ""}: k steps back from 1 to 0, so the mark
      // joins the character and not its empty half.
      cells[k] += bytes;
      continue;
    }
    cells.push_back(bytes);
    if (n == 2) cells.emplace_back();
  }
  return cells;
}

}  // namespace

std::vector<std::string> RecordingPrintDevice::PageLines(std::size_t page) const {
  // Keyed by y, so the lines come out top to bottom whatever the order of drawing.
  std::map<int, std::vector<std::string>> lines;
  if (jobs_.empty() || page >= jobs_.back().pages.size()) return {};
  for (const Drawn& d : jobs_.back().pages[page]) {
    std::vector<std::string>& line = lines[d.y];
    // Whole-number division: with char_width 10, x = 25 falls in column 2. char_width must not be
    // zero nor x negative.
    const std::size_t column = static_cast<std::size_t>(d.x / char_width);
    const std::vector<std::string> cells = CellsOfPiece(d);
    // Only the gap before the piece is filled with spaces. With 2 cells in the line and "ab" at
    // column 5, cells 2 to 4 become spaces and 5 and 6 take the letters; a later piece over the
    // same cells replaces them.
    if (line.size() < column) line.resize(column, " ");
    if (line.size() < column + cells.size()) line.resize(column + cells.size());
    std::copy(cells.begin(), cells.end(), line.begin() + static_cast<std::ptrdiff_t>(column));
  }
  std::vector<std::string> out;
  for (auto& [y, cells] : lines) {
    std::string text;
    for (const std::string& cell : cells) text += cell;
    out.push_back(std::move(text));
  }
  return out;
}

std::vector<int> RecordingPrintDevice::PageTops(std::size_t page) const {
  std::vector<int> tops;
  if (jobs_.empty() || page >= jobs_.back().pages.size()) return tops;
  // Compares with the last top only, in drawing order: pieces at 0, 0, 20 give {0, 20}, and a y
  // that comes back later is listed again.
  for (const Drawn& d : jobs_.back().pages[page])
    if (tops.empty() || tops.back() != d.y) tops.push_back(d.y);
  return tops;
}

}  // namespace penna::platform
