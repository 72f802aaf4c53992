// Speed and memory of the edit control on a generated 1 GiB text, each figure beside its reference.
//
// Prints one line per target: name value reference ratio PASS|FAIL|SKIP. Times are in seconds or
// microseconds as the name says. A relative target compares with a reference measured in the
// same run (limit 1.5 or 1.2 times it); an absolute one has the limit itself as its reference.
// A line that needs cores this machine does not have free now prints SKIP, after a # line why.
// Usage: edit_control_bench [--dir DIR] [--mib N] [--load-only | --utf8-only | --undo-only | --wrap-only | --save-only | --long-line-only]   (N: size of the big text, default 1024)
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "platform/os/file_system.h"
#include "memo/memo.h"
#include "platform/os/safe_save.h"

namespace {

using penna::platform::Memo;
using penna::platform::MemoMetrics;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double Time(const std::function<void()>& fn) {
  const auto start = Clock::now();
  fn();
  return Seconds(start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

penna::bench::Reporter reporter;
void Report(const char* name, double value, double reference, double limit) {
  reporter.Report(name, value, reference, limit);
}

penna::bench::XorShift rng(0x9e3779b97f4a7c15ull);
std::uint64_t Next() { return rng.Next(); }
std::int64_t Random(std::int64_t n) { return static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(n)); }

void AppendLines(std::string& out, std::size_t bytes) { penna::bench::AppendLines(out, bytes, rng); }

// Writes size bytes with a plain write loop and flushes them with fsync.
void WriteFlushed(const std::string& name, const char* data, std::size_t size) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::perror(name.c_str());
    std::exit(2);
  }
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, std::min<std::size_t>(size - done, 1 << 20));
    if (n <= 0) {
      std::perror("write");
      std::exit(2);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    std::perror("fsync");
    std::exit(2);
  }
  ::close(fd);
}

// Writes pieces of at most 16 MiB that fill(chunk, want) makes until about bytes are written.
template <class Fill>
std::size_t WritePieces(const std::string& name, std::size_t bytes, Fill&& fill) {
  std::string chunk;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::size_t total = 0;
  while (total < bytes) {
    chunk.clear();
    fill(chunk, std::min<std::size_t>(bytes - total, 16 << 20));
    if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
      std::perror("write");
      std::exit(2);
    }
    total += chunk.size();
  }
  // On the disk before anything is timed: a gigabyte still being written back competes with the
  // loads for the cores and the memory.
  if (::fsync(fd) != 0) {
    std::perror("fsync");
    std::exit(2);
  }
  ::close(fd);
  return total;
}

std::size_t GenerateFile(const std::string& name, std::size_t bytes) {
  return WritePieces(name, bytes, [](std::string& chunk, std::size_t want) { AppendLines(chunk, want); });
}

// Words of other scripts: two-byte Latin, Greek and Cyrillic letters, three-byte CJK and a
// combining mark, so lines hold characters of one to three bytes as such texts do.
constexpr const char* kUtf8Words[16] = {
    "Gr\xc3\xbc\xc3\x9f" "e", "stra\xc3\x9f" "e", "\xce\xba\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1",
    "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", "\xd1\x82\xd0\xb5\xd0\xba\xd1\x81\xd1\x82",
    "\xe6\x96\x87\xe5\xad\x97", "\xe7\xb7\xa8\xe9\x9b\x86\xe5\x99\xa8", "caf\xc3\xa9", "se\xcc\x81" "ance", "text",
    "\xc3\xa5r", "\xc5\x82\xc3\xb3" "d\xc5\xba", "\xe3\x81\x8b\xe3\x81\xaa", "line", "\xd0\xb4\xd0\xb0", "na\xc3\xafve"};

// A UTF-8 text of lines of 40 to 120 bytes, each ending with LF, of about bytes in all.
std::size_t GenerateUtf8File(const std::string& name, std::size_t bytes) {
  penna::bench::XorShift rng(0x2545f4914f6cdd1dull);
  return WritePieces(name, bytes, [&rng](std::string& chunk, std::size_t want) {
    while (chunk.size() < want) {
      const std::size_t length = 40 + static_cast<std::size_t>(rng.Next() % 81);
      const std::size_t begin = chunk.size();
      while (chunk.size() - begin < length) {
        if (chunk.size() > begin) chunk += ' ';
        chunk += kUtf8Words[rng.Next() % 16];
      }
      chunk += '\n';
    }
  });
}

