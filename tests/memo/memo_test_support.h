// Helpers of the text-store tests: building a store from bytes and reading its line starts back.
#pragma once

#include <string>
#include <vector>

#include "memo/builder.h"
#include "memo/text.h"

namespace penna::platform::memo_test {

using Pos = MemoText::Pos;

inline MemoText Build(const std::string& text) {
  MemoText::Builder builder(1LL << 40, "full");
  builder.AppendRaw(text);
  return builder.Finish();
}

inline std::string Contents(const MemoText& t) { return t.Substr(0, t.Length()); }

inline std::vector<Pos> Starts(const MemoText& t) {
  std::vector<Pos> out;
  for (Pos k = 1; k <= t.StartCount(); ++k) out.push_back(t.StartAt(k));
  return out;
}

// The display line starts of a fresh wrap of the same text: what incremental rewrapping must give.
inline std::vector<Pos> FreshWrap(const std::string& text, int width, const MemoMetrics& m) {
  MemoText fresh = Build(text);
  fresh.SetWrap(true, width, m, false);
  return Starts(fresh);
}

// Positions right after each CR LF pair: the hard line starts the index must hold.
inline std::vector<Pos> HardStarts(const std::string& s) {
  std::vector<Pos> out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] == '\r' && s[i] == '\n') out.push_back(static_cast<Pos>(i + 1));
  }
  return out;
}

}  // namespace penna::platform::memo_test
