// Match Bracket and Go to Line on a generated 1 GiB text, each figure beside its reference.
//
// The text is lines of code-like words with balanced brackets of every kind on most lines, after
// one '(' that nothing closes. Figures, one line each (name value reference ratio PASS|FAIL):
// - Match Bracket Right at that '(' walks the whole text and finds no partner; reference: the
//   time `grep -c '('` takes over the same file (from the page cache); limit 2x.
// - Match Bracket Left after a ']' put at the very end walks back to the start, the same way.
// - Go to Line to the last line, wrapping off and on: the whole command with its dialog answered
//   at once; reference: 16 ms (one frame); limit 1x.
// Usage: goto_bracket_bench [--dir D] [--mib N]   (the file is written to D, default /tmp)
#include <fcntl.h>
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

#include "bench_support.h"
#include "app/main_window.h"
#include "app/program.h"
#include "editor/file_window.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "search/goto_dialog.h"

namespace {

using namespace penna;
using Clock = std::chrono::steady_clock;

// The running program's frame.
TMainWindow& Frame() { return *ProgramOf(platform::App()).MainWindow; }

bench::Reporter reporter;

double Seconds(const std::function<void()>& fn) {
  const auto start = Clock::now();
  fn();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of a few runs: the machine is shared, and the best run shows the work itself.
double Best(int runs, const std::function<void()>& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(fn));
  return best;
}

bench::XorShift rng(0x2545f4914f6cdd1dull);
std::uint64_t Next() { return rng.Next(); }

// Lines of 20 to 120 characters of words and bracketed groups, each group closed on its line.
void AppendLines(std::string& out, std::size_t bytes) {
  static const char* const kWords[] = {"value", "=", "f(x)", "a[i]", "{", "}", "if", "(n", "+", "1)", "<T>",
                                       "return", "list[k](y)", "x;", "while", "count"};
  while (out.size() < bytes) {
    const std::size_t length = 20 + Next() % 101;
    const std::size_t begin = out.size();
    int open_braces = 0, open_parens = 0;
    while (out.size() - begin < length) {
      const std::string_view w = kWords[Next() % 16];
      if (w == "}" && open_braces == 0) continue;
      if (w == "1)" && open_parens == 0) continue;
      open_braces += w == "{" ? 1 : w == "}" ? -1 : 0;
      open_parens += w == "(n" ? 1 : w == "1)" ? -1 : 0;
      out += w;
      out += ' ';
    }
    for (; open_parens > 0; --open_parens) out += ')';
    for (; open_braces > 0; --open_braces) out += '}';
    out += '\n';
  }
}

std::size_t GenerateFile(const std::string& name, std::size_t bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::perror(name.c_str());
    std::exit(2);
  }
  std::string chunk = "(";
  std::size_t total = 0;
  while (total < bytes) {
    AppendLines(chunk, std::min<std::size_t>(bytes - total, 16 << 20));
    if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
      std::perror("write");
      std::exit(2);
    }
    total += chunk.size();
    chunk.clear();
  }
  ::close(fd);
  return total;
}

// Go to Line with the dialog answered by the given number, timed as a whole.
double GotoSeconds(platform::HeadlessBackend& backend, std::int32_t line) {
  backend.AnswerForm("GotoDialog", [line](platform::Form& f) {
    auto& d = static_cast<TGotoDialog&>(f);
    // Set, not typed: the field takes four characters, the last line of this text has more.
    d.EdtLineNum->text = std::to_string(line);
    d.BtnOK->Click();
    return platform::ModalResult::None;
  });
  return Seconds([] { Frame().FindLineClick(); });
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::ParseOptions(argc, argv);
  const std::string big = options.dir + "/goto_bracket_bench.txt";
  const std::size_t size = GenerateFile(big, options.mib << 20);

  bench::PrivateSettings settings;
  platform::HeadlessBackend backend;
  platform::Application app(backend);
  app.exe_name = "/usr/bin/penna";
  CreateProgramForms(app);
  Frame().Show();
  if (!Frame().OpenFileWindow(big, false)) {
    std::fprintf(stderr, "could not open %s\n", big.c_str());
    return 2;
  }
  TFileWindow& window = *Frame().ActiveFileWindow();
  platform::Memo& memo = *window.Memo;
  std::printf("# %zu-byte file, %d lines; code-like lines with brackets, one '(' at the start left open\n", size,
              memo.LineCount());
  std::printf("# %-34s %12s %12s %8s\n", "name", "value", "reference", "ratio");

  // The reference reads the file from the page cache, as the walk reads the text from memory. Its
  // count is read through a pipe: with its output going to /dev/null grep stops at the first match.
  const std::string grep = "LC_ALL=C grep -c '(' '" + big + "'";
  long lines_with_paren = 0;
  const double grep_s = Best(3, [&] {
    FILE* out = ::popen(grep.c_str(), "r");
    if (!out || std::fscanf(out, "%ld", &lines_with_paren) != 1 || ::pclose(out) != 0) std::exit(3);
  });
  std::printf("# grep -c '(' counts %ld lines in %.3f s\n", lines_with_paren, grep_s);

  memo.SetSelStart(0);
  const double right = Best(3, [] { Frame().FindBrRgtClick(); });
  if (memo.SelStart() != 0) {
    std::fprintf(stderr, "the '(' at the start was matched at %d\n", memo.SelStart());
    return 3;
  }
  reporter.Report("bracket_right_unmatched_s", right, grep_s, 2.0);

  memo.SetSelStart(memo.TextLength());
  memo.ReplaceSel("]");
  const double left = Best(3, [] { Frame().FindBrLftClick(); });
  if (memo.SelStart() != memo.TextLength()) {
    std::fprintf(stderr, "the ']' at the end was matched at %d\n", memo.SelStart());
    return 3;
  }
  reporter.Report("bracket_left_unmatched_s", left, grep_s, 2.0);

  auto goto_last = [&](const char* name) {
    memo.SetSelStart(0);
    double worst = 0;
    for (int run = 0; run < 5; ++run) {
      memo.SetSelStart(static_cast<int>(Next() % static_cast<std::uint64_t>(memo.TextLength())));
      worst = std::max(worst, GotoSeconds(backend, memo.LineCount()));
      if (memo.SelStart() != memo.LineStart(memo.LineCount() - 1)) {
        std::fprintf(stderr, "%s: the caret is not at the start of the last line\n", name);
        std::exit(3);
      }
    }
    reporter.Report(name, worst * 1e3, 16.0, 1.0);
  };
  goto_last("goto_last_line_ms(worst of 5)");
  {
    const double wrap_s = Seconds([&] { window.SetWordWrap(true); });
    std::printf("# word wrap on in %.2f s: %d display lines\n", wrap_s, memo.LineCount());
  }
  goto_last("goto_last_line_wrapped_ms(worst of 5)");

  if (!backend.failures().empty()) {
    for (const std::string& f : backend.failures()) std::fprintf(stderr, "script: %s\n", f.c_str());
    return 3;
  }
  std::filesystem::remove(big);
  return reporter.failures == 0 ? 0 : 1;
}
