// The printer channel's layout: a margin-free line broken by characters (bytes of a Windows-1252 text,
// UTF-8 characters with their marks) at the page width, tab stops, line heights and the page-full rule.
#include "platform/printer.h"

#include "platform/memo/chars.h"

namespace penna::platform {

namespace {
PrintDevice* installed_device = nullptr;
}  // namespace

PrinterTextChannel& Printer() {
  static PrinterTextChannel channel;
  return channel;
}

void SetPrintDevice(PrintDevice* device) { installed_device = device; }
PrintDevice* InstalledPrintDevice() { return installed_device; }

void PrinterTextChannel::Open() {
  if (!installed_device) throw PrinterError("There is no printer to print on.");
  installed_device->BeginJob();
  device_ = installed_device;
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

void PrinterTextChannel::WriteLine(std::string_view text, Charset charset) {
  if (!open_) return;
  StartPendingPage();
  const bool utf8 = charset == Charset::Utf8;
  const std::int64_t width = device_->PageWidth();
  const int tab = 8 * device_->AverageCharWidth();
  std::int64_t x = 0;
  std::size_t run_start = 0;  // the characters since the last draw
  std::int64_t run_x = 0;
  bool drawn = false;
  auto flush = [&](std::size_t end) {
    if (end > run_start) {
      device_->DrawText(static_cast<int>(run_x), static_cast<int>(y_), text.substr(run_start, end - run_start),
                        charset);
      drawn = true;
    }
    run_start = end;
  };
  auto next_line = [&] {
    EndLine(drawn);
    StartPendingPage();
    drawn = false;
    x = 0;
  };
  std::size_t length = 1;  // bytes of the character at i
  for (std::size_t i = 0; i < text.size(); i += length) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    length = 1;
    if (c == '\t') {
      flush(i);
      run_start = i + 1;
      x = tab > 0 ? (x / tab + 1) * tab : x;
      if (x > width) next_line();
      run_x = x;
      continue;
    }
    int w = 0;
    if (!utf8 || c < 0x80) {
      w = device_->CharWidth(c);
    } else {
      const DecodedChar d = DecodeUtf8(text.substr(i));
      length = static_cast<std::size_t>(d.length);
      // A mark is drawn on the character before it and stays on its line.
      if (d.valid && IsZeroWidth(d.code)) continue;
      w = device_->CodeWidth(d.code);
    }
    // A character that does not fit goes to the next line, unless it stands alone there.
    if (x + w > width && x > 0) {
      flush(i);
      next_line();
      run_x = 0;
    }
    x += w;
  }
  flush(text.size());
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
