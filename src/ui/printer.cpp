// The printer channel's layout: a line broken after its last blank that fits the page width (by
// characters where none does: bytes of a Windows-1252 text, UTF-8 characters with their marks), its
// further rows behind its margin, line heights and the page-full rule; each row drawn as the runs
// the line layout gives, between tab stops every eight average widths.
#include "ui/printer.h"

#include <algorithm>

#include "ui/line_layout.h"
#include "util/char_walk.h"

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

int PrinterTextChannel::Width(const WalkedChar& c, bool utf8) const {
  if (!utf8 || c.code < 0x80) return device_->CharWidth(static_cast<unsigned char>(c.code));
  return device_->CodeWidth(c.valid ? c.code : kReplacementChar);
}

std::int64_t PrinterTextChannel::TabEnd(std::int64_t x) const {
  const int tab = 8 * device_->AverageCharWidth();
  return tab > 0 ? (x / tab + 1) * tab : x;
}

std::size_t PrinterTextChannel::RowEnd(std::string_view text, std::size_t from, std::int64_t x, bool utf8) const {
  const std::int64_t width = device_->PageWidth();
  std::size_t blank_end = 0;  // after the last blank (with the marks on it) of the row; 0 for none
  bool placed = false;        // a character of the text is on the row: the next one may break it
  CharWalk walk(text.substr(from), utf8);
  WalkedChar c;
  while (walk.Next(c)) {
    const std::size_t i = from + c.offset;
    if (c.code == '\t') {
      x = TabEnd(x);
      placed = true;
      blank_end = i + c.Bytes();
      if (x > width) return blank_end;
      continue;
    }
    const int w = Width(c, utf8);
    if (placed && x + w > width) return blank_end > from ? blank_end : i;
    x += w;
    placed = true;
    if (c.code == ' ') blank_end = i + c.Bytes();
  }
  return text.size();
}

bool PrinterTextChannel::DrawRow(std::string_view text, std::size_t from, std::size_t end, std::int64_t x,
                                 Charset charset) {
  // The row as runs between its tabs, each drawn where the device's widths put it.
  LayoutOptions options;
  options.utf8 = charset == Charset::Utf8;
  options.symbols = false;
  struct Measure {
    const PrinterTextChannel& channel;
    bool utf8;
    int Width(const WalkedChar& c) const { return channel.Width(c, utf8); }
    std::int64_t TabEnd(std::int64_t at) const { return channel.TabEnd(at); }
  };
  layout_.Clear(0);
  LayOutPieceWith(text.substr(from, end - from), 0, false, Measure{*this, options.utf8}, options, x, layout_);
  bool drawn = false;
  for (const LayoutRun& run : layout_.runs) {
    const LaidChar& first = layout_.chars[run.first];
    const LaidChar& last = layout_.chars[run.first + run.count - 1];
    std::string_view bytes = std::string_view(layout_.bytes).substr(first.offset, last.offset + last.length + last.marks - first.offset);
    std::int64_t at = run.x;
    if (run.kind == RunKind::Tab) {
      // Marks on a tab go where the text after it starts.
      bytes.remove_prefix(1);
      at += run.width;
    }
    if (bytes.empty()) continue;
    device_->DrawText(static_cast<int>(at), static_cast<int>(y_), bytes, charset);
    drawn = true;
  }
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
