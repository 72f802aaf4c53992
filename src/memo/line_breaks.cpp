// Line-break styles: naming a file's from its counts, and writing the control's breaks in one.
#include "memo/line_breaks.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace penna::platform {

LineBreakStyle LineBreakCount::Style() const {
  if (crlf == 0 && lone_cr == 0 && lone_lf == 0) return kNativeLineBreaks;
  if (lone_lf > 0 && crlf == 0 && lone_cr == 0) return LineBreakStyle::Lf;
  if (lone_cr > 0 && crlf == 0 && lone_lf == 0) return LineBreakStyle::Cr;
  return LineBreakStyle::CrLf;
}

LineBreakWriter::LineBreakWriter(LineBreakStyle style, std::function<void(std::string_view)> sink)
    : style_(style), sink_(std::move(sink)) {}

namespace {

// Gathered into large writes: the pieces may be as small as a block's gap leaves them.
constexpr std::size_t kFlush = std::size_t{1} << 20;
// A step reads 64 bytes and 64 past them, and writes each run of kept bytes as 64 whole bytes.
constexpr std::size_t kStep = 64;
constexpr std::size_t kRoom = kFlush + 2 * kStep;

#if defined(__SSE2__)
// Bit k set where d[k] == c, for k in [0, 64).
inline std::uint64_t Mask64(const char* d, char c) {
  const __m128i v = _mm_set1_epi8(c);
  std::uint64_t m = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * k));
    m |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v)))) << (16 * k);
  }
  return m;
}
#endif

}  // namespace

void LineBreakWriter::Flush() {
  if (used_ > 0) sink_(std::string_view(out_.data(), used_));
  used_ = 0;
}

void LineBreakWriter::Put(std::string_view bytes) {
  if (bytes.empty()) return;
  if (style_ == LineBreakStyle::CrLf) {
    sink_(bytes);
    return;
  }
  const char brk = style_ == LineBreakStyle::Lf ? '\n' : '\r';
  if (out_.size() < kRoom) out_.resize(kRoom);
  const char* d = bytes.data();
  const std::size_t n = bytes.size();
  char* out = out_.data();
  std::size_t i = 0;
  if (pending_cr_) {
    pending_cr_ = false;
    if (d[0] == '\n') {
      out[used_++] = brk;
      i = 1;
    } else {
      out[used_++] = '\r';
    }
  }
#if defined(__SSE2__)
  // 64 bytes a step: a pair loses its CR (LF style) or its LF (CR style); the runs between are
  // copied as whole steps, each advancing the output by its own length only.
  bool drop_first = false;  // the step's first byte is the LF of a pair whose CR ended the last one
  while (i + 2 * kStep <= n) {
    if (used_ >= kFlush) Flush();
    const std::uint64_t cr = Mask64(d + i, '\r');
    if (cr == 0 && !drop_first) {
      std::memcpy(out + used_, d + i, kStep);
      used_ += kStep;
      i += kStep;
      continue;
    }
    const std::uint64_t pairs = cr & Mask64(d + i + 1, '\n');  // a CR at k with a LF at k + 1
    std::uint64_t drop = style_ == LineBreakStyle::Lf ? pairs : (pairs << 1) | (drop_first ? 1u : 0u);
    drop_first = style_ == LineBreakStyle::Cr && (pairs >> 63) != 0;
    std::size_t from = 0;
    for (; drop != 0; drop &= drop - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(drop));
      std::memcpy(out + used_, d + i + from, kStep);
      used_ += k - from;
      from = k + 1;
    }
    std::memcpy(out + used_, d + i + from, kStep);
    used_ += kStep - from;
    i += kStep;
  }
  if (drop_first) ++i;  // that LF; its CR went out as the break
#endif
  while (i < n) {
    if (used_ >= kFlush) Flush();
    const std::size_t end = std::min(n, i + (kFlush - used_));  // what fits, with a break after it
    const void* hit = std::memchr(d + i, '\r', end - i);
    const std::size_t cr = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - d) : end;
    std::memcpy(out + used_, d + i, cr - i);
    used_ += cr - i;
    i = cr;
    if (cr == end) continue;
    if (cr + 1 == n) {
      pending_cr_ = true;  // its LF, if any, starts the next piece
      break;
    }
    if (d[cr + 1] == '\n') {
      out[used_++] = brk;
      i = cr + 2;
    } else {
      out[used_++] = '\r';
      i = cr + 1;
    }
  }
  if (used_ >= kFlush) Flush();
}

void LineBreakWriter::Finish() {
  if (pending_cr_ && style_ != LineBreakStyle::CrLf) {
    if (out_.size() < kRoom) out_.resize(kRoom);
    out_[used_++] = '\r';
  }
  pending_cr_ = false;
  Flush();
}

void TurnBreaksBeside(LineBreakStyle style, const std::function<void(LineBreakWriter&)>& produce,
                      const std::function<void(std::string_view)>& sink) {
  // Turned pieces waiting for the sink, at most kAhead, and used ones to fill again (a megabyte
  // each: fresh ones would cost their pages every time).
  constexpr std::size_t kAhead = 3;
  struct Stopped {};
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> full;
  std::vector<std::string> spare;
  bool done = false;
  bool stop = false;
  std::exception_ptr error;
  std::thread helper([&] {
    try {
      LineBreakWriter writer(style, [&](std::string_view piece) {
        std::string slot;
        {
          std::unique_lock lock(mutex);
          changed.wait(lock, [&] { return stop || full.size() < kAhead; });
          if (stop) throw Stopped{};
          if (!spare.empty()) {
            slot = std::move(spare.back());
            spare.pop_back();
          }
        }
        slot.assign(piece);
        {
          std::lock_guard lock(mutex);
          full.push_back(std::move(slot));
        }
        changed.notify_all();
      });
      produce(writer);
      writer.Finish();
    } catch (const Stopped&) {
    } catch (...) {
      std::lock_guard lock(mutex);
      error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    changed.notify_all();
  });
  try {
    for (;;) {
      std::string slot;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !full.empty() || done; });
        if (error || full.empty()) break;
        slot = std::move(full.front());
        full.pop_front();
      }
      changed.notify_all();
      sink(slot);
      std::lock_guard lock(mutex);
      spare.push_back(std::move(slot));
    }
  } catch (...) {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
    helper.join();
    throw;
  }
  helper.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace penna::platform
