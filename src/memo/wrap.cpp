// Word wrap of the text store: soft line starts where display lines overflow the width.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "memo/line_starts.h"
#include "memo/text.h"
#include "util/char_walk.h"

namespace penna::platform {

using namespace memo_detail;  // the line-start entries and Pos

bool MemoText::HasSoftAt(Pos q) const {
  const Pos k = StartsUpTo(q);
  return k > 0 && StartAt(k) == q && StartIsSoft(k);
}

void MemoText::RemoveSoftBetween(Pos from, Pos to) {
  Pos k = StartsUpTo(from) + 1;
  while (k <= start_count_) {
    const std::size_t b = starts_.Find(k - 1);
    const Pos before = starts_.Prefix(b);
    const Pos block_start = chars_.Prefix(b);
    auto& st = blocks_[b].Starts();
    auto i = static_cast<std::size_t>(k - 1 - before);
    std::int64_t removed = 0;
    bool done = false;
    while (i < st.size()) {
      if (block_start + OffsetOf(st[i]) >= to) {
        done = true;
        break;
      }
      if (IsSoft(st[i])) {
        st.erase(st.begin() + static_cast<std::ptrdiff_t>(i));
        ++removed;
      } else {
        ++i;
      }
    }
    if (removed) {
      starts_.Add(b, -removed);
      start_count_ -= removed;
    }
    if (done) break;
    k = before + static_cast<Pos>(st.size()) + 1;
  }
}

void MemoText::InsertSoft(Pos q) {
  const Locate at = FindBlock(q - 1);
  MemoBlock& block = blocks_[at.block];
  const std::uint32_t e = Soft(q - at.start);
  const std::size_t i = block.StartsBelow(e);
  block.SpliceStarts(i, i, &e, 1);
  starts_.Add(at.block, 1);
  ++start_count_;
}

Pos MemoText::WrapNext(Pos x, bool* soft) const {
  if (x >= length_) {
    *soft = false;
    return length_;
  }
  if (uniform_width_ > 0) {
    // Every byte but tab is equally wide: the line holds max_chars, the next one overflows.
    const Pos max_chars = std::max<Pos>(1, wrap_width_ / uniform_width_);
    constexpr Pos kWindow = 1024;
    if (max_chars + 2 <= kWindow) {
      char window[kWindow];  // only the n bytes copied in are read
      const Pos n = std::min<Pos>(max_chars + 2, length_ - x);
      Pos got = 0;
      ForEachSpan(x, n, [&](const char* d, std::size_t k) {
        std::memcpy(window + got, d, k);
        got += static_cast<Pos>(k);
        return true;
      });
      const auto measured = static_cast<std::size_t>(std::clamp<Pos>(n, 0, max_chars + 1));
      // Counting bytes is counting characters unless a UTF-8 text has a multi-byte one here.
      if (!std::memchr(window, '\t', measured) && !(utf8_ && HasHighByte(window, static_cast<std::size_t>(n)))) {
        for (const char* cr = FindByte(window, window + measured, '\r'); cr != window + measured;
             cr = FindByte(cr + 1, window + measured, '\r')) {
          const Pos j = cr - window;
          if (j + 1 < n && window[j + 1] == '\n') {
            *soft = false;
            return x + j + 2;
          }
        }
        if (n <= max_chars) {
          *soft = false;
          return length_;
        }
        *soft = true;
        for (Pos b = max_chars - 1; b >= 0; --b) {
          if (window[b] == ' ' || window[b] == '\t') return x + b + 1;
        }
        return x + max_chars;
      }
    }
  }
  std::int64_t width = 0;
  Pos last_blank = -1;  // where the last blank (with the marks on it) ends
  Pos result = length_;
  bool result_soft = false;
  // False when the character at i overflows the line, which then ends before it or after a blank.
  // Its marks take no width and stay with it.
  auto measure = [&](Pos i, const WalkedChar& c) {
    const int advance = metrics_.AdvanceOf(c.code, width, utf8_);
    if (advance > 0 && width + advance > wrap_width_ && i > x) {
      result_soft = true;
      result = last_blank >= 0 ? last_blank : i;
      return false;
    }
    width += advance;
    if (c.code == ' ' || c.code == '\t') last_blank = i + static_cast<Pos>(c.Bytes());
    return true;
  };
  Pos cr = -1;  // a CR waiting to see whether a LF follows it
  WalkedChar cr_char;
  ForEachCharWithMarks(x, length_ - x, utf8_, [&](Pos i, const WalkedChar& c) {
    if (cr >= 0) {
      if (c.code == '\n') {
        result = i + 1;
        cr = -1;
        return false;
      }
      if (!measure(cr, cr_char)) return false;
      cr = -1;
    }
    if (c.code == '\r' && c.marks == 0) {
      cr = i;
      cr_char = c;
      return true;
    }
    return measure(i, c);
  });
  if (cr >= 0 && !result_soft) measure(cr, cr_char);  // a CR at the end of the text
  *soft = result_soft;
  return result;
}

void MemoText::Rewrap(Pos p, Pos end) {
  Pos line = StartsUpTo(p);
  // The line before may take up the first word of an edited line. A line is measured up to the
  // character that overflows it, which can be the first one of the next line but one, so an
  // edit right at a soft start may also change the break of the line two before.
  const bool at_start = line > 0 && StartAt(line) == p;
  for (int back = at_start ? 2 : 1; back > 0 && line > 0 && StartIsSoft(line); --back) --line;
  const Pos from = line > 0 ? StartAt(line) : 0;
  std::vector<Pos> fresh;
  Pos x = from;
  Pos stop;
  for (;;) {
    bool soft = false;
    const Pos q = WrapNext(x, &soft);
    // From an old start past the edit, the old display lines hold again; a hard start right
    // at the edit's end may be new (its CR LF can include inserted bytes).
    if (q == length_ || (!soft && q >= end + 2) || (soft && q > end && HasSoftAt(q))) {
      stop = q;
      break;
    }
    if (soft) fresh.push_back(q);
    x = q;
  }
  // A soft start at the text's end is left over from a deleted tail: no display line begins there.
  RemoveSoftBetween(from, stop == length_ ? length_ + 1 : stop);
  for (Pos q : fresh) InsertSoft(q);
}

void MemoText::StripSoft() {
  max_line_length_ = 0;
  Pos block_start = 0;
  Pos line_start = 0;
  for (auto& block : blocks_) {
    auto& st = block.Starts();
    std::erase_if(st, [](std::uint32_t e) { return IsSoft(e); });
    for (std::uint32_t e : st) {
      const Pos q = block_start + OffsetOf(e);
      max_line_length_ = std::max(max_line_length_, q - 2 - line_start);
      line_start = q;
    }
    block_start += block.Size();
  }
  max_line_length_ = std::max(max_line_length_, length_ - line_start);
  Rebuild();
}

namespace {

// Whether bytes hold a tab, and whether they hold a byte above 0x7F.
struct BlockBytes {
  bool tab = false;
  bool high = false;
};

// Both in one pass, 64 bytes a step, stopping once both are found.
void ScanBytes(const char* d, std::size_t n, BlockBytes& f) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i tab = _mm_set1_epi8('\t');
  for (; i + 64 <= n && !(f.tab && f.high); i += 64) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 48));
    const __m128i tabs = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, tab), _mm_cmpeq_epi8(v1, tab)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v2, tab), _mm_cmpeq_epi8(v3, tab)));
    const __m128i high = _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3));
    f.tab = f.tab || _mm_movemask_epi8(tabs) != 0;
    f.high = f.high || _mm_movemask_epi8(high) != 0;
  }
