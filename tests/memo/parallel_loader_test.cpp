// The parallel loader: the very store of the serial builder, wherever the range borders fall.
#include "memo/parallel_loader.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include "memo/memo_load_support.h"
#include "memo/memo_test_support.h"

namespace penna::platform {
namespace {

using namespace memo_test;

MemoText Serial(const std::string& bytes) {
  MemoText::Builder builder(1LL << 40, "full");
  builder.AppendNormalized(bytes);
  return builder.Finish();
}

// Loads in parallel and checks the breaks and the UTF-8 validity found against the builder's.
MemoText Parallel(const std::string& bytes, unsigned threads, std::uint64_t range_size) {
  MemoLoadSummary summary;
  MemoText text =
      MemoText::ParallelLoader::Load(MemoryInputFile(bytes), 1LL << 40, "full", {threads, range_size}, &summary);
  MemoText::Builder builder(1LL << 40, "full");
  builder.AppendNormalized(bytes);
  builder.Finish();
  EXPECT_EQ(summary.breaks.crlf, builder.Breaks().crlf);
  EXPECT_EQ(summary.breaks.lone_cr, builder.Breaks().lone_cr);
  EXPECT_EQ(summary.breaks.lone_lf, builder.Breaks().lone_lf);
  EXPECT_EQ(summary.utf8, builder.ValidUtf8()) << "ranges of " << range_size;
  return text;
}

// Bytes of a few kinds drawn at random, long enough to fill several blocks.
std::string Mixed(std::size_t n, unsigned seed) {
  static const char kBytes[] = {'a', 'b', ' ', '\r', '\n', '\0', '\xc3', '\xa9', '\xe2'};
  std::string s;
  std::uint64_t x = seed * 0x9e3779b97f4a7c15ull + 1;
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Mostly plain bytes, so lines run across borders too.
    s += (x % 16 < 11) ? 'a' : kBytes[(x >> 8) % sizeof kBytes];
  }
  return s;
}

TEST(MemoParallelLoaderTest, SmallFilesWithEveryPositionARangeBorder) {
  const std::vector<std::string> files = {
      "",
      "\n",
      "\r",
      "\r\n",
      "\r\n\r\n\r\n",                             // only breaks, each pair cut by a border somewhere
      "\n\n\r\r\n\r\n\n\r",                       // every kind of break next to each other
      "abc\r",                                    // a CR at the end
      "abc\r\n",
      "\nabc",                                    // an LF at the start
      std::string("a\0\r\0\n\0\r", 7),            // NULs before and after breaks
      std::string("\0\0\0", 3),
      "caf\xc3\xa9 \xe2\x82\xac\r\n\xf0\x9f\x98\x80\n",  // UTF-8 sequences cut anywhere
      "\xe2\x82",                                 // a sequence cut short at the end
      "a\x80\xf0\x9f\x98\x80\xf0\x9f\x98" "b\xc3",  // stray and cut-short sequences
      "\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80",     // overlong, surrogate, past U+10FFFF
      "one long line without any break at all",
  };
  for (const std::string& file : files) {
    const MemoText serial = Serial(file);
    for (unsigned threads : {1u, 2u, 3u}) {
      for (std::uint64_t range = 1; range <= file.size() + 1; ++range) {
        EXPECT_EQ(StoreDifference(Parallel(file, threads, range), serial), "")
            << "file of " << file.size() << " bytes, " << threads << " threads, ranges of " << range;
      }
    }
  }
}

TEST(MemoParallelLoaderTest, BordersAgainstBlockEdges) {
  // Breaks grow the text, so block edges fall anywhere against the file's range borders; a CR LF
  // can be cut by a block edge, by a range border or by both.
  const std::vector<std::string> files = {
      Mixed(3 * MemoText::kLoadBlock + 777, 1),
      std::string(MemoText::kLoadBlock - 1, 'x') + "\r\n" + std::string(MemoText::kLoadBlock, 'y'),
      std::string(MemoText::kLoadBlock - 1, 'x') + "\n" + std::string(MemoText::kLoadBlock - 2, 'y') + "\r",
      std::string(2 * MemoText::kLoadBlock, '\n'),  // a file of only line breaks, twice as long loaded
      std::string(MemoText::kLoadBlock, 'z'),       // exactly one full block
  };
  for (const std::string& file : files) {
    const MemoText serial = Serial(file);
    for (std::uint64_t range : {std::uint64_t{997}, std::uint64_t{MemoText::kLoadBlock - 1},
                                std::uint64_t{MemoText::kLoadBlock}, std::uint64_t{MemoText::kLoadBlock + 1},
                                std::uint64_t{file.size() / 2}, std::uint64_t{file.size() - 1}}) {
      for (unsigned threads : {2u, 8u}) {
        EXPECT_EQ(StoreDifference(Parallel(file, threads, range), serial), "")
            << "file of " << file.size() << " bytes, " << threads << " threads, ranges of " << range;
      }
    }
  }
}

TEST(MemoParallelLoaderTest, EveryKindOfBreakAtEveryPlaceOfALongRange) {
  // Ranges long enough to be copied many bytes a step: a break of each kind at each place of a
  // step, the second one also in each of the last steps before the copy goes on a line at a time
  // (a few hundred bytes before the end). One thread, so that the cases stay quick.
  for (const char* brk : {"\n", "\r", "\r\n", "\n\r", "\r\r\n", "\n\n"}) {
    for (std::size_t at = 0; at < 64; ++at) {
      for (std::size_t tail = 180; tail < 260; ++tail) {
        std::string file = std::string(at, 'a') + brk + std::string(300, 'b') + brk + std::string(tail, 'c');
        file += file;  // a second range of the same
        ASSERT_EQ(StoreDifference(Parallel(file, 1, file.size() / 2), Serial(file)), "")
            << "break " << (brk[0] == '\r' ? "CR" : "LF") << "... of " << std::strlen(brk) << " bytes at " << at
            << ", the second " << tail << " bytes before the end";
      }
    }
  }
}

TEST(MemoParallelLoaderTest, Utf8IsCheckedWhereverASequenceFalls) {
  // The write looks at a step of plain ASCII only while a sequence is open: sequences good and bad
  // at every place of a step, then across the end of a read (a mebibyte) inside a range.
  const std::string kSequences[] = {
      "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",                  // well-formed
      "\xc3", "\xe2\x82", "\xf0\x9f\x98",                               // cut short
      "\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",          // stray, overlong, surrogate, too high
      "\xc3" + std::string(64, 'x') + "\xa9",                             // a lead, and its byte a step too late
  };
  for (const std::string& seq : kSequences) {
    for (std::size_t at = 0; at < 130; ++at) {
      std::string file = std::string(300, 'a') + "\n" + std::string(at, 'b') + seq + std::string(400, 'c') + "\r\n";
      file += file;
      ASSERT_EQ(StoreDifference(Parallel(file, 2, file.size() / 2), Serial(file)), "")
          << seq.size() << "-byte sequence " << at << " bytes into the second line";
    }
    const std::size_t read = std::size_t{1} << 20;
    for (std::size_t at = read - 4; at <= read + 1; ++at) {
      const std::string file = std::string(at, 'a') + seq + std::string(5000, 'b');
      ASSERT_EQ(StoreDifference(Parallel(file, 2, file.size() - 1000), Serial(file)), "")
          << seq.size() << "-byte sequence at " << at;
    }
  }
}

TEST(MemoParallelLoaderTest, ChoosesItsOwnRangesForTheMachine) {
  const std::string file = Mixed(3 * MemoText::ParallelLoader::kMinRange + 12345, 7);
  EXPECT_EQ(StoreDifference(Parallel(file, 0, 0), Serial(file)), "");
  EXPECT_EQ(StoreDifference(Parallel(file, 1, 0), Serial(file)), "");
}

#if defined(__linux__)
TEST(MemoParallelLoaderTest, AsManyThreadsAsCoresItMayRunOn) {
  // Limited to one core, as taskset or a container would, the machine's other cores do not count.
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(MemoText::MachineThreads(64), static_cast<unsigned>(CPU_COUNT(&all)));
  EXPECT_EQ(MemoText::MachineThreads(1), 1u);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned limited = MemoText::MachineThreads(8);
  sched_setaffinity(0, sizeof all, &all);
  EXPECT_EQ(limited, 1u);
}
#endif

TEST(MemoParallelLoaderTest, ReportsFailuresOfAnyRange) {
  const std::string file = Mixed(100000, 3);
  try {
    MemoText::ParallelLoader::Load(MemoryInputFile(file, 70000), 1LL << 40, "full", {4, 1000});
    FAIL() << "no read error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot read file");
  }
  // "ab\n" is four bytes loaded: the capacity counts the text, not the file.
  EXPECT_EQ(MemoText::ParallelLoader::Load(MemoryInputFile("ab\n"), 4, "too big", {2, 1}).Length(), 4);
  try {
    MemoText::ParallelLoader::Load(MemoryInputFile("abc\n"), 4, "too big", {2, 1});
    FAIL() << "no capacity error";
  } catch (const MemoCapacityError& e) {
    EXPECT_STREQ(e.what(), "too big");
  }
}

}  // namespace
}  // namespace penna::platform
