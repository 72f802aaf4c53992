// The printer channel's layout: a line broken after its last blank that fits the page width (by
// characters where none does: bytes of a Windows-1252 text, UTF-8 characters with their marks), its
// further rows behind its margin, tab stops, line heights and the page-full rule.
#include "ui/printer.h"

#include <algorithm>

#include "util/chars.h"

namespace penna::platform {

void PrinterTextChannel::Open() {
  PrintDevice* device = InstalledPrintDevice();
  if (!device) throw PrinterError("There is no printer to print on.");
  device->BeginJob();
  device_ = device;
  open_ = true;
  page_pending_ = false;
  page_ = 1;
  y_ = 0;
}

void PrinterTextChannel::SetFont(const Font& font) {
  if (open_) device_->SetFont(font);
}

void PrinterTextChannel::StartPendingPage() {
  if (!page_pending_) return;
  page_pending_ = false;
  device_->NewPage();
  ++page_;
  y_ = 0;
  if (OnPage) OnPage(page_);
  device_->PageStarted(page_);
}

PrinterTextChannel::Measured PrinterTextChannel::MeasureAt(std::string_view text, std::size_t i, bool utf8) const {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (!utf8 || c < 0x80) return {device_->CharWidth(c), 1, false};
  const DecodedChar d = DecodeUtf8(text.substr(i));
  const auto length = static_cast<std::size_t>(d.length);
  // A mark is drawn on the character before it and stays on its line.
  if (d.valid && IsZeroWidth(d.code)) return {0, length, true};
  return {device_->CodeWidth(d.code), length, false};
}

std::int64_t PrinterTextChannel::NextTabStop(std::int64_t x) const {
  const int tab = 8 * device_->AverageCharWidth();
  return tab > 0 ? (x / tab + 1) * tab : x;
}

std::size_t PrinterTextChannel::RowEnd(std::string_view text, std::size_t from, std::int64_t x, bool utf8) const {
  const std::int64_t width = device_->PageWidth();
  std::size_t blank_end = 0;  // after the last blank (with the marks on it) of the row; 0 for none
  bool placed = false;        // a character of the text is on the row: the next one may break it
  for (std::size_t i = from; i < text.size();) {
    if (text[i] == '\t') {
      x = NextTabStop(x);
      placed = true;
      blank_end = ++i;
      if (x > width) return i;
      continue;
    }
    const Measured m = MeasureAt(text, i, utf8);
    if (m.mark) {
      if (blank_end == i) blank_end = i + m.length;
      i += m.length;
      continue;
    }
    if (placed && x + m.width > width) return blank_end > from ? blank_end : i;
    x += m.width;
    placed = true;
    if (text[i] == ' ') blank_end = i + 1;
    i += m.length;
  }
  return text.size();
}

bool PrinterTextChannel::DrawRow(std::string_view text, std::size_t from, std::size_t end, std::int64_t x,
                                 Charset charset) {
  const bool utf8 = charset == Charset::Utf8;
  bool drawn = false;
  std::size_t run_start = from;  // the characters since the last draw
  std::int64_t run_x = x;
  auto flush = [&](std::size_t stop) {
    if (stop > run_start) {
      device_->DrawText(static_cast<int>(run_x), static_cast<int>(y_), text.substr(run_start, stop - run_start),
                        charset);
      drawn = true;
    }
  };
  for (std::size_t i = from; i < end;) {
    if (text[i] == '\t') {
      flush(i);
      x = NextTabStop(x);
      run_start = ++i;
      run_x = x;
      continue;
    }
    const Measured m = MeasureAt(text, i, utf8);
    x += m.width;
    i += m.length;
  }
  flush(end);
  return drawn;
}

void PrinterTextChannel::WriteLine(std::string_view text, Charset charset, std::size_t indent) {
  if (!open_) return;
  StartPendingPage();
  const bool utf8 = charset == Charset::Utf8;
  indent = std::min(indent, text.size());
  std::int64_t indent_x = 0;
  for (std::size_t i = 0; i < indent; ++i) indent_x += device_->CharWidth(static_cast<unsigned char>(text[i]));
  // The first row holds the margin itself; every further row starts behind as wide a one.
  std::size_t end = RowEnd(text, indent, indent_x, utf8);
  bool drawn = DrawRow(text, 0, end, 0, charset);
  while (end < text.size()) {
    EndLine(drawn);
    StartPendingPage();
    const std::size_t from = end;
    end = RowEnd(text, from, indent_x, utf8);
    drawn = DrawRow(text, from, end, indent_x, charset);
  }
  EndLine(drawn);
}

void PrinterTextChannel::EndLine(bool drawn) {
  const std::int64_t height = drawn ? device_->FontHeight() + 2 : device_->FontHeight();
  y_ += height;
  if (y_ > device_->PageHeight() - 2 * height) page_pending_ = true;
}

void PrinterTextChannel::NewPage() {
  if (open_) page_pending_ = true;
}

void PrinterTextChannel::Close() {
  if (!open_) return;
  open_ = false;
  PrintDevice* device = device_;
  device_ = nullptr;
  device->EndJob();
}

}  // namespace penna::platform
