// Loading a file with several threads into the very blocks and line starts the builder would make.
#include "memo/parallel_loader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "memo/builder.h"
#include "memo/line_starts.h"
#include "util/utf8.h"

namespace penna::platform {

using namespace memo_detail;  // the line-start entries, FindByte and Pos

namespace {

constexpr std::size_t kStep = std::size_t{1} << 20;  // read by one thread at a time

// A piece of the file with the byte before it ('\0' at the start of the file).
class Window {
 public:
  Window() : buffer_(new char[kStep + 1]) {}

  void Read(const InputFile& file, std::uint64_t from, std::uint64_t to) {
    if (from > 0) {
      file.ReadAt(from - 1, buffer_.get(), static_cast<std::size_t>(to - from + 1));
    } else {
      buffer_[0] = '\0';
      file.ReadAt(0, buffer_.get() + 1, static_cast<std::size_t>(to));
    }
    end_ = buffer_.get() + 1 + (to - from);
  }
  const char* begin() const { return buffer_.get() + 1; }
  const char* end() const { return end_; }

 private:
  std::unique_ptr<char[]> buffer_;
  const char* end_ = nullptr;
};

// What a range of the file becomes.
struct RangeResult {
  std::uint64_t begin = 0;  // in the file
  std::uint64_t end = 0;
  Pos out_begin = 0;  // in the text
  Pos out_length = 0;
  std::vector<std::pair<std::size_t, std::vector<std::uint32_t>>> starts;  // per block, in order
  Pos first_break = -1;  // where the first CR LF put begins, -1 when none
  Pos last_start = -1;   // the line start after the last one
  Pos longest = 0;       // the longest line between two of its breaks
  LineBreakCount breaks;  // each counted where its last byte lies
  bool utf8 = true;       // the sequences that end in the range are well-formed
};

// Length of the UTF-8 sequence that lead byte c begins, 0 when c begins none.
int SequenceLength(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// A UTF-8 check for the bytes from begin on: a sequence begun before them is checked from its lead
// byte on; one still open at the end is the next range's to check, or invalid at the end of the
// file.
Utf8Validator CheckFrom(const InputFile& file, std::uint64_t begin) {
  Utf8Validator utf8;
  if (begin > 0) {
    char back[3];
    const std::uint64_t from = begin >= 3 ? begin - 3 : 0;
    file.ReadAt(from, back, static_cast<std::size_t>(begin - from));
    for (std::uint64_t j = begin; j-- > from;) {
      const auto c = static_cast<unsigned char>(back[j - from]);
      if ((c & 0xC0) == 0x80) continue;
      if (j + static_cast<std::uint64_t>(SequenceLength(c)) > begin) {
        utf8.Feed(std::string_view(back + (j - from), static_cast<std::size_t>(begin - j)));
      }
      break;
    }
  }
  return utf8;
}

// What a range's CRs, LFs and LFs after a CR (the byte before the range too) make of its breaks:
// a CR LF across a border counts in the range of its LF, so the sums over ranges are exact.
void CountBreaks(std::size_t crs, std::size_t lfs, std::size_t pairs, LineBreakCount& breaks) {
  breaks.crlf += static_cast<std::int64_t>(pairs);
  breaks.lone_cr += static_cast<std::int64_t>(crs - pairs);
  breaks.lone_lf += static_cast<std::int64_t>(lfs - pairs);
}

// The length of the range's text: every CR puts a CR LF, an LF after a CR nothing (the range of the
// CR put it), any other LF a CR LF.
Pos CountRange(const InputFile& file, Window& w, RangeResult& r) {
  Pos extra = 0;
  for (std::uint64_t s = r.begin; s < r.end; s += kStep) {
    w.Read(file, s, std::min<std::uint64_t>(r.end, s + kStep));
    const auto* b = reinterpret_cast<const unsigned char*>(w.begin());
    const auto n = static_cast<std::size_t>(w.end() - w.begin());
    std::size_t crs = 0, lfs = 0, pairs = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step, counted in byte lanes (a match is -1) and summed every 255 steps, as the
    // baseline instruction set has no popcount.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    auto sum = [&zero](__m128i lanes) {
      const __m128i halves = _mm_sad_epu8(lanes, zero);
      return static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
    };
    while (i + 16 <= n) {
      __m128i lanes_cr = zero, lanes_lf = zero, lanes_pair = zero;
      for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i - 1));  // the window holds the byte before
        const __m128i is_lf = _mm_cmpeq_epi8(v, lf);
        lanes_cr = _mm_sub_epi8(lanes_cr, _mm_cmpeq_epi8(v, cr));
        lanes_lf = _mm_sub_epi8(lanes_lf, is_lf);
        lanes_pair = _mm_sub_epi8(lanes_pair, _mm_and_si128(is_lf, _mm_cmpeq_epi8(before, cr)));
      }
      crs += sum(lanes_cr);
      lfs += sum(lanes_lf);
      pairs += sum(lanes_pair);
    }
#endif
    for (; i < n; ++i) {
      crs += b[i] == '\r';
      lfs += b[i] == '\n';
      pairs += (b[i] == '\n') & (b[i - 1] == '\r');
    }
    extra += static_cast<Pos>(crs + lfs - 2 * pairs);
    CountBreaks(crs, lfs, pairs, r.breaks);
  }
  return static_cast<Pos>(r.end - r.begin) + extra;
}

