// Speed of search and replace in an edit window, each figure beside a reference measured in the same run.
//
// Prints one line per target: name value reference ratio PASS|FAIL. Times are in seconds, step
// times in milliseconds. Searching for an absent text in a 1 GiB file may take 1.5 times `grep -c`
// on that file when case matters and 2 times `grep -ci` when it is ignored (grep in a UTF-8 locale,
// as a user's shell runs it), for an ASCII and a UTF-8 text; a Replace All of 1,000,000
// occurrences in 100 MiB 3 times `sed` doing the same, and its result must equal, byte for byte,
// the plain replace loop's; a prompted Replace may hold the interface at most 16 ms between two
// answers.
// Usage: search_bench [--dir DIR] [--mib N]   (N: size of the big text, default 1024)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench_support.h"
#include "app/program.h"
#include "editor/file_window.h"
#include "ui/application.h"
#include "platform/os/file_system.h"
#include "ui/headless/headless_backend.h"
#include "platform/os/ini_file.h"

namespace {

using penna::T_SearchOptions;
using penna::TFileWindow;
using penna::platform::ModalResult;
using penna::bench::Clock;
using penna::bench::Time;

// The running program's frame.
penna::TMainWindow& Frame() { return *penna::ProgramOf(penna::platform::App()).MainWindow; }

penna::bench::Reporter reporter;
void Report(const char* name, double value, double reference, double limit) { reporter.Report(name, value, reference, limit); }

penna::bench::XorShift rng(0x9e3779b97f4a7c15ull);
std::size_t Random(std::size_t n) { return static_cast<std::size_t>(rng.Next() % n); }

using penna::bench::kWords;

void AppendLines(std::string& out, std::size_t bytes) { penna::bench::AppendLines(out, bytes, rng); }

void WriteFile(const std::string& name, const std::string& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::perror(name.c_str());
    std::exit(2);
  }
  ::close(fd);
}

// Words of a UTF-8 text: Cyrillic, Greek, accented Latin and plain ASCII.
constexpr const char* kUtf8Words[] = {
    "\xD0\xB1\xD1\x8B\xD1\x81\xD1\x82\xD1\x80\xD0\xB0\xD1\x8F",  // быстрая
    "\xD0\xBB\xD0\xB8\xD1\x81\xD0\xB0",                              // лиса
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",          // Привет
    "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82",                    // текст
    "\xCE\xB3\xCF\x81\xCE\xAE\xCE\xB3\xCE\xBF\xCF\x81\xCE\xB7",  // γρήγορη
    "\xCE\xBA\xCE\xB5\xCE\xAF\xCE\xBC\xCE\xB5\xCE\xBD\xCE\xBF",  // κείμενο
    "caf\xC3\xA9", "na\xC3\xAFve", "Stra\xC3\x9F" "e", "\xC3\xBC" "ber",
    "the", "quick", "fox", "editor", "line", "gigabyte",
};

// Lines of 40 to 120 bytes of those words, each ending with LF, cut only between words.
void AppendUtf8Lines(std::string& out, std::size_t bytes) {
  while (out.size() < bytes) {
    const std::size_t length = 40 + Random(81);
    const std::size_t begin = out.size();
    while (out.size() - begin < length) {
      out += kUtf8Words[Random(std::size(kUtf8Words))];
      out += ' ';
    }
    out.back() = '\n';
  }
}

void GenerateBig(const std::string& name, std::size_t bytes, bool utf8 = false) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string chunk;
  for (std::size_t total = 0; total < bytes; total += chunk.size()) {
    chunk.clear();
    if (utf8) AppendUtf8Lines(chunk, std::min<std::size_t>(bytes - total, 16 << 20));
    else AppendLines(chunk, std::min<std::size_t>(bytes - total, 16 << 20));
    if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
      std::perror("write");
      std::exit(2);
    }
  }
  ::close(fd);
}

// 1,000,000 lines of 104 characters and a break, each holding "needle" once: 100 MiB.
std::string ReplaceText() {
  std::string out;
  out.reserve(105u * 1000000u);
  for (int i = 0; i < 1000000; ++i) {
    const std::size_t begin = out.size();
    const std::size_t at = Random(90);
    while (out.size() - begin < at) {
      out += kWords[Random(16)];
      out += ' ';
    }
    out.resize(begin + at);
    out += "needle";
    while (out.size() - begin < 104) {
      out += ' ';
      out += kWords[Random(16)];
    }
    out.resize(begin + 104);
    out += '\n';
  }
  return out;
}

