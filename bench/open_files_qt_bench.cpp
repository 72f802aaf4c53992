// Opening many small files at once, offscreen: 1000 and 5000 names on the command line, 1000
// dropped files, and 1000 dropped on 1000 open. The time must grow with the number of files, not
// with its square. Each run is a fresh process of this program (--measure, for its own use).
//
// Also the time the Window menu takes to open with those windows listed, and Close All's.
//
// Prints "name value reference ratio PASS|FAIL" lines; --dir D is where the files are written,
// --files N replaces the 5000 (and 1000 by a fifth of it) for a quick look.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "bench_support.h"
#include "ui/application.h"
#include "ui/qt/qt_backend.h"

namespace {

// The running program's frame.
penna::TMainWindow& Frame() { return *penna::ProgramOf(penna::platform::App()).MainWindow; }

penna::bench::Reporter reporter;

// The time the user waits, and the processor time of this thread, which other work on a loaded
// machine leaves alone: the ratio of counts is judged by the latter.
struct Timing {
  double wall = 0;
  double cpu = 0;
  double menu_cpu = 0;   // opening the Window menu afterwards
  double close_cpu = 0;  // Close All afterwards
};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Stopwatch {
 public:
  Stopwatch() : cpu_(ThreadSeconds()) { timer_.start(); }
  Timing Stop() const { return {static_cast<double>(timer_.nsecsElapsed()) / 1e9, ThreadSeconds() - cpu_, 0, 0}; }

 private:
  QElapsedTimer timer_;
  double cpu_;
};

// Lets Qt finish what the opening left for the event loop (layouts, deferred events).
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The names of the benchmark's files, first to last; with write, the files are made too.
std::vector<std::string> FileNames(const std::filesystem::path& dir, int count, bool write) {
  if (write) std::filesystem::create_directories(dir);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    const std::filesystem::path path = dir / name;
    if (write) std::ofstream(path) << "line one of " << name << "\nline two\n";
    names.push_back(path.string());
  }
  return names;
}

// Processor seconds the frame's Window menu takes to fill itself as it opens, the fastest of five.
double OpenWindowMenu() {
  double fastest = 1e30;
  for (int i = 0; i < 5; ++i) {
    const double start = ThreadSeconds();
    for (QMenu* menu : penna::platform::qt::QtBackend::WidgetOf(Frame())->findChildren<QMenu*>())
      if (menu->title().remove(QLatin1Char('&')) == QLatin1String("Window")) Q_EMIT menu->aboutToShow();
    fastest = std::min(fastest, ThreadSeconds() - start);
  }
  return fastest;
}

// Processor seconds Close All takes, until the closed windows are gone; false when some stay open.
bool CloseAll(double* cpu) {
  const double start = ThreadSeconds();
  Frame().WinCloseAllClick();
  Settle();
  *cpu = ThreadSeconds() - start;
  return Frame().MdiChildCount() == 0;
}

// Seconds from the frame's first showing (which opens the command line's files) until Qt is done.
Timing OpenFromCommandLine(const std::vector<std::string>& names, int* opened) {
  penna::platform::qt::QtBackend backend;
  penna::platform::Application app(backend);
  app.arguments = names;
  penna::CreateProgramForms(app);
  const Stopwatch watch;
  app.main_form()->Show();
  Settle();
  Timing taken = watch.Stop();
  *opened = Frame().MdiChildCount();
  taken.menu_cpu = OpenWindowMenu();
  Settle();  // the menu's entries are deleted later, as when it closes
  if (!CloseAll(&taken.close_cpu)) *opened = -1;
  return taken;
}

Timing OpenDropped(const std::vector<std::string>& names, int* opened, const std::vector<std::string>& first = {}) {
  penna::platform::qt::QtBackend backend;
  penna::platform::Application app(backend);
  app.arguments = first;
  penna::CreateProgramForms(app);
  app.main_form()->Show();
  Settle();
  const Stopwatch watch;
  app.DropFiles(names);
  Settle();
  const Timing taken = watch.Stop();
  *opened = Frame().MdiChildCount();
  return taken;
}

bool Check(const char* what, int opened, int wanted) {
  if (opened == wanted) return true;
  std::printf("%s: %d windows open instead of %d\n", what, opened, wanted);
  ++reporter.failures;
  return false;
}

// One measurement in this process, asked for by the parent: "open N" (N names on the command line)
// or "drop N M" (N names dropped on a frame holding M others), after a short warm-up run, since a
// first frame pays for what Qt sets up once (fonts, style). Prints the windows open and the times.
int Measure(const std::filesystem::path& dir, const std::string& kind, int n, int m) {
  const std::vector<std::string> names = FileNames(dir, n + m, false);
  int opened = 0;
  OpenFromCommandLine(std::vector<std::string>(names.begin(), names.begin() + std::min(50, n + m)), &opened);
  Timing t;
  if (kind == "open") {
    t = OpenFromCommandLine(std::vector<std::string>(names.begin(), names.begin() + n), &opened);
  } else {
    const std::vector<std::string> open_before(names.begin(), names.begin() + m);
    t = OpenDropped(std::vector<std::string>(names.begin() + m, names.end()), &opened, open_before);
  }
  std::printf("%d %.9f %.9f %.9f %.9f\n", opened, t.wall, t.cpu, t.menu_cpu, t.close_cpu);
  return 0;
}