// The UTF-8 check of a range as it is written, window by window in order: stretches of ASCII
// bytes met with no sequence open are passed over without a look.
class Utf8Stream {
 public:
  explicit Utf8Stream(Utf8Validator validator) : validator_(validator) {}
  // The next window's bytes begin at p.
  void Start(const char* p) { checked_ = p; }
  // Every byte before q is checked.
  void To(const char* q) {
    if (q > checked_) validator_.Feed(std::string_view(checked_, static_cast<std::size_t>(q - checked_)));
    checked_ = q;
  }
  // The bytes not yet checked before q are ASCII and no sequence is open: nothing to look at.
  void Skip(const char* q) { checked_ = q; }
  const Utf8Validator& Validator() const { return validator_; }

 private:
  Utf8Validator validator_;
  const char* checked_ = nullptr;
};

// Puts a range's text into the blocks at its final place and notes its line starts.
class Sink {
 public:
  Sink(char* const* blocks, RangeResult& r)
      : blocks_(blocks), r_(r), out_(r.out_begin), starts_(new std::uint32_t[kMostStarts]) {}

  void Put(const char* p, std::size_t n) {
    while (n > 0) {
      const std::size_t k = std::min<std::size_t>(n, Room());
      std::memcpy(At(), p, k);
      out_ += static_cast<Pos>(k);
      p += k;
      n -= k;
    }
  }

  // Puts a CR LF.
  void Break() {
    const Pos cr = out_;
    if (Room() >= 2) {
      char* at = At();
      at[0] = '\r';
      at[1] = '\n';
      out_ += 2;
    } else {
      Put("\r\n", 2);
    }
    Noted(cr);
  }

  // A CR LF is in place at cr: the line after it starts there, noted in the block of its LF.
  void Noted(Pos cr) {
    if (last_start_ < 0) {
      first_break_ = cr;
    } else {
      longest_ = std::max(longest_, cr - last_start_);
    }
    last_start_ = cr + 2;
    const Pos lf = cr + 1;
    const auto block = static_cast<std::size_t>(lf / MemoText::kLoadBlock);
    if (block != block_) {
      Flush();
      block_ = block;
    }
    starts_[count_++] = Hard(lf % MemoText::kLoadBlock + 1);
  }

#if defined(__SSE2__)
  const char* PutQuick(const char* p, const char* end, Utf8Stream& utf8);
#endif

  // The range is written: its starts, lines, length and (with count) breaks go to its result.
  void Finish(bool count) {
    Flush();
    r_.first_break = first_break_;
    r_.last_start = last_start_;
    r_.longest = longest_;
    r_.out_length = out_ - r_.out_begin;
    if (count) CountBreaks(crs, lfs, pairs, r_.breaks);
  }

  // Where the next byte goes, and how many fit in its block from there.
  char* At() const {
    return blocks_[static_cast<std::size_t>(out_ / MemoText::kLoadBlock)] + out_ % MemoText::kLoadBlock;
  }
  std::size_t Room() const { return static_cast<std::size_t>(MemoText::kLoadBlock - out_ % MemoText::kLoadBlock); }

  // The CRs, LFs and LFs after a CR put, for a range that is counted as it is written.
  std::size_t crs = 0;
  std::size_t lfs = 0;
  std::size_t pairs = 0;

 private:
  // A block holds at most one start per two bytes, and one for an LF whose CR ended the block before.
  static constexpr std::size_t kMostStarts = MemoText::kLoadBlock / 2 + 1;

  void Flush() {
    if (count_ == 0) return;
    r_.starts.emplace_back(block_, std::vector<std::uint32_t>(starts_.get(), starts_.get() + count_));
    count_ = 0;
  }