// The reference of loading: the file into one buffer with plain reads.
double PlainRead(const std::string& name, std::size_t size) {
  return Time([&] {
    std::unique_ptr<char[]> buffer(new char[size]);
    const int fd = ::open(name.c_str(), O_RDONLY);
    std::size_t done = 0;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.get() + done, std::min<std::size_t>(size - done, 1 << 20));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != size) std::exit(3);
  });
}

// The reference of the parallel load: cat reading the file into /dev/null, the best of three.
double CatTime(const std::string& name) {
  const std::string command = "cat '" + name + "' > /dev/null";
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    best = std::min(best, Time([&] {
      if (std::system(command.c_str()) != 0) std::exit(3);
    }));
  }
  return best;
}

// The peak resident size since the last ResetPeakResident.
std::size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return static_cast<std::size_t>(std::atoll(line.c_str() + 6)) << 10;
  }
  return 0;
}
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Median time of one call, measured in batches so the clock costs little.
template <class F>
double MedianMicros(int batches, int per_batch, F&& fn) {
  std::vector<double> t;
  for (int b = 0; b < batches; ++b) {
    const auto start = Clock::now();
    for (int i = 0; i < per_batch; ++i) fn();
    t.push_back(Seconds(start) * 1e6 / per_batch);
  }
  return Median(t);
}

volatile std::int64_t sink;

// What the view asks of the control after a key, before and while it paints: the caret's x for the
// scroll bars and again to keep the caret in view, the first position of the caret's line inside
// the window and its x, and the caret's x for its rectangle.
void RepaintWork(const Memo& m, int view_width) {
  const Memo::Pos caret = m.Caret();
  std::int64_t x = m.XOfPosition(caret);
  x += m.XOfPosition(caret);
  const Memo::Pos first = m.PositionAtX(m.LineOfPos(caret), std::max<std::int64_t>(0, x / 2 - view_width));
  sink = x + m.XOfPosition(first) + m.XOfPosition(caret);
}

// Widths as a proportional font gives them: nothing can be counted, every byte is measured.
MemoMetrics Proportional() {
  MemoMetrics m = MemoMetrics::Fixed(8, 16);
  for (int c = 0; c < 256; ++c) m.widths[static_cast<std::size_t>(c)] = 5 + c % 7;
  return m;
}

