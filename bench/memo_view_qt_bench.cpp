// Paint time of the edit control's Qt view on one 20 MiB line, and a window to try a large file by hand.
//
// Without arguments: prints "name value reference ratio PASS|FAIL" lines (milliseconds; limit one
// 16 ms frame), offscreen. With --show FILE [--wrap] [--shot PNG]: opens an 800x600 window holding
// FILE; --shot saves a picture of it after a second and quits.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memo.h"
#include "platform/qt/memo_view.h"

namespace {

using penna::platform::Memo;
using penna::platform::qt::MemoView;

double PaintMillis(MemoView& view) {
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  std::vector<double> t;
  for (int i = 0; i < 7; ++i) {
    QElapsedTimer timer;
    timer.start();
    view.viewport()->render(&image);
    t.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

int failures = 0;

void Report(const char* name, double value, double limit) {
  const bool pass = value <= limit;
  if (!pass) ++failures;
  std::printf("%-34s %12.6f %12.6f %8.3f %s\n", name, value, limit, value / limit, pass ? "PASS" : "FAIL");
}

int Show(QApplication& app, const char* file, bool wrap, const char* shot) {
  Memo memo;
  QElapsedTimer timer;
  timer.start();
  memo.LoadFile(file);
  std::printf("loaded %d characters, %d lines in %.2f s\n", memo.TextLength(), memo.LineCount(),
              static_cast<double>(timer.elapsed()) / 1e3);
  MemoView view(memo);
  view.resize(800, 600);
  view.show();
  timer.restart();
  memo.SetWordWrap(wrap);
  if (wrap) std::printf("wrapped into %d lines in %.2f s\n", memo.LineCount(), static_cast<double>(timer.elapsed()) / 1e3);
  if (shot) {
    QTimer::singleShot(1000, &app, [&] {
      view.grab().save(shot);
      app.quit();
    });
  }
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const char* show = nullptr;
  const char* shot = nullptr;
  bool wrap = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--show") && i + 1 < argc) show = argv[++i];
    else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) shot = argv[++i];
    else if (!std::strcmp(argv[i], "--wrap")) wrap = true;
  }
  if (!show) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (show) return Show(app, show, wrap, shot);

  // One line of words, 20 MiB, without a break.
  std::string line;
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "a", "long", "line"};
  for (unsigned i = 0; line.size() < (20u << 20); ++i) {
    line += kWords[(i * 7 + i / 3) % 8];
    line += ' ';
  }
  Memo memo;
  MemoView view(memo);
  view.resize(800, 600);
  memo.LoadText(line);
  const int middle = memo.TextLength() / 2;
  for (bool on : {false, true}) {
    memo.SetWordWrap(on);
    memo.SetSelection(middle, middle, true);  // scrolled to the middle of the line
    Report(on ? "long_line_paint_wrap_ms" : "long_line_paint_ms", PaintMillis(view), 16.0);
    memo.SetSelection(memo.TextLength(), memo.TextLength(), true);
    Report(on ? "long_line_paint_wrap_end_ms" : "long_line_paint_end_ms", PaintMillis(view), 16.0);
  }
  std::printf("# %d target(s) missed\n", failures);
  return failures == 0 ? 0 : 1;
}