  char* const* blocks_;
  RangeResult& r_;
  Pos out_;
  std::size_t block_ = static_cast<std::size_t>(-1);
  std::unique_ptr<std::uint32_t[]> starts_;  // of block_, not yet in the result
  std::size_t count_ = 0;
  Pos first_break_ = -1;
  Pos last_start_ = -1;
  Pos longest_ = 0;
};

#if defined(__SSE2__)
// Sixty-four bytes from p to out, unaligned.
inline void Copy64(char* out, const char* p) {
  for (int k = 0; k < 64; k += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)));
  }
}

// Puts the text of the bytes from p on, sixty-four a step, for as long as the window and the
// block leave kQuickSlack bytes beyond the step; returns where it stopped, never between the CR
// and the LF of a CR LF. p is not at the end. What it puts is checked for UTF-8 here or left to
// the next To of utf8.
// A step stores whole vectors, so bytes land past what the step puts; everything past it is put
// again by the steps or the puts that follow, which the slack guarantees come from this range
// and go into this block, which therefore also holds the LF of every break put here.
// The state lives in locals while the steps run: a store of text bytes could change any member
// as far as the compiler knows, so members would be read and written again around each one.
const char* Sink::PutQuick(const char* p, const char* end, Utf8Stream& utf8) {
  constexpr std::ptrdiff_t kQuickSlack = 256;
  // The LF of a CR LF went in with its CR, put before or in the range before.
  if (*p == '\n' && p[-1] == '\r') {
    ++p;
    ++lfs;
    ++pairs;
  }
  if (end - p < kQuickSlack || Room() < static_cast<std::size_t>(kQuickSlack)) return p;
  utf8.To(p);
  const auto block = static_cast<std::size_t>(out_ / MemoText::kLoadBlock);
  if (block != block_) {
    Flush();
    block_ = block;
  }
  const Pos block_at = static_cast<Pos>(block) * MemoText::kLoadBlock;  // the text position of its first byte
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  char* const block_begin = At() - (out_ - block_at);
  char* out = At();
  char* const quick_end = block_begin + MemoText::kLoadBlock - kQuickSlack;
  std::uint32_t* starts = starts_.get() + count_;
  Pos last_start = last_start_;
  Pos longest = longest_;
  std::size_t crs_here = 0, lfs_here = 0, pairs_here = 0;
  // Steps with bytes above 0x7F are checked together later, at the next step of plain ASCII or
  // when the puts stop, so that a text of other scripts is checked in long pieces.
  bool behind = utf8.Validator().Open();
  // A CR LF is in place at q: noted as Noted would.
  auto noted = [&](const char* q) {
    const Pos at = block_at + (q - block_begin);
    if (last_start < 0) {
      first_break_ = at;
    } else {
      longest = std::max(longest, at - last_start);
    }
    last_start = at + 2;
    *starts++ = Hard(q - block_begin + 2);
  };
  while (end - p >= kQuickSlack && out <= quick_end) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), v1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), v2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), v3);
    auto breaks = [&cr, &lf](__m128i v) {
      return static_cast<std::uint64_t>(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))));
    };
    std::uint64_t mask = breaks(v0) | breaks(v1) << 16 | breaks(v2) << 32 | breaks(v3) << 48;
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3))) != 0) {
      behind = true;
    } else if (behind) {
      utf8.To(p + 64);
      behind = utf8.Validator().Open();
    } else {
      utf8.Skip(p + 64);
    }
    std::ptrdiff_t grown = 0;  // bytes put beyond those read in this step
    std::ptrdiff_t step = 64;
    for (; mask != 0; mask &= mask - 1) {
      const int j = __builtin_ctzll(mask);
      char* const q = out + j + grown;  // where p[j] went
      if (p[j] == '\n') {
        ++lfs_here;
        if (p[j - 1] == '\r') {
          ++pairs_here;
          continue;  // the LF of a CR LF, noted with its CR
        }
        // A lone LF: a CR before it, and the rest of the step one byte further on.
        *q = '\r';
        Copy64(q + 1, p + j);
      } else if (++crs_here, p[j + 1] == '\n') {
        // A CR LF stays as it is; one that ends the step is taken whole.
        if (j == 63) {
          q[1] = '\n';
          step = 65;
          ++lfs_here;
          ++pairs_here;
        }
        noted(q);
        continue;
      } else {
        // A lone CR: an LF after it, and the rest of the step one byte further on.
        q[1] = '\n';
        Copy64(q + 2, p + j + 1);
      }
      noted(q);
      ++grown;
    }
    p += step;
    out += step + grown;
  }
  out_ = block_at + (out - block_begin);
  count_ = static_cast<std::size_t>(starts - starts_.get());
  last_start_ = last_start;
  longest_ = longest;
  crs += crs_here;
  lfs += lfs_here;
  pairs += pairs_here;
  return p;
}
#endif

