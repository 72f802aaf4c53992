// Building a text store in one pass: the loader of files and the maker of replaced block runs.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "memo/block.h"
#include "memo/line_breaks.h"
#include "memo/text.h"
#include "util/utf8.h"

namespace penna::platform {

// A text would not fit into the control; the message is for the user.
class MemoCapacityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds a text in one pass: raw bytes, or bytes whose line breaks become CR LF.
class MemoText::Builder {
 public:
  explicit Builder(Pos capacity, std::string capacity_message);
  ~Builder();
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  // Every CR LF, lone CR and lone LF becomes CR LF, also across chunk boundaries.
  void AppendNormalized(std::string_view chunk);
  void AppendRaw(std::string_view bytes);
  MemoText Finish();
  // What the bytes given so far held: the breaks AppendNormalized met (complete after Finish),
  // and whether all of them are valid UTF-8.
  const LineBreakCount& Breaks() const { return breaks_; }
  bool ValidUtf8() const { return utf8_.Valid(); }

 private:
  friend class MemoText;
  void Put(const char* data, std::size_t n);
  void PutBreak();
  void Reserve(std::size_t n);
  void CloseBlock();
  void TrimLast();
  void Fail() const;

  Pos capacity_;
  std::string message_;
  std::vector<MemoBlock> blocks_;
  MemoBytes cur_;
  MemoArena* arena_ = nullptr;  // where blocks come from once the text is large
  std::uint32_t cur_size_ = 0;
  std::uint32_t cur_cap_ = 0;
  std::vector<std::uint32_t> cur_starts_;
  char prev_ = 0;  // the last byte put, across blocks
  bool pending_cr_ = false;
  Pos length_ = 0;
  Pos line_start_ = 0;
  Pos max_line_ = 0;
  LineBreakCount breaks_;
  Utf8Validator utf8_;
};

}  // namespace penna::platform