void Utf8Figures(const std::string& dir, std::size_t mib, const std::string& big) {
  // A UTF-8 text of the same size (Latin with accents, Greek, Cyrillic, CJK, combining marks),
  // and a Windows-1252 one, against the ASCII one: loading with all threads, and word wrap in an
  // 800-pixel window.
  const std::string utf8 = dir + "/edit_control_bench_utf8.txt";
  const std::size_t utf8_size = GenerateUtf8File(utf8, mib << 20);
  // Loads with all threads, the best of three each, the two files in turn.
  auto load_both = [](const std::string& name, const std::string& beside) {
    double best = 1e9;
    double best_beside = 1e9;
    for (int run = 0; run < 3; ++run) {
      for (const std::string* file : {&name, &beside}) {
        Memo m;
        ::malloc_trim(0);
        const double t = Time([&] { m.LoadFile(*file); });
        double& into = file == &name ? best : best_beside;
        into = std::min(into, t);
      }
    }
    return std::pair{best, best_beside};
  };
  // Wraps with all threads, the best of four each, the two texts in turn run for run, so that
  // both meet the same state of the machine (the other engineers' work on it comes and goes).
  auto wrap_both = [](const std::string& name, const std::string& beside, bool* utf8_mode, bool* beside_utf8) {
    Memo m[2];
    double best[2] = {1e9, 1e9};
    for (int k = 0; k < 2; ++k) {
      m[k].LoadFile(k == 0 ? name : beside);
      m[k].SetMetrics(MemoMetrics::Fixed(8, 16));
      m[k].SetViewWidth(800 - 17 - 4);
    }
    *utf8_mode = m[0].Utf8();
    *beside_utf8 = m[1].Utf8();
    // Four runs each, the first of a pair in turn too: whichever goes first after the other's
    // unwrap meets a different cache.
    for (int run = 0; run < 4; ++run) {
      for (int i = 0; i < 2; ++i) {
        const int k = (run + i) % 2;
        best[k] = std::min(best[k], Time([&] { m[k].SetWordWrap(true); }));
        m[k].SetWordWrap(false);
      }
    }
    return std::pair{best[0], best[1]};
  };
  const auto [utf8_load, ascii_load] = load_both(utf8, big);
  bool ascii_mode = false;
  bool utf8_mode = false;
  const auto [utf8_wrap, ascii_wrap] = wrap_both(utf8, big, &utf8_mode, &ascii_mode);
  std::printf("# %zu-byte UTF-8 text, read as UTF-8: %s (the ASCII one: %s)\n", utf8_size, utf8_mode ? "yes" : "no",
              ascii_mode ? "yes" : "no");
  if (!utf8_mode) {
    std::printf("# the UTF-8 text was not read as UTF-8: its figures mean nothing\n");
    ++reporter.failures;
  }
  Report("load_utf8_s(vs ASCII, 1.5x)", utf8_load, ascii_load, 1.5);
  Report("word_wrap_utf8_on_s(vs ASCII, 1.5x)", utf8_wrap, ascii_wrap, 1.5);
  ::unlink(utf8.c_str());

  // The ASCII text with every e made an e acute of Windows-1252: read a byte a character, as
  // fast as ASCII.
  const std::string cp1252 = dir + "/edit_control_bench_cp1252.txt";
  {
    const int in = ::open(big.c_str(), O_RDONLY);
    const int out = ::open(cp1252.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string chunk(16 << 20, '\0');
    for (ssize_t n; (n = ::read(in, chunk.data(), chunk.size())) > 0;) {
      std::replace(chunk.begin(), chunk.begin() + n, 'e', '\xe9');
      if (::write(out, chunk.data(), static_cast<std::size_t>(n)) != n) {
        std::perror("write");
        std::exit(2);
      }
    }
    ::close(in);
    if (::fsync(out) != 0) {
      std::perror("fsync");
      std::exit(2);
    }
    ::close(out);
  }
  bool cp1252_mode = true;
  // Against the ASCII load measured again beside it, run for run, so both see the same machine.
  const auto [cp1252_load, ascii_beside] = load_both(cp1252, big);
  bool ascii_again = false;
  const auto [cp1252_wrap, ascii_wrap_beside] = wrap_both(cp1252, big, &cp1252_mode, &ascii_again);
  if (cp1252_mode) {
    std::printf("# the Windows-1252 text was read as UTF-8: its figures mean nothing\n");
    ++reporter.failures;
  }
  Report("load_cp1252_s(vs ASCII, 1.1x)", cp1252_load, ascii_beside, 1.1);
  Report("word_wrap_cp1252_on_s(vs ASCII, 1.1x)", cp1252_wrap, ascii_wrap_beside, 1.1);
  ::unlink(cp1252.c_str());
}

}  // namespace

// Select All, Delete and Undo on the loaded text: the undo record keeps the text's own blocks, so
// the memory on top of the text stays a small part of it (a copy would be the whole text again).
void DeleteAllAndUndo(Memo& memo, std::size_t file_size) {
  const std::int64_t length = memo.TextLength();
  const int lines = memo.LineCount();
  ::malloc_trim(0);
  const std::size_t before = ResidentBytes();
  ResetPeakResident();
  const double seconds = Time([&] {
    memo.SelectAll();
    memo.TypeDelete();
    memo.Undo();
  });
  const double extra = static_cast<double>(PeakResidentBytes() - before) / (1 << 20);
  if (memo.TextLength() != length || memo.LineCount() != lines) {
    std::printf("delete_all_undo: the text did not come back whole\n");
    ++reporter.failures;
  }
  std::printf("# select all, delete, undo: %.3f s\n", seconds);
  Report("delete_all_undo_peak_mib(0.1x file)", extra, static_cast<double>(file_size) / (1 << 20), 0.1);
}