#endif
  for (; i < n; ++i) {
    f.tab = f.tab || d[i] == '\t';
    f.high = f.high || static_cast<unsigned char>(d[i]) >= 0x80;
  }
}

// Runs of blocks a wrapping thread takes in turn.
constexpr unsigned kRunsPerThread = 16;

// Runs work(0) .. work(count - 1) on threads threads, the caller's among them, each taking the
// next in turn; once one fails no more are begun, and the first failure is thrown when all stop.
template <class F>
void OnThreads(unsigned threads, std::size_t count, F&& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::vector<std::exception_ptr> errors(threads);
  auto run = [&](unsigned t) {
    try {
      for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) work(i);
    } catch (...) {
      errors[t] = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run, t);
  run(0);
  for (std::thread& t : helpers) t.join();
  for (const std::exception_ptr& e : errors) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace

namespace {

// The soft starts of a line of UTF-8 characters in an equal-width font, with no tab, held in
// d[0, length): each character takes CellsOf cells, max_cells fit on a display line.
template <class Record>
void WrapCells(const char* data, Pos length, Pos max_cells, Record&& record) {
  CharWalk walk(std::string_view(data, static_cast<std::size_t>(length)), true);
  Pos line = 0;        // where the display line starts
  Pos cells = 0;       // cells on it so far
  Pos blank = -1;      // where its last blank (with the marks on it) ends
  Pos after_blank = 0;  // cells after that blank
  WalkedChar c;
  bool again = false;  // c is measured again on a new line
  while (again || walk.Next(c)) {
    again = false;
    const auto i = static_cast<Pos>(c.offset);
    const Pos w = c.Cells();
    if (w > 0 && cells + w > max_cells && i > line) {
      // The line ends after its last blank (and the marks on it), or before this character.
      line = blank >= 0 ? blank : i;
      cells = blank >= 0 ? after_blank : 0;
      blank = -1;
      after_blank = 0;
      record(line);
      again = true;
      continue;
    }
    cells += w;
    if (c.code == ' ') {
      blank = i + static_cast<Pos>(c.Bytes());
      after_blank = 0;
    } else {
      after_blank += w;
    }
  }
}

}  // namespace

template <class Record>
void MemoText::WrapChars(Pos start, Record&& record) const {
  for (Pos x = start;;) {
    bool soft = false;
    const Pos q = WrapNext(x, &soft);
    if (!soft) break;
    record(q);
    x = q;
  }
}

void MemoText::WrapAll(bool was_wrapping) {
  if (was_wrapping) StripSoft();  // unwrapped text has no soft starts to take out
  const std::size_t block_count = blocks_.size();
  // A large text is wrapped by several threads, taking in turn runs of blocks (several runs a
  // thread, so that one slowed down by other work on its core holds the others up less), each
  // run the lines that end in it. A run puts the starts of the lines that end in a block into
  // that block as soon as it has read it (no other run reads a block's starts meanwhile: where each
  // run's first line starts is taken before they begin); the soft starts of lines begun in a block
  // before are merged into it afterwards, again run by run.
  unsigned threads = 1;
  std::size_t runs = 1;
  if (block_count >= kParallelWrapBlocks) {
    threads = WrapThreads();
    runs = threads == 1 ? 1 : std::min<std::size_t>(block_count / 16, std::size_t{kRunsPerThread} * threads);
  }
  std::vector<std::size_t> first(runs + 1);
  for (std::size_t g = 0; g <= runs; ++g) first[g] = block_count * g / runs;
  // Where each run's first line starts: the last start before its blocks, read from a block of
  // the run before, which that run may rewrite once the threads go.
  std::vector<Pos> run_line_start(runs);
  for (std::size_t g = 0; g < runs; ++g) {
    const Pos before = static_cast<Pos>(starts_.Prefix(first[g]));
    run_line_start[g] = before > 0 ? StartAt(before) : 0;
  }
  // What a run found for blocks before the one it was reading (those a line ran through before
  // the block it ends in, as its first line may from the run before) and for those of the last
  // line: soft entries per block, from block base on, merged afterwards.
  struct Found {
    std::size_t base = 0;
    std::vector<std::vector<std::uint32_t>> blocks;
  };
  std::vector<Found> found(runs);

  auto wrap_run = [&](std::size_t g) {
    ForgetReaderHint();
    const std::size_t b0 = first[g];
    const std::size_t b1 = first[g + 1];
    if (b0 == b1) return;
    const Pos before = static_cast<Pos>(starts_.Prefix(b0));
    Pos line_start = run_line_start[g];
    Found& out = found[g];
    out.base = before > 0 ? starts_.Find(before - 1) : 0;
    std::size_t sink_block = out.base;
    Pos sink_start = chars_.Prefix(sink_block);
    std::vector<std::uint32_t> list;  // of the block being read
    std::size_t list_block = block_count;
    auto record = [&](Pos q) {
      while (q - 1 >= sink_start + blocks_[sink_block].Size()) sink_start += blocks_[sink_block++].Size();
      if (sink_block == list_block) {
        list.push_back(Soft(q - sink_start));
        return;
      }
      const std::size_t i = sink_block - out.base;
      if (i >= out.blocks.size()) out.blocks.resize(i + 1);
      out.blocks[i].push_back(Soft(q - sink_start));
    };
    auto line = [&](Pos start, Pos end, bool tab_free, bool high_free) {
      const Pos length = end - start;
      if (length * max_width_ <= wrap_width_) {
        if (tab_free) return;
        bool tab = false;
        ForEachSpan(start, length, [&tab](const char* d, std::size_t k) {
          tab = std::memchr(d, '\t', k) != nullptr;
          return !tab;
        });
        if (!tab) return;  // fits as it is
      }
      if (uniform_width_ > 0) {
        // Equal widths and no tab: the breaks follow from counting, in place, without copying.
        const char* d = nullptr;
        ForEachSpan(start, length, [&](const char* piece, std::size_t k) {
          if (static_cast<Pos>(k) == length) d = piece;
          return false;
        });
        if (d && (tab_free || !std::memchr(d, '\t', static_cast<std::size_t>(length)))) {
          const Pos max_chars = std::max<Pos>(1, wrap_width_ / uniform_width_);
          if (utf8_ && !high_free && HasHighByte(d, static_cast<std::size_t>(length))) {
            if (metrics_.cell_width == uniform_width_) {
              // Most lines fit: a count of their characters says so without decoding them.
              if (static_cast<Pos>(Utf8CellBound(d, static_cast<std::size_t>(length))) <= max_chars) return;
              // Not at least one here: after a mark alone, a character wider than the view goes on.
              WrapCells(d, length, wrap_width_ / uniform_width_, [&](Pos q) { record(start + q); });
            } else {
              WrapChars(start, record);
            }
            return;
          }
          for (Pos x = 0; length - x > max_chars;) {
            Pos b = max_chars - 1;
            while (b >= 0 && d[x + b] != ' ') --b;
            x += b >= 0 ? b + 1 : max_chars;
            record(start + x);
          }
          return;
        }
      }
      WrapChars(start, record);
    };
    Pos block_start = chars_.Prefix(b0);
    for (std::size_t b = b0; b < b1; ++b) {
      // Whether the block holds a tab or a byte above 0x7F: most lines then need neither search.
      // Scanned right before its lines, so that they are read from the cache.
      MemoBlock& block = blocks_[b];
      BlockBytes bytes;
      ScanBytes(block.data.get(), block.gap_pos, bytes);
      ScanBytes(block.data.get() + block.gap_pos + block.gap_len, block.cap - block.gap_pos - block.gap_len, bytes);
      // The soft starts of the lines that end here fall in this block but for those of a line
      // begun in a block before, so the block's list is made in order as they are found.
      list_block = b;
      list.clear();
      for (std::size_t i = 0; i < block.StartCount(); ++i) {
        const std::uint32_t entry = block.Start(i);
        const Pos q = block_start + OffsetOf(entry);
        const bool inside = line_start >= block_start;
        line(line_start, q - 2, inside && !bytes.tab, inside && !bytes.high);
        list.push_back(entry);
        line_start = q;
      }
      // Into the block's own storage where it has room, as after wrapping at another width.
      if (list.size() > block.StartCount()) block.AssignStarts(list);
      list_block = block_count;
      block_start += blocks_[b].Size();
    }
    if (g + 1 == runs) line(line_start, length_, false, false);
  };

  auto merge_run = [&](std::size_t g) {
    std::vector<std::uint32_t> pending;
    for (std::size_t b = first[g]; b < first[g + 1]; ++b) {
      // Runs found their starts in text order, so taking them run by run keeps the order; most
      // blocks have them from one run only, merged straight from its list.
      const std::vector<std::uint32_t>* soft_starts = nullptr;
      pending.clear();
      for (std::size_t f = g; f < runs && found[f].base <= b; ++f) {  // a run adds to no block before it
        if (b - found[f].base >= found[f].blocks.size()) continue;
        const std::vector<std::uint32_t>& got = found[f].blocks[b - found[f].base];
        if (got.empty()) continue;
        if (!soft_starts) {
          soft_starts = &got;
        } else {
          if (pending.empty()) pending = *soft_starts;
          pending.insert(pending.end(), got.begin(), got.end());
          soft_starts = &pending;
        }
      }
      if (!soft_starts) continue;
      // Merged in place from the back: a list that held soft starts before has room for them.
      const std::vector<std::uint32_t>& soft_list = *soft_starts;
      auto& st = blocks_[b].Starts();
      std::size_t hard = st.size();
      std::size_t soft = soft_list.size();
      st.resize(hard + soft);
      for (std::size_t to = hard + soft; soft > 0;) {
        const bool take_hard = hard > 0 && st[hard - 1] > soft_list[soft - 1];
        st[--to] = take_hard ? st[hard - 1] : soft_list[soft - 1];
        hard -= take_hard;
        soft -= !take_hard;
      }
    }
  };

  // While the threads read the text, each keeps its own block hint.
  readers_ = threads > 1;
  try {
    OnThreads(threads, runs, wrap_run);
    OnThreads(threads, runs, merge_run);
  } catch (...) {
    readers_ = false;
    throw;
  }
  readers_ = false;
  Rebuild();
}

void MemoText::SetWrap(bool on, int width, const MemoMetrics& metrics, bool utf8) {
  const bool measures_changed = !(metrics == metrics_) || utf8 != utf8_;
  if (measures_changed) {
    metrics_ = metrics;
    utf8_ = utf8;
    uniform_width_ = metrics.UniformWidth();
    max_width_ = utf8 ? metrics.MaxWidthPerByte() : metrics.MaxWidth();
    ++measure_generation_;  // every block's width is taken again when asked for
    ++change_stamp_;
  }
  if (!on) {
    wrap_width_ = width;
    if (wrap_) {
      wrap_ = false;
      StripSoft();
    }
    return;
  }
  if (wrap_ && width == wrap_width_ && !measures_changed) return;
  const bool was_wrapping = wrap_;
  wrap_ = true;
  wrap_width_ = width;
  WrapAll(was_wrapping);
}

}  // namespace penna::platform
