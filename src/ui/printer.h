// The printer's line-oriented text output: a channel that lays lines out on the pages of a device.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/line_layout.h"
#include "util/char_walk.h"
#include "util/charset.h"
#include "ui/font.h"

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
  // Ends the job; throws PrinterError when it did not reach the printer (or its file) whole.
  virtual void EndJob() = 0;
  virtual void NewPage() = 0;
  // The printable area; (0, 0) is its top left corner.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // Measures of the font set last.
  virtual void SetFont(const Font& font) = 0;
  // Width of byte c of a Windows-1252 text (and of ASCII in a UTF-8 text).
  virtual int CharWidth(unsigned char c) const = 0;
  // Width of a character of a UTF-8 text as the font (or its fallback) draws it; never asked
  // for tab or for a mark drawn on the character before it.
  virtual int CodeWidth(char32_t code) const = 0;
  virtual int AverageCharWidth() const = 0;
  virtual int FontHeight() const = 0;
  // Draws a run of a line with its top at y: bytes of a Windows-1252 text, one character each,
  // or UTF-8 characters (never a sequence cut short, a mark never apart from its character).
  virtual void DrawText(int x, int y, std::string_view text, Charset charset) = 0;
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
  // Draws the line at the writing position and moves to the start of the next line. A line wider
  // than the page breaks after its last blank that fits, or before the first character that does
  // not fit where no blank does; its first indent bytes are a margin of blanks, never broken, and
  // every further row starts behind a margin as wide. A UTF-8 line is measured by characters, a
  // mark kept with the character it is drawn on.
  void WriteLine(std::string_view text, Charset charset = Charset::Windows1252, std::size_t indent = 0);
  // The next line starts a new page.
  void NewPage();
  // Ends the job; throws PrinterError when the device says it failed (the channel is closed then too).
  void Close();
  bool IsOpen() const { return open_; }
  int Page() const { return page_; }

 private:
  // Width of a character of the line but tab, and where a tab that starts at x ends.
  int Width(const WalkedChar& c, bool utf8) const;
  std::int64_t TabEnd(std::int64_t x) const;
  // Where the row that starts at byte from, at x, ends.
  std::size_t RowEnd(std::string_view text, std::size_t from, std::int64_t x, bool utf8) const;
  // Draws bytes from .. end at x on the current line, a piece between tabs at a time; true when
  // anything was drawn.
  bool DrawRow(std::string_view text, std::size_t from, std::size_t end, std::int64_t x, Charset charset);
  void EndLine(bool drawn);
  void StartPendingPage();

  PrintDevice* device_ = nullptr;
  bool open_ = false;
  bool page_pending_ = false;  // a page was ended; the next one starts when a line comes
  int page_ = 0;
  std::int64_t y_ = 0;
  LineLayout layout_;  // the row being drawn, kept for its buffers
};

// The channel of the current services and the device it draws on; a back end or a test installs the device.
PrinterTextChannel& Printer();
void SetPrintDevice(PrintDevice* device);
PrintDevice* InstalledPrintDevice();

}  // namespace penna::platform