// The parallel loader with 1, 2 and all threads against cat of the same file; with one thread
// it must be no slower than the loader of old (the builder fed in order), measured here too.
void ThreadedLoadFigures(const std::string& big, std::size_t big_size, const std::string& mid) {
  // Timed in turn with the one-thread load, run for run, so that both meet the same state of the
  // machine (fresh pages cost here from 0.5 to 1.7 s a GiB from one minute to the next).
  double serial = 1e9;
  const auto time_serial = [&] {
    ::malloc_trim(0);  // fresh pages for every load, as a new window gets them
    serial = std::min(serial, Time([&] {
      penna::platform::MemoText::Builder builder(1LL << 40, "full");
      penna::platform::Files().ReadChunks(big, [&builder](std::string_view chunk) { builder.AppendNormalized(chunk); });
      builder.Finish();
    }));
  };
  struct Target {
    const char* name;
    const std::string* file;
    unsigned threads;
    double limit;  // times cat
  };
  const Target targets[] = {
      {"load_big_1_thread_s(vs cat)", &big, 1, 0},   {"load_big_2_threads_s(vs cat)", &big, 2, 5.0},
      {"load_big_all_threads_s(vs cat)", &big, 0, 3.0}, {"load_100_1_thread_s(vs cat)", &mid, 1, 0},
      {"load_100_2_threads_s(vs cat)", &mid, 2, 5.0},  {"load_100_all_threads_s(vs cat)", &mid, 0, 3.0},
  };
  double cat_big = CatTime(big);
  double cat_mid = CatTime(mid);
  double one_thread_big = 0;
  double peak = 0;
  for (const Target& t : targets) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      {
        Memo memo;
        memo.SetLoadThreads(t.threads);
        ::malloc_trim(0);  // what earlier runs freed goes back: fresh pages, and a peak of this load's own
        ResetPeakResident();
        const std::size_t before = ResidentBytes();
        best = std::min(best, Time([&] { memo.LoadFile(*t.file); }));
        if (t.file == &big && t.threads == 0) peak = static_cast<double>(PeakResidentBytes() - before);
      }
      if (t.file == &big && t.threads == 1) time_serial();
    }
    const double cat = t.file == &big ? cat_big : cat_mid;
    if (t.file == &big && t.threads == 1) one_thread_big = best;
    // Without a limit of its own, a line shows the ratio only and holds at any.
    // Two threads only show their gain with two cores to run on (idle but for a quarter).
    if (const double free = t.threads == 2 ? penna::bench::FreeCores() : 2; free < 1.75) {
      char why[96];
      std::snprintf(why, sizeof why, "%.2f of the cores this process may use idle, two threads need 2", free);
      reporter.Skip(t.name, best, cat, why);
    } else {
      Report(t.name, best, cat, t.limit > 0 ? t.limit : 1e9);
    }
  }
  Report("load_big_1_thread_s(vs old loader)", one_thread_big, serial, 1.05);
  Report("load_big_peak_resident_mib(1.15x file)", peak / (1 << 20), static_cast<double>(big_size) / (1 << 20), 1.15);
}

// Word wrap of the big text: in an 800-pixel window, in a narrow one, and with all threads
// against one.
void WrapFigures(Memo& memo, int lines) {
  // An 800-pixel window: the text area is what the vertical scroll bar and margins leave.
  memo.SetMetrics(MemoMetrics::Fixed(8, 16));
  memo.SetViewWidth(800 - 17 - 4);
  Report("word_wrap_on_s", Time([&] { memo.SetWordWrap(true); }), 2.0, 1.0);
  std::printf("# wrapped into %d display lines from %d lines\n", memo.LineCount(), lines);
  memo.SetWordWrap(false);
  // A narrow window, 40 columns: nearly every line wraps, once or twice.
  memo.SetViewWidth(40 * 8);
  Report("word_wrap_narrow_on_s", Time([&] { memo.SetWordWrap(true); }), 2.0, 1.0);
  std::printf("# wrapped into %d display lines\n", memo.LineCount());
  memo.SetWordWrap(false);
  // The whole gigabyte wrapped by all threads in the 800-pixel window against one thread's
  // share of the work: the same wrap on one thread divided by the threads. The best of three
  // each, in turn run for run, so that both meet the same state of the machine.
  memo.SetViewWidth(800 - 17 - 4);
  const unsigned threads = memo.WrapThreads();
  double wrap = 1e9;
  double one = 1e9;
  for (int run = 0; run < 3; ++run) {
    for (const unsigned n : {1u, 0u}) {
      memo.SetWrapThreads(n);
      double& best = n == 1 ? one : wrap;
      best = std::min(best, Time([&] { memo.SetWordWrap(true); }));
      memo.SetWordWrap(false);
    }
  }
  std::printf("# wrapped by %u threads; by one: %.4f s\n", threads, one);
  const char* name = "word_wrap_all_threads_s(1 thread/n)";
  // Threads only show their gain with a core each to run on (idle but for a quarter).
  if (threads < 2) {
    reporter.Skip(name, wrap, one, "one core to run on: no gain to judge");
  } else if (const double free = penna::bench::FreeCores(); free < threads - 0.25) {
    char why[96];
    std::snprintf(why, sizeof why, "%.2f of the cores this process may use idle, %u threads need %u", free, threads,
                  threads);
    reporter.Skip(name, wrap, one / threads, why);
  } else {
    Report(name, wrap, one / threads, 1.5);
  }
}

