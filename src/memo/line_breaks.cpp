// Line-break styles: naming a file's from its counts, and writing the control's breaks in one.
#include "memo/line_breaks.h"

#include <cstring>
#include <utility>

namespace penna::platform {

LineBreakStyle LineBreakCount::Style() const {
  if (crlf == 0 && lone_cr == 0 && lone_lf == 0) return kNativeLineBreaks;
  if (lone_lf > 0 && crlf == 0 && lone_cr == 0) return LineBreakStyle::Lf;
  if (lone_cr > 0 && crlf == 0 && lone_lf == 0) return LineBreakStyle::Cr;
  return LineBreakStyle::CrLf;
}

LineBreakWriter::LineBreakWriter(LineBreakStyle style, std::function<void(std::string_view)> sink)
    : style_(style), sink_(std::move(sink)) {}

void LineBreakWriter::Put(std::string_view bytes) {
  if (bytes.empty()) return;
  if (style_ == LineBreakStyle::CrLf) {
    sink_(bytes);
    return;
  }
  const char brk = style_ == LineBreakStyle::Lf ? '\n' : '\r';
  // Gathered into large writes: the pieces may be as small as a block's gap leaves them.
  constexpr std::size_t kFlush = std::size_t{1} << 20;
  if (out_.capacity() < kFlush) out_.reserve(kFlush + kFlush / 8);
  std::size_t i = 0;
  if (pending_cr_) {
    pending_cr_ = false;
    if (bytes[0] == '\n') {
      out_ += brk;
      i = 1;
    } else {
      out_ += '\r';
    }
  }
  while (i < bytes.size()) {
    const void* hit = std::memchr(bytes.data() + i, '\r', bytes.size() - i);
    const std::size_t cr = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) : bytes.size();
    out_.append(bytes.data() + i, cr - i);
    if (cr == bytes.size()) break;
    if (cr + 1 == bytes.size()) {
      pending_cr_ = true;  // its LF, if any, starts the next piece
      break;
    }
    if (bytes[cr + 1] == '\n') {
      out_ += brk;
      i = cr + 2;
    } else {
      out_ += '\r';
      i = cr + 1;
    }
  }
  if (out_.size() >= kFlush) {
    sink_(out_);
    out_.clear();
  }
}

void LineBreakWriter::Finish() {
  if (pending_cr_) out_ += '\r';
  pending_cr_ = false;
  if (!out_.empty()) sink_(out_);
  out_.clear();
}

}  // namespace penna::platform
