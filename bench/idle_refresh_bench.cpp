// Cost of the idle refresh with an empty edit window and with a generated 1 GiB text, and their ratio.
//
// Prints one line per case: name, microseconds per refresh, its reference (the empty window, or
// the same case on a text of a few lines), the ratio, and PASS when the ratio is at most 1.5:
// the refresh must not grow with the text. Cases marked "info" are shown but not judged.
// Usage: idle_refresh_bench [--mib N]   (N: size of the big text, default 1024)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "editor/file_window.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "bench_support.h"

namespace {

using namespace penna;
using Clock = std::chrono::steady_clock;

// The running program's frame.
TMainWindow& Frame() { return *ProgramOf(platform::App()).MainWindow; }

constexpr int kRefreshesPerBatch = 20000;
constexpr int kBatches = 7;
constexpr double kLimit = 1.5;
int failures = 0;

// Median over batches of the time of one refresh, in microseconds. before(i) runs ahead of
// refresh i and is not timed: only UpdateStatus is.
double MicrosPerRefresh(const std::function<void(int)>& before) {
  TMainWindow& frame = Frame();
  std::vector<double> batches;
  for (int b = 0; b <= kBatches; ++b) {
    Clock::duration total{};
    for (int i = 0; i < kRefreshesPerBatch; ++i) {
      before(i);
      const auto start = Clock::now();
      frame.UpdateStatus(false);
      total += Clock::now() - start;
    }
    // The first batch only warms up.
    if (b > 0) batches.push_back(std::chrono::duration<double, std::micro>(total).count() / kRefreshesPerBatch);
  }
  std::sort(batches.begin(), batches.end());
  return batches[batches.size() / 2];
}

// An unjudged case is printed for information, with "info" in place of PASS or FAIL.
void Report(const char* name, double value, double reference, bool judged = true) {
  const double ratio = value / reference;
  const bool pass = ratio <= kLimit;
  if (judged && !pass) ++failures;
  std::printf("%-48s %10.3f %10.3f %8.3f %s\n", name, value, reference, ratio,
              !judged ? "info" : pass ? "PASS" : "FAIL");
  std::fflush(stdout);
}

// Lines of 20 to 140 characters with CR LF breaks, about bytes long.
std::string MakeText(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 256);
  std::uint64_t state = 0x9e3779b97f4a7c15ull;
  while (text.size() < bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const std::size_t length = 20 + state % 121;
    for (std::size_t i = 0; i < length; ++i) text += (i % 7 == 6) ? ' ' : static_cast<char>('a' + (state >> i) % 26);
    text += "\r\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mib = bench::ParseOptions(argc, argv).mib;
  bench::PrivateSettings settings;

  platform::HeadlessBackend backend;
  platform::Application app(backend);
  app.exe_name = "/usr/bin/penna";
  app.CreateForm<TMainWindow>(app.MakeContext<TProgram>(backend));
  Frame().Show();
  Frame().FileNewClick();
  platform::Memo& memo = *Frame().ActiveFileWindow()->Memo;

  std::printf("%-48s %10s %10s %8s\n", "case", "us/refresh", "reference", "ratio");
  const double empty = MicrosPerRefresh([](int) {});
  Report("empty window (reference)", empty, empty);

  // The same cases on a text of a few lines give the reference of each case on the big text:
  // the refresh then does the same work but for the size of the text.
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::function<void(int)> before;
    bool judged = true;
  };
  std::vector<std::int32_t> places(kRefreshesPerBatch);
  std::int32_t line = 0;
  const std::vector<Case> cases = {
      {"caret at the end", [&] { memo.SetSelStart(memo.TextLength()); }, [](int) {}},
      {"modified, all selected",
       [&] {
         memo.SelectAll();
         memo.SetModified(true);
       },
       [](int) {}},
      // As arrow keys or typing move it.
      {"caret one line down each time", [&] { line = 0; },
       [&](int) {
         if (memo.LineStart(++line) < 0) line = 0;
         memo.SetSelStart(memo.LineStart(line));
       }},
      // Anywhere in the text, a new place before every refresh: the line lookup of the edit
      // control then meets cold caches, which no refresh can avoid, as the position must be
      // shown. A real jump (a click, Go to Line) also draws that part of the text, so the
      // refresh after it finds the caches warm; these cases show the worst, unjudged.
      {"caret jumps anywhere", [] {}, [&](int i) { memo.SetSelStart(places[i]); }, false},
      {"selection jumps anywhere", [] {},
       [&](int i) {
         memo.SetSelStart(places[i] / 2);
         memo.SetSelLength(places[i] / 2);
       },
       false},
  };
  auto run = [&](bool wrapped) {
    std::uint64_t state = 12345;
    for (auto& p : places) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      p = static_cast<std::int32_t>((state >> 16) % static_cast<std::uint64_t>(memo.TextLength()));
    }
    Frame().ActiveFileWindow()->SetWordWrap(wrapped);
    std::vector<double> figures;
    for (const Case& c : cases) {
      c.setup();
      figures.push_back(MicrosPerRefresh(c.before));
    }
    return figures;
  };

  memo.LoadText(MakeText(2000));
  const std::vector<double> small = run(false);
  const std::vector<double> small_wrapped = run(true);
  {
    const auto start = Clock::now();
    memo.LoadText(MakeText(mib << 20));
    std::printf("# loaded %lld bytes in %.1f s\n", static_cast<long long>(memo.TextLength()),
                std::chrono::duration<double>(Clock::now() - start).count());
  }
  const std::vector<double> big = run(false);
  Report("big text, caret at the end, vs empty window", big[0], empty);
  for (std::size_t i = 0; i < cases.size(); ++i)
    Report((std::string("big text, ") + cases[i].name).c_str(), big[i], small[i], cases[i].judged);
  const std::vector<double> big_wrapped = run(true);
  for (std::size_t i = 0; i < cases.size(); ++i)
    Report((std::string("big text wrapped, ") + cases[i].name).c_str(), big_wrapped[i], small_wrapped[i],
           cases[i].judged);

  return failures == 0 ? 0 : 1;
}
