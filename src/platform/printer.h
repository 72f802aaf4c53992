// The printer's line-oriented text output: a channel that lays lines out on the pages of a device.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/font.h"

namespace penna::platform {

// A print job could not be started or went wrong; the message says why.
class PrinterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The pages of the current printer, in device units; the back end supplies the real one.
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  // Starts a job and its first page; throws PrinterError when there is no printer or it refuses.
  virtual void BeginJob() = 0;
  virtual void EndJob() = 0;
  virtual void NewPage() = 0;
  // The printable area; (0, 0) is its top left corner.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // Measures of the font set last.
  virtual void SetFont(const Font& font) = 0;
  virtual int CharWidth(unsigned char c) const = 0;
  virtual int AverageCharWidth() const = 0;
  virtual int FontHeight() const = 0;
  // Draws single-byte text with its top at y.
  virtual void DrawText(int x, int y, std::string_view text) = 0;
  // Page n (from 2 on) was started and the program has said so; a device on a screen keeps the
  // windows painted here.
  virtual void PageStarted(int /*page*/) {}
};

// The text output of a print job: whole lines in, broken at the page width, pages started as they fill.
class PrinterTextChannel {
 public:
  // The printer's own copy count, which the print dialog of the 32-bit build edits.
  int copies = 1;
  // Runs when page n (from 2 on) is started, before anything is drawn on it.
  std::function<void(int page)> OnPage;

  // Starts a job on the installed device; throws PrinterError.
  void Open();
  void SetFont(const Font& font);
  // Draws the line at the writing position and moves to the start of the next line.
  void WriteLine(std::string_view text);
  // The next line starts a new page.
  void NewPage();
  void Close();
  bool IsOpen() const { return open_; }
  int Page() const { return page_; }

 private:
  void EndLine(bool drawn);
  void StartPendingPage();

  PrintDevice* device_ = nullptr;
  bool open_ = false;
  bool page_pending_ = false;  // a page was ended; the next one starts when a line comes
  int page_ = 0;
  std::int64_t y_ = 0;
};

// The channel of the program and the device it draws on; a back end or a test installs the device.
PrinterTextChannel& Printer();
void SetPrintDevice(PrintDevice* device);
PrintDevice* InstalledPrintDevice();

}  // namespace penna::platform