// The first CR or LF in [p, end), or end: a short search, for the line-at-a-time puts.
const char* NextBreak(const char* p, const char* end) {
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n') return p;
  }
  return end;
}

// Puts the range's text into the blocks and checks it for UTF-8; with count, also counts its
// breaks as CountRange would.
void WriteRange(const InputFile& file, Window& w, char* const* blocks, RangeResult& r, bool count) {
  Sink sink(blocks, r);
  Utf8Stream utf8(CheckFrom(file, r.begin));
  for (std::uint64_t s = r.begin; s < r.end; s += kStep) {
    w.Read(file, s, std::min<std::uint64_t>(r.end, s + kStep));
    const char* p = w.begin();
    const char* const end = w.end();
    utf8.Start(p);
    while (p < end) {
#if defined(__SSE2__)
      p = sink.PutQuick(p, end, utf8);
      if (p == end) break;
#endif
      // Near the ends of a block and of the window, a line at a time; a long line in pieces, so
      // that the quick steps go on after the end of the block.
      const char* const stop = end - p > 512 ? p + 512 : end;
      const char* brk = NextBreak(p, stop);
      if (brk > p) sink.Put(p, static_cast<std::size_t>(brk - p));
      if (brk == stop) {
        p = stop;
        continue;
      }
      if (*brk == '\r') {
        ++sink.crs;
        sink.Break();
      } else if (++sink.lfs, brk[-1] == '\r') {
        ++sink.pairs;  // the LF of a CR LF went in with its CR, also when the CR ended the range before
      } else {
        sink.Break();
      }
      p = brk + 1;
    }
    utf8.To(end);
  }
  sink.Finish(count);
  const Utf8Validator& check = utf8.Validator();
  r.utf8 = !check.Failed() && (r.end == file.Size() ? check.Valid() : true);
}