std::string ReadFile(const std::string& name) {
  std::string out;
  penna::platform::Files().ReadChunks(name, [&out](std::string_view chunk) { out.append(chunk); });
  return out;
}

double Shell(const std::string& command) {
  return Time([&] {
    if (std::system(command.c_str()) < 0) std::exit(2);
  });
}

// A scripted back end that answers every question with Yes and notes when each was asked and answered.
class TimedBackend : public penna::platform::HeadlessBackend {
 public:
  ModalResult MessageBox(const penna::platform::MessageBoxRequest&) override {
    asked.push_back(Clock::now());
    const ModalResult answer = asked.size() < answers ? ModalResult::Yes : ModalResult::Cancel;
    answered.push_back(Clock::now());
    return answer;
  }
  // The longest time from an answer to the next question, in milliseconds.
  double LongestStepMs() const {
    double worst = 0;
    for (std::size_t i = 1; i < asked.size(); ++i)
      worst = std::max(worst, std::chrono::duration<double, std::milli>(asked[i] - answered[i - 1]).count());
    return worst;
  }
  std::size_t answers = 0;
  std::vector<Clock::time_point> asked;
  std::vector<Clock::time_point> answered;
};

// The program on the scripted back end, with one edit window holding a file.
class Program {
 public:
  explicit Program(const std::string& settings) {
    penna::platform::SetSettingsFolder(settings);
    app = std::make_unique<penna::platform::Application>(backend);
    app->exe_name = "/usr/bin/penna";
    penna::CreateProgramForms(*app);
    app->main_form()->Show();
  }
  ~Program() {
    app.reset();
    penna::platform::SetSettingsFolder("");
  }
  TFileWindow& Open(const std::string& name) {
    if (!Frame().OpenFileWindow(name, false)) std::exit(2);
    return *Frame().ActiveFileWindow();
  }
  TimedBackend backend;
  std::unique_ptr<penna::platform::Application> app;
};

