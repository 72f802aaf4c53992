// Printing a 100 MiB ASCII text into a PDF file: time against QPainter drawing the same lines
// unlaid-out, and the memory the job takes on top of the loaded text; the same for a quarter of
// that size of a UTF-8 text (accents, CJK, a combining mark) and of a Windows-1252 one.
//
// Prints "name value reference ratio PASS|FAIL" lines, offscreen; an argument gives the size in MiB.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "app/program.h"
#include "bench_support.h"
#include "editor/file_window.h"
#include "ui/application.h"
#include "platform/os/ini_file.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"

namespace {

// The running program's frame.
penna::TMainWindow& Frame() { return *penna::ProgramOf(penna::platform::App()).MainWindow; }

penna::bench::Reporter reporter;

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + line.find(':') + 1);
  return -1;
}

void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

QString Decoded(const std::string& bytes, bool utf8) {
  if (utf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString out;
  for (char c : bytes) out.append(QChar(penna::platform::Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return out;
}

struct Figures {
  const char* time_name;
  const char* memory_name;
};

// Loads mib MiB of numbered lines of the pattern (a %09ld for the number) and prints them twice.
void Measure(penna::TFileWindow* w, penna::platform::qt::QtBackend& backend, const QTemporaryDir& dir,
             long mib, const char* pattern, bool utf8, const Figures& names) {
  {
    std::string text;
    text.reserve(static_cast<std::size_t>(mib) << 20);
    char line[256];
    for (long i = 0; text.size() < (static_cast<std::size_t>(mib) << 20); ++i) {
      const int n = std::snprintf(line, sizeof line, pattern, i);
      text.append(line, static_cast<std::size_t>(n));
    }
    w->Memo->LoadText(text);
  }
  if (w->Memo->Utf8() != utf8) {
    std::printf("%s: the text is not in the character set meant\n", names.time_name);
    ++reporter.failures;
    return;
  }
  const double text_mib = static_cast<double>(w->Memo->TextLength()) / (1 << 20);
  std::printf("text: %.1f MiB, %d lines, %s\n", text_mib, w->Memo->LineCount(), utf8 ? "UTF-8" : "Windows-1252");

  // Reference: the same lines, each behind four blanks, drawn straight with QPainter, a page per 60.
  QElapsedTimer timer;
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("plain.pdf")));
    QPainter painter(&printer);
    QFont font = penna::platform::qt::ToQFontPoints(w->Memo->Font());
    font.setFamily(penna::platform::qt::StandInFamily(font.family()));
    painter.setFont(font);
    const int step = painter.fontMetrics().height() + 2;
    const int ascent = painter.fontMetrics().ascent();
    timer.start();
    const int lines = w->Memo->LineCount();
    for (int i = 0, y = 0; i < lines; ++i) {
      const int start = w->Memo->LineStart(i);
      const int length = w->Memo->LineLength(i);
      std::string s = "    " + w->Memo->Store().Substr(start, length < 255 ? length : 255);
      painter.drawText(QPoint(0, y + ascent), Decoded(s, utf8));
      y += step;
      if (y > printer.height() - 2 * step) {
        printer.newPage();
        y = 0;
      }
    }
    painter.end();
  }
  const double plain = Seconds(timer);

  const long before = StatusKb("VmRSS");
  ResetPeak();
  backend.Printer().setOutputFormat(QPrinter::PdfFormat);
  backend.Printer().setOutputFileName(dir.filePath(QStringLiteral("penna.pdf")));
  timer.restart();
  w->FilePrintBtnClick();
  const double printed = Seconds(timer);
  const long peak = StatusKb("VmHWM");
  const double extra_mib = static_cast<double>(peak - before) / 1024.0;

  std::printf("pdf: %.1f MiB (plain %.1f MiB)\n",
              static_cast<double>(QFileInfo(dir.filePath(QStringLiteral("penna.pdf"))).size()) / (1 << 20),
              static_cast<double>(QFileInfo(dir.filePath(QStringLiteral("plain.pdf"))).size()) / (1 << 20));
  reporter.Report(names.time_name, printed, plain, 1.5);
  // The job may not hold the document a second time: extra memory below the text's own size.
  reporter.Report(names.memory_name, extra_mib, text_mib, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  const long mib = argc > 1 ? std::atol(argv[1]) : 100;
  QTemporaryDir dir;
  penna::platform::SetSettingsFolder(dir.path().toStdString());
  penna::platform::qt::QtBackend backend;
  penna::platform::Application app(backend);
  penna::CreateProgramForms(app);
  app.main_form()->Show();
  Frame().FileNewClick();
  penna::TFileWindow* w = Frame().ActiveFileWindow();

  Measure(w, backend, dir, mib, "%09ld\tThe quick brown fox jumps over the lazy dog.\r\n", true,
          {"print_to_pdf_seconds_vs_plain", "print_extra_peak_mib_vs_text"});
  const long quarter = mib / 4 > 0 ? mib / 4 : 1;
  Measure(w, backend, dir, quarter, "%09ld\tGr\u00fc\u00dfe, caf\u00e9 \u2014 \u4e2d\u6587\u5b57 na\u00efve e\u0301.\r\n", true,
          {"print_utf8_to_pdf_seconds_vs_plain", "print_utf8_extra_peak_mib_vs_text"});
  Measure(w, backend, dir, quarter, "%09ld\tGr\xfc\xdf" "e, caf\xe9 \x97 na\xefve \x80 \x85.\r\n", false,
          {"print_cp1252_to_pdf_seconds_vs_plain", "print_cp1252_extra_peak_mib_vs_text"});
  return reporter.failures == 0 ? 0 : 1;
}
