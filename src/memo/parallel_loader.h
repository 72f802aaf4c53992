// Loading a file with several threads: each normalises and indexes a range, the ranges are stitched.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/file_system.h"
#include "memo/line_breaks.h"
#include "memo/text.h"

namespace penna::platform {

// What a load found besides the text: the file's breaks and whether it is valid UTF-8.
struct MemoLoadSummary {
  LineBreakCount breaks;
  bool utf8 = true;
};

// How a file is split for loading.
struct MemoLoadPlan {
  unsigned threads = 0;          // 0: MachineThreads(kMaxThreads)
  std::uint64_t range_size = 0;  // 0: the file split evenly among the threads
};

// Loads a file as the builder's AppendNormalized would, into the same blocks and line starts.
//
// Two passes over the file, split into ranges among the threads: the first counts what each range
// but the last becomes (every lone CR or LF grows by one byte), all threads at work on pieces of
// them, so every range knows where its bytes go; the second writes them straight into the blocks
// at their final places, lists the line starts per block and checks the bytes for UTF-8, counting
// the last range as it goes. A range looks at the byte before it, so a CR LF across a border is
// one break (the range holding the CR puts it); a block cut by a border gets bytes and starts
// from both sides.
class MemoText::ParallelLoader {
 public:
  static constexpr unsigned kMaxThreads = 8;
  // Files smaller than this are read in one pass of the builder by the calling thread, unless the
  // plan names a range size.
  static constexpr std::uint64_t kMinRange = 4u << 20;

  // Throws MemoCapacityError (with capacity_message) when the text would not fit, FileError when
  // reading fails.
  static MemoText Load(const InputFile& file, Pos capacity, const std::string& capacity_message,
                       const MemoLoadPlan& plan = {}, MemoLoadSummary* summary = nullptr);
};

}  // namespace penna::platform