// The save as the editor does it (the text in the file's own line breaks, a temporary file,
// fsync, rename) against the same bytes written by a plain write loop and flushed with fsync.
void SaveFigures(const Memo& memo, const std::string& out) {
  penna::platform::FileSystem& files = penna::platform::Files();
  std::string bytes;
  memo.ForEachFileChunk([&bytes](std::string_view piece) { bytes.append(piece); });
  double save = 1e9;
  double flushed = 1e9;
  for (int run = 0; run < 3; ++run) {
    ::unlink(out.c_str());
    save = std::min(save, Time([&] {
      penna::platform::SaveFile(files, out, nullptr, [&](const penna::platform::FileSystem::ChunkSink& sink) {
        memo.ForEachFileChunk(sink);
      });
    }));
    ::unlink(out.c_str());
    flushed = std::min(flushed, Time([&] { WriteFlushed(out, bytes.data(), bytes.size()); }));
  }
  ::unlink(out.c_str());
  Report("save_s(limit 1.2x write+fsync)", save, flushed, 1.2);
}

// One 20 MiB line without a break: a key typed in its middle and at its end, and the slowest
// caret move, unwrapped and wrapped. Measured before the gigabyte's sections, in a heap as a fresh
// program has it: after them the same key, with the same instructions, took four to six times as
// long (the heap they leave behind; trimming it first recovered half).
void LongLineFigures() {
  std::string line;
  penna::bench::XorShift words(0x9e3779b97f4a7c15ull);
  penna::bench::AppendLines(line, 20 << 20, words);
  std::replace(line.begin(), line.end(), '\n', ' ');
  // A key takes a few microseconds: the median of five fresh texts, so that one interrupt or
  // a neighbour's burst on the shared cache does not make the figure.
  constexpr int kRuns = 5;
  double figures[2][3][kRuns];
  for (int run = 0; run < kRuns; ++run) {
    Memo one;
    one.SetMetrics(MemoMetrics::Fixed(8, 16));
    one.SetViewWidth(800 - 17 - 4);
    one.LoadText(line);
    const int middle = one.TextLength() / 2;
    auto worst_move = [&](int at) {
      double worst = 0;
      for (auto move : {penna::platform::MemoMove::CharRight, penna::platform::MemoMove::CharLeft,
                        penna::platform::MemoMove::WordRight, penna::platform::MemoMove::WordLeft,
                        penna::platform::MemoMove::LineDown, penna::platform::MemoMove::LineUp,
                        penna::platform::MemoMove::LineEnd, penna::platform::MemoMove::LineHome}) {
        one.SetSelStart(at);
        worst = std::max(worst, Time([&] { one.MoveCaret(move, false); }));
      }
      return worst * 1e3;
    };
    for (const int wrap : {0, 1}) {
      one.SetWordWrap(wrap != 0);
      one.SetSelStart(middle);
      figures[wrap][0][run] = Time([&] { one.TypeChar('x'); }) * 1e3;
      one.SetSelStart(one.TextLength());
      figures[wrap][1][run] = Time([&] { one.TypeChar('x'); }) * 1e3;
      figures[wrap][2][run] = worst_move(middle);
    }
  }
  auto median = [](double* v) {
    std::sort(v, v + kRuns);
    return v[kRuns / 2];
  };
  for (const int wrap : {0, 1}) {
    Report(wrap ? "long_line_wrap_type_middle_ms" : "long_line_type_middle_ms", median(figures[wrap][0]), 16.0, 1.0);
    Report(wrap ? "long_line_wrap_type_end_ms" : "long_line_type_end_ms", median(figures[wrap][1]), 16.0, 1.0);
    Report(wrap ? "long_line_wrap_worst_move_ms" : "long_line_worst_move_ms", median(figures[wrap][2]), 16.0, 1.0);
  }
}