void SetSearch(const char* find, const char* with, bool case_sensitive, bool whole_words) {
  T_SearchOptions& o = *penna::ProgramOf(penna::platform::App()).SearchOptions;
  o.FindText = find;
  o.ReplaceText = with;
  o.CaseSensitive = case_sensitive;
  o.WholeWords = whole_words;
  o.Backward = false;
  o.Origin = T_SearchOptions::kOriginEntireText;
  o.FromOrigin = true;
  o.ReportNotFound = false;
  o.AllOccurrences = true;
  o.PromptOnReplace = false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "/tmp";
  std::size_t mib = 1024;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
    else if (std::strcmp(argv[i], "--mib") == 0) mib = std::strtoul(argv[i + 1], nullptr, 10);
  }
  const std::string big = dir + "/search_bench_big.txt";
  const std::string small = dir + "/search_bench_replace.txt";
  const std::string sed_out = dir + "/search_bench_sed.txt";
  const std::string settings = dir + "/search_bench_settings";
  std::system(("mkdir -p '" + settings + "'").c_str());

  GenerateBig(big, mib << 20);
  {
    Program program(settings);
    TFileWindow& window = program.Open(big);
    struct Case {
      const char* name;
      bool case_sensitive, whole_words;
      const char* grep_options;
      double limit;
    } cases[] = {
        {"search_absent_case", true, false, "-c -F", 1.5},
        {"search_absent_nocase", false, false, "-c -F -i", 2.0},
        {"search_absent_case_words", true, true, "-c -F -w", 1.5},
        {"search_absent_nocase_words", false, true, "-c -F -i -w", 2.0},
    };
    const char* absent = "quick zebra";
    for (const Case& c : cases) {
      const std::string grep = std::string("LC_ALL=C.UTF-8 grep ") + c.grep_options + " '" + absent + "' '" + big +
                               "' > /dev/null";
      Shell(grep);  // the file in the page cache for both
      const double reference = Shell(grep);
      SetSearch(absent, "", c.case_sensitive, c.whole_words);
      window.Memo->SetSelStart(0);
      bool found = true;
      const double value = Time([&] { found = window.FindNext(); });
      if (found) std::printf("%s: found what is not there\n", c.name), ++reporter.failures;
      Report(c.name, value, reference, c.limit);
    }

    // Prompted replace of a word that stands in many lines of the big text: the longest step.
    program.backend.answers = 20000;
    SetSearch("gigabyte", "terabyte", false, true);
    penna::ProgramOf(penna::platform::App()).SearchOptions->PromptOnReplace = true;
    window.Memo->SetSelStart(0);
    window.ReplaceOccurrences();
    const double worst = program.backend.LongestStepMs();
    Report("prompted_step_big_ms", worst, 16.0, 1.0);
  }
  std::remove(big.c_str());

  // The same in a UTF-8 text, where ignoring case folds as Unicode does: against grep in a UTF-8 locale.
  GenerateBig(big, mib << 20, true);
  {
    Program program(settings);
    TFileWindow& window = program.Open(big);
    if (!window.Memo->Utf8()) std::printf("search_bench: the UTF-8 text was not read as UTF-8\n"), ++reporter.failures;
    struct Case {
      const char* name;
      const char* absent;
      bool case_sensitive, whole_words;
      const char* grep_options;
      double limit;
    } cases[] = {
        {"search_absent_case_utf8", "\xD0\xB1\xD1\x8B\xD1\x81\xD1\x82\xD1\x80\xD0\xB0\xD1\x8F \xD0\xB7\xD0\xB5\xD0\xB1\xD1\x80\xD0\xB0", true, false, "-c -F", 1.5},
        {"search_absent_nocase_utf8", "\xD0\x91\xD0\xAB\xD0\xA1\xD0\xA2\xD0\xA0\xD0\x90\xD0\xAF \xD0\x97\xD0\x95\xD0\x91\xD0\xA0\xD0\x90", false, false, "-c -F -i", 2.0},
        {"search_absent_nocase_utf8_latin", "QUICK ZEBRA", false, false, "-c -F -i", 2.0},
        {"search_absent_nocase_utf8_words", "\xD0\x91\xD0\xAB\xD0\xA1\xD0\xA2\xD0\xA0\xD0\x90\xD0\xAF \xD0\x97\xD0\x95\xD0\x91\xD0\xA0\xD0\x90", false, true, "-c -F -i -w", 2.0},
    };
    for (const Case& c : cases) {
      const std::string grep = std::string("LC_ALL=C.UTF-8 grep ") + c.grep_options + " '" + c.absent + "' '" + big +
                               "' > /dev/null";
      Shell(grep);
      const double reference = Shell(grep);
      SetSearch(c.absent, "", c.case_sensitive, c.whole_words);
      window.Memo->SetSelStart(0);
      bool found = true;
      const double value = Time([&] { found = window.FindNext(); });
      if (found) std::printf("%s: found what is not there\n", c.name), ++reporter.failures;
      Report(c.name, value, reference, c.limit);
    }
  }
  std::remove(big.c_str());

  const std::string text = ReplaceText();
  WriteFile(small, text);
  {
    Program program(settings);
    TFileWindow& window = program.Open(small);
    const std::string sed = "LC_ALL=C sed 's/needle/pin/g' '" + small + "' > '" + sed_out + "'";
    Shell(sed);
    const double reference = Shell(sed);
    SetSearch("needle", "pin", true, false);
    window.Memo->SetSelStart(0);
    const double value = Time([&] { window.ReplaceOccurrences(); });
    Report("replace_all_1M", value, reference, 3.0);

    // The plain loop: from the caret on, the next occurrence is replaced and the caret stands after it.
    const std::string before = penna::platform::NormalizeLineBreaks(text);
    std::string loop;
    std::size_t caret = 0;
    for (std::size_t at; (at = before.find("needle", caret)) != std::string::npos; caret = at + 6)
      loop.append(before, caret, at - caret).append("pin");
    loop.append(before, caret);
    const std::string result = window.Memo->Text();
    const bool same_as_loop = result == loop;
    const bool same_as_sed = result == penna::platform::NormalizeLineBreaks(ReadFile(sed_out));
    Report("replace_all_differs_from_loop", same_as_loop ? 0 : 1, 1, 0.0);
    Report("replace_all_differs_from_sed", same_as_sed ? 0 : 1, 1, 0.0);

    // Prompted, every answer Yes: the time between an answer and the next question.
    window.Memo->LoadText(text);
    program.backend.asked.clear();
    program.backend.answered.clear();
    program.backend.answers = 50000;
    SetSearch("needle", "pin", true, false);
    penna::ProgramOf(penna::platform::App()).SearchOptions->PromptOnReplace = true;
    window.Memo->SetSelStart(0);
    window.ReplaceOccurrences();
    const double worst = program.backend.LongestStepMs();
    Report("prompted_step_ms", worst, 16.0, 1.0);
  }
  std::remove(small.c_str());
  std::remove(sed_out.c_str());
  std::system(("rm -rf '" + settings + "'").c_str());
  return reporter.failures == 0 ? 0 : 1;
}
