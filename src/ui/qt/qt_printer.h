// The print device of the Qt back end: QPainter on the back end's QPrinter, a printer or a PDF file.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRawFont>

#include <array>
#include <unordered_map>

#include "ui/printer.h"

class QPrinter;

namespace penna::platform::qt {

class QtBackend;

// Draws the channel's lines on the printer that the print and printer-setup dialogs chose.
class QtPrintDevice : public PrintDevice {
 public:
  explicit QtPrintDevice(QtBackend& backend) : backend_(backend) {}

  void BeginJob() override;
  void EndJob() override;
  void NewPage() override;
  int PageWidth() const override;
  int PageHeight() const override;
  void SetFont(const Font& font) override;
  int CharWidth(unsigned char c) const override { return widths_[c]; }
  int CodeWidth(char32_t code) const override;
  int AverageCharWidth() const override { return average_; }
  int FontHeight() const override { return height_; }
  void DrawText(int x, int y, std::string_view text, Charset charset) override;
  void PageStarted(int page) override;

 private:
  QtBackend& backend_;
  QPrinter* printer_ = nullptr;
  QPainter painter_;
  std::array<int, 256> widths_{};
  mutable std::unordered_map<char32_t, int> code_widths_;  // of the font set last, as they are asked for
  QRawFont face_;  // the font set last without its fallbacks
  int average_ = 1;
  int height_ = 1;
  int ascent_ = 0;
};

}  // namespace penna::platform::qt
