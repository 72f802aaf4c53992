// The Qt print device: pages of the current QPrinter, measured with the font as the printer sees it.
#include "ui/qt/qt_printer.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>

#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"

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

namespace {

// Whether a PDF file was written whole: Qt reports no failed write, but a file it finished ends with
// the offset of its cross-reference table, and that table lies at that offset only when every byte
// before it reached the file.
bool IsWholePdf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size < 32 || !file.seek(size - 32)) return false;
  const QByteArray tail = file.read(32);
  const qsizetype at = tail.lastIndexOf("startxref");
  if (at < 0 || !tail.trimmed().endsWith("%%EOF")) return false;
  bool number = false;
  const qint64 offset = tail.mid(at + 9).replace("%%EOF", "").trimmed().toLongLong(&number);
  return number && offset > 0 && offset < size && file.seek(offset) && file.read(4) == "xref";
}

// The report of a job whose file could not be written whole; the partial file goes.
std::string FileFailure(const QString& path) {
  const std::string name = FromQString(path);
  const QFileInfo info(path);
  // Only a file of its own: a link, a device or a pipe named as the output stays.
  const bool removed = info.isFile() && !info.isSymLink() && QFile::remove(path);
  return "Unable to print to \"" + name + "\". The file could not be written whole; the disk may be full." +
         (removed ? " The incomplete file was removed." : "");
}

bool Failed(const QPrinter& printer) {
  return printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted;
}

}  // namespace

void QtPrintDevice::EndJob() {
  QPrinter* printer = printer_;
  printer_ = nullptr;
  const bool ended = !painter_.isActive() || painter_.end();
  if (!printer) return;
  const QString file = printer->outputFileName();
  const bool whole = file.isEmpty() || printer->outputFormat() != QPrinter::PdfFormat || IsWholePdf(file);
  if (ended && !Failed(*printer) && whole) return;
  const std::string name = FromQString(printer->printerName());
  backend_.RenewPrinter();
  if (!file.isEmpty()) throw PrinterError(FileFailure(file));
  throw PrinterError("The printer \"" + name + "\" did not take the whole print job.");
}

void QtPrintDevice::NewPage() {
  if (!printer_ || printer_->newPage()) return;
  // A job into a file ends here, so that its report can say what became of the file.
  if (!printer_->outputFileName().isEmpty()) EndJob();
  throw PrinterError("The printer took no further page.");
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
  face_ = QRawFont::fromFont(painter_.font());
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

namespace {

bool HasMark(const QString& run) {
  for (QChar c : run)
    if (c.isMark()) return true;
  return false;
}

// A character with marks on it as its precomposed form where there is one (e and U+0301 as é):
// a face without the marks of its own draws a precomposed letter, where a mark taken from a
// fallback face may land beside the letter. Characters without marks stay as they are, since
// normalising would change some (compatibility ideographs, the Angstrom sign).
QString ComposedMarks(const QString& run) {
  QString out;
  out.reserve(run.size());
  qsizetype cluster = 0;  // where the character the next marks go on starts
  auto flush = [&](qsizetype end) {
    const QString part = run.mid(cluster, end - cluster);
    out += HasMark(part) ? part.normalized(QString::NormalizationForm_C) : part;
    cluster = end;
  };
  for (qsizetype i = 0; i < run.size(); ++i) {
    const QChar c = run[i];
    if (c.isMark() || c.isLowSurrogate()) continue;
    if (i > cluster) flush(i);
  }
  flush(run.size());
  return out;
}

}  // namespace

void QtPrintDevice::DrawText(int x, int y, std::string_view text, Charset charset) {
  const int baseline = y + ascent_;
  if (charset != Charset::Utf8) {
    QString run;
    run.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) run.append(QChar(Cp1252ToUnicode(static_cast<unsigned char>(c))));
    painter_.drawText(QPoint(x, baseline), run);
    return;
  }
  QString run = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!HasMark(run)) {
    painter_.drawText(QPoint(x, baseline), run);
    return;
  }
  run = ComposedMarks(run);
  // Marks that the face lacks, on a letter that it has, come from a fallback face and would land
  // beside the letter: they are drawn centred over it. Letters of other faces are shaped with
  // their marks as those faces place them.
  const QFontMetrics metrics = painter_.fontMetrics();
  const QRawFont& face = face_;
  qsizetype drawn = 0;  // the part of run drawn so far, and where its end lies
  int drawn_x = x;
  for (qsizetype i = 0; i < run.size();) {
    const qsizetype base_length = run[i].isHighSurrogate() && i + 1 < run.size() ? 2 : 1;
    qsizetype end = i + base_length;
    bool lacking = false;
    while (end < run.size() && run[end].isMark()) lacking = lacking || !face.supportsCharacter(run[end++]);
    const char32_t base = base_length == 2 ? QChar::surrogateToUcs4(run[i], run[i + 1]) : run[i].unicode();
    if (!lacking || !face.supportsCharacter(base)) {
      i = end;
      continue;
    }
    const int base_x = drawn_x + metrics.horizontalAdvance(run.mid(drawn, i - drawn));
    const int base_width = metrics.horizontalAdvance(run.mid(i, base_length));
    painter_.drawText(QPoint(drawn_x, baseline), run.mid(drawn, i + base_length - drawn));
    const QString marks = run.mid(i + base_length, end - i - base_length);
    // Qt gives no ink extent for a string of marks alone; for each mark it does.
    QRect ink;
    for (QChar mark : marks)
      if (!mark.isSurrogate()) ink = ink.united(metrics.boundingRect(mark));
    const int shift = ink.isEmpty() ? 0 : base_width / 2 - (ink.left() + ink.width() / 2);
    painter_.drawText(QPoint(base_x + shift, baseline), marks);
    drawn = end;
    drawn_x = base_x + base_width;
    i = end;
  }
  if (drawn < run.size()) painter_.drawText(QPoint(drawn_x, baseline), run.mid(drawn));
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