int main(int argc, char** argv) {
  const penna::bench::Options options = penna::bench::ParseOptions(argc, argv);
  const std::string& dir = options.dir;
  const std::size_t mib = options.mib;
  const std::string big = dir + "/edit_control_bench_big.txt";
  const std::string mid = dir + "/edit_control_bench_100.txt";
  const std::string out = dir + "/edit_control_bench_out.txt";
  const std::size_t big_size = GenerateFile(big, mib << 20);
  const std::size_t mid_size = GenerateFile(mid, std::min<std::size_t>(mib, 100) << 20);
  std::printf("# %zu-byte and %zu-byte texts of 40- to 120-character lines with LF breaks\n", big_size, mid_size);
  std::printf("# %-32s %12s %12s %8s\n", "name", "value", "reference", "ratio");
  // --utf8-only: the UTF-8 figures and nothing else; --undo-only: the same for Select All, Delete,
  // Undo; --load-only: the loads of the two texts with 1, 2 and all threads; --wrap-only: the
  // wraps of the big text; --save-only: its save; --long-line-only: the keys and moves on one
  // 20 MiB line.
  // A figure of the big text as loaded.
  const auto of_loaded = [&big](const std::function<void(Memo&)>& figures) {
    return [&big, figures] {
      Memo memo;
      memo.LoadFile(big);
      figures(memo);
    };
  };
  const std::pair<const char*, std::function<void()>> only[] = {
      {"--long-line-only", [] { LongLineFigures(); }},
      {"--load-only", [&] { ThreadedLoadFigures(big, big_size, mid); }},
      {"--wrap-only", of_loaded([](Memo& memo) { WrapFigures(memo, memo.LineCount()); })},
      {"--save-only", of_loaded([&out](Memo& memo) { SaveFigures(memo, out); })},
      {"--undo-only", of_loaded([big_size](Memo& memo) { DeleteAllAndUndo(memo, big_size); })},
      {"--utf8-only", [&] { Utf8Figures(dir, mib, big); }},
  };
  for (int i = 1; i < argc; ++i) {
    for (const auto& [option, figures] : only) {
      if (std::strcmp(argv[i], option) != 0) continue;
      figures();
      ::unlink(big.c_str());
      ::unlink(mid.c_str());
      return reporter.failures == 0 ? 0 : 1;
    }
  }

  LongLineFigures();

  {
    // Load: the better of two runs each, reference first so the file is in the cache for both.
    const double ref = std::min(PlainRead(big, big_size), PlainRead(big, big_size));
    double load = 1e9;
    std::size_t resident = 0;
    for (int run = 0; run < 2; ++run) {
      Memo memo;
      ::malloc_trim(0);
      load = std::min(load, Time([&] { memo.LoadFile(big); }));
      resident = ResidentBytes();
    }
    Report("load_s(limit 1.5x plain read)", load, ref, 1.5);
    Report("resident_mib(limit 1.2x file)", static_cast<double>(resident) / (1 << 20),
           static_cast<double>(big_size) / (1 << 20), 1.2);
  }

  ThreadedLoadFigures(big, big_size, mid);

  Memo memo;
  memo.LoadFile(big);
  const std::int64_t length = memo.TextLength();
  const int lines = memo.LineCount();

  DeleteAllAndUndo(memo, big_size);

  Report("line_of_pos_us", MedianMicros(101, 1000, [&] { sink = memo.LineOfPos(static_cast<int>(Random(length))); }),
         1.0, 1.0);
  Report("line_start_us", MedianMicros(101, 1000, [&] { sink = memo.LineStart(static_cast<int>(Random(lines))); }),
         1.0, 1.0);
  Report("line_count_us", MedianMicros(101, 1000, [&] { sink = memo.LineCount(); }), 1.0, 1.0);
  Report("selection_queries_us", MedianMicros(101, 200, [&] {
           memo.SetSelStart(static_cast<int>(Random(length)));
           memo.SetSelLength(static_cast<int>(Random(200)));
           sink = memo.SelStartLine() + memo.SelStartColumn() + memo.SelEndLine() + memo.SelEndColumn() +
                  memo.CaretLine() + memo.CaretLineStart() + memo.NextLineStart();
         }) / 9,  // nine calls per round
         1.0, 1.0);

  {
    std::vector<double> typed, replaced;
    for (int i = 0; i < 2001; ++i) {
      memo.SetSelStart(static_cast<int>(Random(memo.TextLength())));
      typed.push_back(Time([&] { memo.TypeChar('x'); }) * 1e6);
    }
    for (int i = 0; i < 2001; ++i) {
      const int p = static_cast<int>(Random(memo.TextLength() - 10));
      replaced.push_back(Time([&] {
                           memo.SetSelStart(p);
                           memo.SetSelLength(3);
                           memo.ReplaceSel("word");
                         }) *
                         1e6);
    }
    Report("type_char_us", Median(typed), 20.0, 1.0);
    Report("replace_sel_us", Median(replaced), 20.0, 1.0);
  }

  {
    // A Replace All: one million replacements walking forward through the 100 MiB text.
    Memo hundred;
    hundred.LoadFile(mid);
    const double t = Time([&] {
      int p = 0;
      for (int i = 0; i < 1000000; ++i) {
        hundred.SetSelStart(p);
        hundred.SetSelLength(3);
        hundred.ReplaceSel("words");
        p = hundred.SelStart() + 95;
        if (p + 3 > hundred.TextLength()) p = 0;
      }
    });
    Report("replace_all_1m_s", t, 0.5, 1.0);
  }

  WrapFigures(memo, lines);

  SaveFigures(memo, out);


  {
    // A key at the end of a single line of 20, 100 and 200 MiB: typing the character against the
    // same at the end of an 80-character line after it in the same text, and the whole key with the
    // repaint it asks for (fixed and proportional widths) against a budget of 1 ms, far below what a
    // user can feel. Medians of the keys.
    const int view = 800 - 17 - 4;
    for (std::size_t mib_line : {20, 100, 200}) {
      std::string text;
      AppendLines(text, mib_line << 20);
      std::replace(text.begin(), text.end(), '\n', ' ');
      const auto long_end = static_cast<int>(text.size());
      text += "\r\n";
      std::string short_line;
      AppendLines(short_line, 80);
      short_line.pop_back();
      text += short_line;
      Memo m;
      m.SetViewWidth(view);
      m.LoadText(text);
      text = {};
      auto key = [&](int line_end, const MemoMetrics& metrics, bool repaint) {
        m.SetMetrics(metrics);
        std::vector<double> t;
        for (int k = 0; k < 5; ++k) {
          m.SetSelStart(line_end + k);
          t.push_back(Time([&] {
                        m.TypeChar('x');
                        if (repaint) RepaintWork(m, view);
                      }) *
                      1e3);
        }
        return Median(t);
      };
      const MemoMetrics fixed = MemoMetrics::Fixed(8, 16);
      // A key of a fraction of a microsecond against another: 21 of each, in turn key for key, so
      // that both meet the same state of the machine.
      m.SetMetrics(fixed);
      constexpr int kTyped = 21;
      std::vector<double> long_keys, short_keys;
      for (int k = 0; k < kTyped; ++k) {
        m.SetSelStart(long_end + k);
        long_keys.push_back(Time([&] { m.TypeChar('x'); }) * 1e3);
        m.SetSelStart(m.TextLength());
        short_keys.push_back(Time([&] { m.TypeChar('x'); }) * 1e3);
      }
      const double type_long = Median(long_keys);
      const double type_short = Median(short_keys);
      const double fixed_long = key(long_end + kTyped, fixed, true);
      const double prop_long = key(long_end + kTyped + 5, Proportional(), true);
      const std::string prefix = "line_" + std::to_string(mib_line) + "mib_";
      Report((prefix + "type_end_ms(vs short)").c_str(), type_long, type_short, 2.0);
      Report((prefix + "repaint_fixed_ms(key+paint, 1 ms)").c_str(), fixed_long, 1.0, 1.0);
      Report((prefix + "repaint_prop_ms(key+paint, 1 ms)").c_str(), prop_long, 1.0, 1.0);
    }
  }

  Utf8Figures(dir, mib, big);

  ::unlink(big.c_str());
  ::unlink(mid.c_str());
  std::printf("# %d target(s) missed\n", reporter.failures);
  return reporter.failures == 0 ? 0 : 1;
}
