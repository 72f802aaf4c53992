// What the benchmarks share: their command-line options and a settings folder of their own.
#pragma once

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/recovery.h"
#include "platform/os/ini_file.h"

namespace penna::bench {

// --dir D (where big files are written, default /tmp) and --mib N (size of the big text, default 1024).
struct Options {
  std::string dir = "/tmp";
  std::size_t mib = 1024;
};

inline Options ParseOptions(int argc, char** argv) {
  Options o;
  // Options without a value of their own (a benchmark's switches) are passed over.
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--dir")) o.dir = argv[++i];
    else if (!std::strcmp(argv[i], "--mib")) o.mib = static_cast<std::size_t>(std::atol(argv[++i]));
  }
  return o;
}

// Result lines, name value reference ratio PASS|FAIL|SKIP; a target holds when value <= limit * reference.
class Reporter {
 public:
  void Report(const char* name, double value, double reference, double limit) {
    const double ratio = value / reference;
    const bool pass = ratio <= limit;
    if (!pass) ++failures;
    std::printf("%-36s %12.6f %12.6f %8.3f %s\n", name, value, reference, ratio, pass ? "PASS" : "FAIL");
    std::fflush(stdout);
  }
  // A figure this machine cannot judge now: printed with the reason, neither passed nor failed.
  void Skip(const char* name, double value, double reference, const std::string& why) {
    std::printf("# %s: %s\n", name, why.c_str());
    std::printf("%-36s %12.6f %12.6f %8.3f %s\n", name, value, reference, value / reference, "SKIP");
    std::fflush(stdout);
  }
  int failures = 0;
};

// Cores this process may run on that are idle now: the idle share of each of them over a quarter
// of a second, from /proc/stat, summed. The load average counts the whole machine, so on a shared
// machine it would call busy the cores this process was pinned to while others work elsewhere.
// Without /proc/stat, the cores less the load average (this process's own thread counted as free).
inline double FreeCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_ZERO(&set);
  const int cores = CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  // Per core of the set: busy and idle ticks.
  auto sample = [&set](std::vector<std::pair<double, double>>& ticks) {
    std::ifstream stat("/proc/stat");
    std::string line;
    while (std::getline(stat, line)) {
      int cpu = -1;
      unsigned long long v[8] = {};
      if (std::sscanf(line.c_str(), "cpu%d %llu %llu %llu %llu %llu %llu %llu %llu", &cpu, &v[0], &v[1], &v[2], &v[3],
                      &v[4], &v[5], &v[6], &v[7]) != 9 ||
          cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &set)) {
        continue;
      }
      const double idle = static_cast<double>(v[3] + v[4]);  // idle and waiting for I/O
      const double busy = static_cast<double>(v[0] + v[1] + v[2] + v[5] + v[6] + v[7]);
      ticks.emplace_back(busy, idle);
    }
  };
  std::vector<std::pair<double, double>> before, after;
  sample(before);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  sample(after);
  if (before.empty() || before.size() != after.size()) {
    double load[1] = {0};
    if (getloadavg(load, 1) != 1) return cores;
    return cores - std::max(0.0, load[0] - 1.0);
  }
  double free = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const double busy = after[i].first - before[i].first;
    const double idle = after[i].second - before[i].second;
    if (busy + idle > 0) free += idle / (busy + idle);
  }
  return free;
}

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Seconds that fn takes.
inline double Time(const std::function<void()>& fn) {
  const auto start = Clock::now();
  fn();
  return Seconds(start);
}

// A fast pseudo-random sequence (xorshift), the same on every run.
class XorShift {
 public:
  explicit XorShift(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_;
};

// Words of the benchmarks' generated texts.
inline constexpr const char* kWords[] = {"the", "quick", "brown", "fox",  "jumps", "over", "a",     "lazy",
                                         "dog", "editor", "text", "line", "of",    "and",  "penna", "gigabyte"};

// Lines of 40 to 120 characters (80 on average) made of words, each ending with LF, until out holds bytes.
inline void AppendLines(std::string& out, std::size_t bytes, XorShift& rng) {
  while (out.size() < bytes) {
    const std::size_t length = 40 + static_cast<std::size_t>(rng.Next() % 81);
    const std::size_t begin = out.size();
    while (out.size() - begin < length) {
      out += kWords[rng.Next() % 16];
      out += ' ';
    }
    out.resize(begin + length);
    out += '\n';
  }
}

// A settings folder for the run, so the user's settings play no part; removed at the end.
class PrivateSettings {
 public:
  PrivateSettings() {
    if (!mkdtemp(folder_)) {
      std::perror("mkdtemp");
      std::exit(2);
    }
    platform::SetSettingsFolder(folder_);
    SetRecoveryFolder(std::string(folder_) + "/recovery");
  }
  ~PrivateSettings() {
    platform::SetSettingsFolder("");
    SetRecoveryFolder("");
    std::filesystem::remove_all(folder_);
  }
  PrivateSettings(const PrivateSettings&) = delete;
  PrivateSettings& operator=(const PrivateSettings&) = delete;

 private:
  char folder_[32] = "/tmp/penna-bench.XXXXXX";
};

}  // namespace penna::bench
