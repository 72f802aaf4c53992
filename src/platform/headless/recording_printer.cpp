// The recording print device of the headless back end.
#include "platform/headless/recording_printer.h"

#include <map>

namespace penna::platform {

// Keeps print calls in memory as jobs made of pages, so that the output can be read back. BeginJob
// either throws, adding nothing, or opens a job with its first page in place, which is why
// DrawText can use the last page unchecked. Until a job exists the other calls do nothing, and
// both readers look at the latest job only.
void RecordingPrintDevice::BeginJob() {
  if (!refuse_message.empty()) throw PrinterError(refuse_message);
  jobs_.push_back(Job{});
  jobs_.back().pages.emplace_back();
}

void RecordingPrintDevice::EndJob() {
  if (!jobs_.empty()) jobs_.back().ended = true;
}

void RecordingPrintDevice::NewPage() {
  if (!jobs_.empty()) jobs_.back().pages.emplace_back();
}

void RecordingPrintDevice::SetFont(const Font& font) {
  if (!jobs_.empty()) jobs_.back().font = font;
}

void RecordingPrintDevice::DrawText(int x, int y, std::string_view text) {
  if (!jobs_.empty()) jobs_.back().pages.back().push_back(Drawn{x, y, std::string(text)});
}

std::vector<std::string> RecordingPrintDevice::PageLines(std::size_t page) const {
  std::map<int, std::string> lines;
  if (jobs_.empty() || page >= jobs_.back().pages.size()) return {};
  for (const Drawn& d : jobs_.back().pages[page]) {
    std::string& line = lines[d.y];
    // With a char_width of 10, an x of 35 lands in column 3.
    const std::size_t column = static_cast<std::size_t>(d.x / char_width);
    // replace throws when column lies past the end, so the line is padded first.
    if (line.size() < column) line.resize(column, ' ');
    line.replace(column, d.text.size(), d.text);
  }
  std::vector<std::string> out;
  for (auto& [y, text] : lines) out.push_back(text);
  return out;
}

std::vector<int> RecordingPrintDevice::PageTops(std::size_t page) const {
  // Drawing order, with only neighbouring repeats dropped: 10, 10, 20, 10 gives 10, 20, 10.
  std::vector<int> tops;
  if (jobs_.empty() || page >= jobs_.back().pages.size()) return tops;
  for (const Drawn& d : jobs_.back().pages[page])
    if (tops.empty() || tops.back() != d.y) tops.push_back(d.y);
  return tops;
}

}  // namespace penna::platform
