// The Qt print device: pages of the current QPrinter, measured with the font as the printer sees it.
#include "platform/qt/qt_printer.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_convert.h"

namespace penna::platform::qt {

void QtPrintDevice::BeginJob() {
  QPrinter& printer = backend_.Printer();
  const bool to_file = !printer.outputFileName().isEmpty();
  if (!to_file && QPrinterInfo::availablePrinterNames().isEmpty())
    throw PrinterError("There is no printer installed. Choose Print... and print to a file instead.");
  // The program prints each copy itself.
  printer.setCopyCount(1);
  if (!painter_.begin(&printer)) {
    if (to_file)
      throw PrinterError("Unable to print to \"" + FromQString(printer.outputFileName()) +
                         "\". The file cannot be written.");
    throw PrinterError("The printer \"" + FromQString(printer.printerName()) + "\" cannot start a print job.");
  }
  printer_ = &printer;
  painter_.setPen(Qt::black);
}

void QtPrintDevice::EndJob() {
  if (painter_.isActive()) painter_.end();
  printer_ = nullptr;
}

void QtPrintDevice::NewPage() {
  if (printer_ && !printer_->newPage()) throw PrinterError("The printer took no further page.");
}

int QtPrintDevice::PageWidth() const { return printer_ ? printer_->width() : 0; }
int QtPrintDevice::PageHeight() const { return printer_ ? printer_->height() : 0; }

void QtPrintDevice::SetFont(const Font& font) {
  QFont qfont = ToQFontPoints(font);
  qfont.setFamily(StandInFamily(qfont.family()));
  // Characters are placed one after another by their own widths, as the layout measured them.
  qfont.setKerning(false);
  painter_.setFont(qfont);
  const QFontMetrics metrics = painter_.fontMetrics();
  for (int c = 0; c < 256; ++c)
    widths_[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(QChar(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  code_widths_.clear();
  average_ = metrics.averageCharWidth() > 0 ? metrics.averageCharWidth() : 1;
  height_ = metrics.height() > 0 ? metrics.height() : 1;
  ascent_ = metrics.ascent();
}

int QtPrintDevice::CodeWidth(char32_t code) const {
  const auto found = code_widths_.find(code);
  if (found != code_widths_.end()) return found->second;
  // Qt measures a character the font lacks in the fallback font it will draw it with.
  const int width = painter_.fontMetrics().horizontalAdvance(QString::fromUcs4(&code, 1));
  code_widths_.emplace(code, width);
  return width;
}

void QtPrintDevice::DrawText(int x, int y, std::string_view text, Charset charset) {
  QString run;
  if (charset == Charset::Utf8) {
    run = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  } else {
    run.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) run.append(QChar(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  }
  painter_.drawText(QPoint(x, y + ascent_), run);
}

namespace {

// Holds back requests to close a window while a job runs: the text being printed must stay.
class CloseHolder : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    return true;
  }
};

}  // namespace

void QtPrintDevice::PageStarted(int) {
  // The status line shows the page; let it and every window paint, but take no input meanwhile.
  CloseHolder holder;
  qApp->installEventFilter(&holder);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  qApp->removeEventFilter(&holder);
}

}  // namespace penna::platform::qt
