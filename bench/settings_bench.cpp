// Reading and writing a settings file whose history sections hold many entries.
//
// Prints one line per figure: name, seconds, its reference, the ratio, PASS or FAIL. The
// reference of a size is the time of the smallest size scaled up by the number of entries, so a
// ratio near 1 means linear time; PASS when the ratio is at most 2.
// Usage: settings_bench
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "app/program.h"
#include "bench_support.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "platform/os/ini_file.h"

namespace {

using namespace penna;
using Clock = std::chrono::steady_clock;

// The running program's frame.
TMainWindow& Frame() { return *ProgramOf(platform::App()).MainWindow; }

constexpr double kLimit = 2.0;

// A settings file with entries items in each of the three history sections.
void WriteSettings(const std::string& path, int entries) {
  std::ofstream out(path, std::ios::trunc);
  out << "[Options]\nSaveFindHist=1\nSaveFileHist=1\n";
  for (const char* section : {"FileHistory", "FindHistory", "ReplaceHistory"}) {
    out << "[" << section << "]\n";
    for (int i = 1; i <= entries; ++i) out << i << "=/home/user/some/folder/file number " << i << ".txt\n";
  }
}

template <class Fn>
double Seconds(Fn fn) {
  const auto start = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  bench::PrivateSettings private_settings;
  const std::string path = platform::SettingsFolder() + "/penna.ini";
  bench::Reporter reporter;

  platform::HeadlessBackend backend;
  platform::Application app(backend);
  app.exe_name = "/usr/bin/penna";
  app.CreateForm<TMainWindow>(app.MakeContext<TProgram>(backend));

  std::printf("%-36s %12s %12s %8s\n", "case (seconds)", "value", "reference", "ratio");
  const int smallest = 1000;
  double load_unit = 0, save_unit = 0;
  for (const int entries : {smallest, 10000, 100000}) {
    WriteSettings(path, entries);
    ProgramOf(platform::App()).SearchOptions->FindHistory.Items.clear();
    ProgramOf(platform::App()).SearchOptions->ReplaceHistory.Items.clear();
    const double load = Seconds([] { Frame().LoadSettings(); });
    if (ProgramOf(platform::App()).SearchOptions->FindHistory.Items.size() != static_cast<std::size_t>(entries)) {
      std::printf("read %zu find entries instead of %d\n", ProgramOf(platform::App()).SearchOptions->FindHistory.Items.size(), entries);
      return 1;
    }
    const double save = Seconds([] { Frame().SaveSettings(); });
    if (entries == smallest) {
      load_unit = load / entries;
      save_unit = save / entries;
    }
    reporter.Report(("read 3 x " + std::to_string(entries) + " entries").c_str(), load, load_unit * entries, kLimit);
    reporter.Report(("write 3 x " + std::to_string(entries) + " entries").c_str(), save, save_unit * entries, kLimit);
  }
  return reporter.failures == 0 ? 0 : 1;
}