// Runs work(range, window) for every range on up to threads threads, the caller's among them;
// the first failure is thrown once all have stopped.
void ForEachRange(std::size_t ranges, unsigned threads, const std::function<void(std::size_t, Window&)>& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex error_lock;
  auto run = [&] {
    try {
      Window w;
      for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < ranges;) work(i, w);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(error_lock);
      if (!error) error = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run);
  run();
  for (std::thread& t : helpers) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace

MemoText MemoText::ParallelLoader::Load(const InputFile& file, Pos capacity, const std::string& capacity_message,
                                        const MemoLoadPlan& plan, MemoLoadSummary* summary) {
  const std::uint64_t size = file.Size();
  unsigned threads = plan.threads;
  if (threads == 0) threads = MachineThreads(kMaxThreads);
  std::uint64_t range_size = plan.range_size;
  if (range_size == 0) range_size = std::max<std::uint64_t>(kMinRange, (size + threads - 1) / threads);
  const std::size_t ranges = static_cast<std::size_t>((size + range_size - 1) / range_size);

  if (ranges == 0 || (plan.range_size == 0 && (size < kMinRange || threads == 1))) {
    // A small file, or one thread: the builder's single pass does it with one read of each byte.
    Builder builder(capacity, capacity_message);
    Window w;
    for (std::uint64_t s = 0; s < size; s += kStep) {
      const std::uint64_t e = std::min<std::uint64_t>(size, s + kStep);
      w.Read(file, s, e);
      builder.AppendNormalized(std::string_view(w.begin(), static_cast<std::size_t>(e - s)));
    }
    MemoText text = builder.Finish();
    if (summary) *summary = {builder.Breaks(), builder.ValidUtf8()};
    return text;
  }
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, ranges));

  std::vector<RangeResult> results(ranges);
  for (std::size_t i = 0; i < ranges; ++i) {
    results[i].begin = i * range_size;
    results[i].end = std::min<std::uint64_t>(size, (i + 1) * range_size);
  }
  // Where each range's text begins is what the ranges before it become, so these are counted
  // first, in pieces that all threads take in turn; the last range is counted as it is written,
  // and every range is checked for UTF-8 as it is written.
  std::vector<RangeResult> pieces;
  const std::uint64_t counted = results.back().begin;
  const std::uint64_t piece_size = std::max<std::uint64_t>(kStep, counted / (4 * threads) + 1);
  for (std::size_t i = 0; i + 1 < ranges; ++i) {
    for (std::uint64_t from = results[i].begin; from < results[i].end; from += piece_size) {
      RangeResult& piece = pieces.emplace_back();
      piece.begin = from;
      piece.end = std::min<std::uint64_t>(results[i].end, from + piece_size);
    }
  }
  ForEachRange(pieces.size(), threads,
               [&](std::size_t i, Window& w) { pieces[i].out_length = CountRange(file, w, pieces[i]); });
  Pos at = 0;
  for (std::size_t i = 0, k = 0; i < ranges; ++i) {
    RangeResult& r = results[i];
    r.out_begin = at;
    for (; k < pieces.size() && pieces[k].end <= r.end; ++k) {
      r.out_length += pieces[k].out_length;
      r.breaks.crlf += pieces[k].breaks.crlf;
      r.breaks.lone_cr += pieces[k].breaks.lone_cr;
      r.breaks.lone_lf += pieces[k].breaks.lone_lf;
    }
    at += r.out_length;
  }
  // The last range grows by at most its own length, every byte a break.
  const std::uint64_t last_length = results.back().end - results.back().begin;
  if (at + static_cast<Pos>(last_length) > capacity) throw MemoCapacityError(capacity_message);
  const Pos most = at + 2 * static_cast<Pos>(last_length);

  // Blocks for the most the text can become, full ones with slack; those it does not reach are
  // never written, so their pages are never taken, and go again below.
  constexpr std::uint32_t kFull = kLoadBlock + kBlockSlack;
  const auto most_blocks = static_cast<std::size_t>((most + kLoadBlock - 1) / kLoadBlock);
  std::vector<MemoBlock> blocks(most_blocks);
  std::vector<char*> data(most_blocks);
  // All from one arena: fresh pages, few faults.
  MemoArena* arena = MemoArena::Create(most_blocks * kFull);
  for (std::size_t b = 0; b < most_blocks; ++b) {
    blocks[b].data = arena && arena->Room() >= kFull ? arena->Take(kFull) : MemoBytes(kFull);
    data[b] = blocks[b].data.get();
  }
  if (arena) arena->Drop();
  ForEachRange(ranges, threads,
               [&](std::size_t i, Window& w) { WriteRange(file, w, data.data(), results[i], i + 1 == ranges); });
  const Pos total = results.back().out_begin + results.back().out_length;
  if (total > capacity) throw MemoCapacityError(capacity_message);

  // The blocks the builder would make: full ones with slack, the last one cut to its size.
  const auto block_count = static_cast<std::size_t>((total + kLoadBlock - 1) / kLoadBlock);
  blocks.resize(block_count);
  for (std::size_t b = 0; b < block_count; ++b) {
    const auto used = static_cast<std::uint32_t>(std::min<Pos>(kLoadBlock, total - static_cast<Pos>(b) * kLoadBlock));
    std::uint32_t cap = kFull;
    if (used < kLoadBlock) {
      MemoBytes exact(used);
      std::memcpy(exact.get(), blocks[b].data.get(), used);
      blocks[b].data = std::move(exact);
      cap = used;
    }
    blocks[b].cap = cap;
    blocks[b].gap_pos = used;
    blocks[b].gap_len = cap - used;
  }

  // Stitching: a block cut by a border takes the starts of both ranges, in order; a line may
  // run through any number of ranges.
  std::vector<std::vector<std::uint32_t>> starts(block_count);
  Pos line_start = 0;
  Pos longest = 0;
  for (RangeResult& r : results) {
    for (auto& [block, entries] : r.starts) {
      std::vector<std::uint32_t>& to = starts[block];
      if (to.empty()) {
        to = std::move(entries);
      } else {
        to.insert(to.end(), entries.begin(), entries.end());
      }
    }
    if (r.first_break >= 0) {
      longest = std::max({longest, r.first_break - line_start, r.longest});
      line_start = r.last_start;
    }
  }
  for (std::size_t b = 0; b < block_count; ++b) blocks[b].SetStarts(std::move(starts[b]));

  if (summary) {
    *summary = {};
    for (const RangeResult& r : results) {
      summary->breaks.crlf += r.breaks.crlf;
      summary->breaks.lone_cr += r.breaks.lone_cr;
      summary->breaks.lone_lf += r.breaks.lone_lf;
      summary->utf8 = summary->utf8 && r.utf8;
    }
  }
  MemoText text;
  text.blocks_ = std::move(blocks);
  text.max_line_length_ = std::max(longest, total - line_start);
  text.Rebuild();
  return text;
}

}  // namespace penna::platform