// One measurement in a fresh process: a run does not inherit the heap and caches an earlier one
// left. False when it did not open what it should.
bool Once(const char* self, const std::string& dir, const std::string& what, int wanted, Timing* t) {
  const std::string command = "'" + std::string(self) + "' --dir '" + dir + "' --measure " + what;
  FILE* pipe = popen(command.c_str(), "r");
  int opened = -1;
  if (!pipe || std::fscanf(pipe, "%d %lf %lf %lf %lf", &opened, &t->wall, &t->cpu, &t->menu_cpu, &t->close_cpu) != 5)
    opened = -1;
  if (pipe) pclose(pipe);
  return Check(what.c_str(), opened, wanted);
}

// The fastest of three measurements of each kind, taken in turn run for run, so that every kind
// meets the same states of the machine and what other work slowed is left out.
std::vector<Timing> Fastest(const char* self, const std::string& dir, const std::vector<std::pair<std::string, int>>& kinds,
                            std::vector<bool>* ok) {
  std::vector<Timing> best(kinds.size(), Timing{1e30, 1e30, 1e30, 1e30});
  ok->assign(kinds.size(), true);
  for (int round = 0; round < 3; ++round) {
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (!(*ok)[k]) continue;
      Timing t;
      if (!Once(self, dir, kinds[k].first, kinds[k].second, &t)) {
        (*ok)[k] = false;
        continue;
      }
      Timing& b = best[k];
      const double menu = std::min(b.menu_cpu, t.menu_cpu);
      const double close = std::min(b.close_cpu, t.close_cpu);
      if (t.cpu < b.cpu) b = t;
      b.menu_cpu = menu;
      b.close_cpu = close;
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const penna::bench::Options options = penna::bench::ParseOptions(argc, argv);
  const std::filesystem::path dir = std::filesystem::path(options.dir) / "penna-open-files";
  for (int i = 1; i + 2 < argc; ++i)
    if (!std::strcmp(argv[i], "--measure")) {
      QApplication qapp(argc, argv);
      const penna::bench::PrivateSettings settings;
      const std::string kind = argv[i + 1];
      const int n = std::atoi(argv[i + 2]);
      const int m = kind == "drop" && i + 3 < argc ? std::atoi(argv[i + 3]) : 0;
      return Measure(dir, kind, n, m);
    }
  std::filesystem::remove_all(dir);
  int large_count = 5000;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--files")) large_count = std::max(5, std::atoi(argv[i + 1]));
  const int small_count = large_count / 5;
  FileNames(dir, large_count, true);

  const std::string n = std::to_string(small_count);
  std::vector<bool> ok;
  const std::vector<Timing> timings = Fastest(argv[0], options.dir,
                                              {{"open " + n, small_count},
                                               {"open " + std::to_string(large_count), large_count},
                                               {"drop " + n + " 0", small_count},
                                               {"drop " + n + " " + n, 2 * small_count}},
                                              &ok);
  const Timing& small = timings[0];
  const Timing& large = timings[1];
  const Timing& dropped = timings[2];
  const Timing& added = timings[3];
  const bool small_ok = ok[0], large_ok = ok[1], dropped_ok = ok[2], added_ok = ok[3];
  std::printf("%d files: %.3f s (processor %.3f s, Close All %.3f s)\n", small_count, small.wall, small.cpu, small.close_cpu);
  std::printf("%d files: %.3f s (processor %.3f s, Close All %.3f s)\n", large_count, large.wall, large.cpu, large.close_cpu);
  std::printf("%d files dropped on %d open: %.3f s (processor %.3f s)\n", small_count, small_count, added.wall, added.cpu);
  std::filesystem::remove_all(dir);

  // A user waits a few seconds for 5000 windows; five times the files may take at most six times as long.
  if (small_ok) reporter.Report("open_1000_files_s(limit 2 s)", small.wall, 2.0, 1.0);
  if (large_ok) reporter.Report("open_5000_files_s(limit 10 s)", large.wall, 10.0, 1.0);
  if (small_ok && large_ok) reporter.Report("open_5000_files_cpu_s(vs 1000, 6x)", large.cpu, small.cpu, 6.0);
  // The Window menu lists every window: finding each one's form must not search them all (that
  // took over a second with 5000). Qt's own handling of a menu's entries grows a little faster
  // than their number, so the menu is held to a time a user does not notice, not to a ratio.
  if (large_ok) reporter.Report("window_menu_5000_cpu_s(limit 0.5 s)", large.menu_cpu, 0.5, 1.0);
  // Close All closes each window in turn: what one close costs must not grow with those still open.
  if (small_ok && large_ok) reporter.Report("close_all_5000_cpu_s(vs 1000, 6x)", large.close_cpu, small.close_cpu, 6.0);
  if (dropped_ok) reporter.Report("drop_1000_files_cpu_s(vs command line, 1.5x)", dropped.cpu, small.cpu, 1.5);
  // The windows already open are not passed over for each new one.
  if (added_ok) reporter.Report("drop_1000_on_1000_open_cpu_s(vs none open, 1.5x)", added.cpu, dropped.cpu, 1.5);
  return reporter.failures == 0 ? 0 : 1;
}
