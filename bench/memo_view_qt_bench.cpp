// Paint time of the edit control's Qt view on one 20 MiB line (ASCII, and UTF-8), a key at the end of a
// 200 MiB line against a short one, and a window to try a large file by hand.
//
// Without arguments: prints "name value reference ratio PASS|FAIL" lines (milliseconds; limit one
// 16 ms frame, or the short line), offscreen. With --show FILE [--wrap] [--shot PNG]: opens an 800x600 window holding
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

#include "memo/memo.h"
#include "ui/qt/memo_view.h"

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

  // One line of words, 20 MiB, without a break: ASCII, then UTF-8 with accents, Cyrillic, CJK
  // and a combining mark.
  static const char* const kAscii[] = {"lorem", "ipsum", "dolor", "sit", "amet", "a", "long", "line"};
  static const char* const kUtf8[] = {"Gr\xc3\xbc\xc3\x9f" "e", "caf\xc3\xa9", "\xd0\x9a\xd0\xbe\xd1\x82", "sit",
                                      "\xe4\xb8\xad\xe6\x96\x87", "a", "e\xcc\x81t\xc3\xa9", "line"};
  for (const char* const* words : {kAscii, kUtf8}) {
    const bool ascii = words == kAscii;
    std::string line;
    for (unsigned i = 0; line.size() < (20u << 20); ++i) {
      line += words[(i * 7 + i / 3) % 8];
      line += ' ';
    }
    Memo memo;
    MemoView view(memo);
    view.resize(800, 600);
    memo.LoadText(line);
    const int middle = memo.NextCharStart(memo.PrevCharStart(memo.TextLength() / 2));
    for (bool on : {false, true}) {
      memo.SetWordWrap(on);
      memo.SetSelection(middle, middle, true);  // scrolled to the middle of the line
      const std::string prefix = ascii ? "long_line_paint" : "utf8_long_line_paint";
      Report((prefix + (on ? "_wrap_ms" : "_ms")).c_str(), PaintMillis(view), 16.0);
      memo.SetSelection(memo.TextLength(), memo.TextLength(), true);
      Report((prefix + (on ? "_wrap_end_ms" : "_end_ms")).c_str(), PaintMillis(view), 16.0);
    }
  }
  {
    // A key at the end of a 200 MiB line, the character typed and the screen painted, against
    // the same at the end of a short line (a screen of 80-character lines), in an equal-width and
    // in a proportional font: median of seven keys, limit twice the short line.
    std::string line;
    for (unsigned i = 0; line.size() < (200u << 20); ++i) {
      line += kAscii[(i * 7 + i / 3) % 8];
      line += ' ';
    }
    std::string lines;
    for (int k = 0; k < 60; ++k) lines += line.substr(static_cast<std::size_t>(k) * 80, 80) + "\r\n";
    lines.resize(lines.size() - 2);
    auto key_ms = [](const std::string& text, const char* font) {
      Memo memo;
      penna::platform::Font f;
      f.name = font;
      memo.SetFont(f);
      MemoView view(memo);
      view.resize(800, 600);
      memo.LoadText(text);
      QImage image(view.viewport()->size(), QImage::Format_RGB32);
      std::vector<double> t;
      for (int i = 0; i < 7; ++i) {
        memo.SetSelection(memo.TextLength(), memo.TextLength(), true);
        QElapsedTimer timer;
        timer.start();
        memo.TypeChar('x');
        view.viewport()->render(&image);
        t.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      }
      std::sort(t.begin(), t.end());
      return t[t.size() / 2];
    };
    for (const char* font : {"Courier New", "Arial"}) {
      const double long_key = key_ms(line, font);
      const double short_key = key_ms(lines, font);
      const std::string name = std::string("key_end_200mib_line_") + (std::strcmp(font, "Arial") ? "fixed" : "prop") + "_ms";
      const bool pass = long_key <= 2 * short_key;
      if (!pass) ++failures;
      std::printf("%-34s %12.6f %12.6f %8.3f %s\n", name.c_str(), long_key, short_key, long_key / short_key,
                  pass ? "PASS" : "FAIL");
    }
  }
  std::printf("# %d target(s) missed\n", failures);
  return failures == 0 ? 0 : 1;
}
