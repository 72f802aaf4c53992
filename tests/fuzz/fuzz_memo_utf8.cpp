// Fuzz target: the edit control on UTF-8 text. Random typing of multi-byte characters and marks,
// deleting, caret moves, pastes of bytes that may be no UTF-8, wrapping at random widths. After
// every step: the character set follows the bytes, no end of the selection and no display line
// start is inside a character (or between a character and its mark), the wrap map is the one a
// fresh wrap of the same text gives, and x grows along every display line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "memo/memo.h"
#include "util/chars.h"
#include "util/utf8.h"

using penna::fuzz::FuzzInput;
using penna::platform::Memo;
using penna::platform::MemoMetrics;
using penna::platform::MemoMove;
using Pos = Memo::Pos;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "memo_utf8 fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

// Characters of one to four bytes, wide ones, marks, blanks and breaks.
const char* const kPieces[] = {
    "a",  " ", "\t", "\r\n", "\xc3\xa9", "\xd0\x96", "\xe2\x82\xac", "\xe4\xb8\xad", "\xf0\x9f\x98\x80",
    "\xcc\x81", "\xe2\x83\x97", "e\xcc\x81", "\xef\xbc\xa1", "\xc2\x85",
};
// Bytes that make sequences broken or stray when pasted alone.
const char* const kBroken[] = {"\xc3", "\x81", "\xe4\xb8", "\xff", "\xed\xa0\x80"};

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Inside a character's bytes.
bool InsideSequence(const std::string& text, Pos p) {
  return p > 0 && p < static_cast<Pos>(text.size()) && Continuation(text[static_cast<std::size_t>(p)]);
}

// Between a character and a mark drawn on it (a mark right after a line break stands alone).
bool BeforeMark(const std::string& text, Pos p) {
  if (p <= 0 || p >= static_cast<Pos>(text.size())) return false;
  const auto d = penna::platform::DecodeUtf8(std::string_view(text).substr(static_cast<std::size_t>(p)));
  const bool after_break = p >= 2 && text[static_cast<std::size_t>(p) - 2] == '\r' && text[static_cast<std::size_t>(p) - 1] == '\n';
  return penna::platform::IsZeroWidth(d.code) && !after_break;
}

std::vector<Pos> Starts(const Memo& memo) {
  std::vector<Pos> starts;
  for (Pos i = 1; i < memo.ViewLineCount(); ++i) starts.push_back(memo.LineStart(i));
  return starts;
}

void Check(const Memo& memo, bool wrap, int width) {
  const std::string text = memo.Text();
  if (memo.Utf8() != penna::platform::IsValidUtf8(text)) Fail("character set", std::to_string(memo.Utf8()));
  if (!memo.Utf8()) return;
  if (InsideSequence(text, memo.Caret()) || InsideSequence(text, memo.Anchor()))
    Fail("selection inside a character", std::to_string(memo.Anchor()) + "," + std::to_string(memo.Caret()));
  const std::vector<Pos> starts = Starts(memo);
  for (Pos q : starts)
    if (InsideSequence(text, q) || BeforeMark(text, q)) Fail("line start inside a character", std::to_string(q));
  Memo fresh;
  fresh.SetMetrics(memo.Metrics());
  fresh.SetViewWidth(width);
  fresh.ReplaceSel(text);  // the bytes as they are: loading would make a lone CR a line break
  fresh.SetWordWrap(wrap);
  if (Starts(fresh) != starts) Fail("wrap map differs from a fresh wrap");
  for (Pos line = 0; line < memo.ViewLineCount(); ++line) {
    std::int64_t x = -1;
    const Pos end = memo.LineEnd(line);
    for (Pos p = memo.LineStart(line);; p = memo.NextCharStart(p)) {
      if (InsideSequence(text, p) || (p > memo.LineStart(line) && BeforeMark(text, p))) Fail("step into a character", std::to_string(p));
      if (p >= end && memo.LineOfPos(p) != line) break;  // a wrap point: the next line's start
      const std::int64_t now = memo.XOfPosition(p);
      if (now < x) Fail("x goes back", std::to_string(p));
      x = now;
      // A click on a character's left edge puts the caret there (the last one of a wrapped line
      // excepted: its end belongs to the next line); a mark alone at the line's start shares it.
      if (p < end && memo.NextCharStart(p) < end) {
        const Pos hit = memo.PositionAtX(line, now);
        if (hit != p && (memo.XOfPosition(hit) != now || memo.LineOfPos(hit) != line)) Fail("hit test", std::to_string(p));
      }
      if (p >= end) break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Memo memo;
  memo.SetMetrics(MemoMetrics::Fixed(3, 16));
  bool wrap = false;
  int width = 40;
  memo.SetViewWidth(width);
  static const bool trace = std::getenv("PENNA_FUZZ_TRACE") != nullptr;
  constexpr std::size_t kPieceCount = sizeof kPieces / sizeof *kPieces;
  while (!in.Empty()) {
    const Pos length = memo.TextLength();
    const std::uint8_t op = in.Byte() % 10;
    switch (op) {
      case 0:
        memo.SetSelection(static_cast<Pos>(in.Below(static_cast<std::uint32_t>(length) + 1)),
                          static_cast<Pos>(in.Below(static_cast<std::uint32_t>(length) + 1)), false);
        break;
      case 1:
      case 2: {  // typing a character
        const std::string piece = kPieces[in.Below(kPieceCount)];
        if (piece == "\r\n") memo.TypeEnter();
        else memo.TypeCharacter(penna::platform::DecodeUtf8(piece).code);
        break;
      }
      case 3: {  // a paste of several pieces, now and then of broken bytes
        std::string s;
        for (std::uint32_t n = in.Below(4); n > 0; --n) s += kPieces[in.Below(kPieceCount)];
        if (in.Below(4) == 0) s += kBroken[in.Below(sizeof kBroken / sizeof *kBroken)];
        memo.PasteText(s);
        break;
      }
      case 4: memo.TypeBackspace(); break;
      case 5: memo.TypeDelete(); break;
      case 6: memo.MoveCaret(static_cast<MemoMove>(in.Below(12)), in.Bit()); break;
      case 7: memo.Undo(); break;
      case 8:
        wrap = !wrap;
        memo.SetWordWrap(wrap);
        break;
      case 9:
        width = 1 + static_cast<int>(in.Below(60));
        memo.SetViewWidth(width);
        break;
    }
    if (trace) {
      std::string shown;
      for (unsigned char c : memo.Text()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, c < 0x20 || c >= 0x7f ? "\\x%02x" : "%c", c);
        shown += hex;
      }
      std::fprintf(stderr, "op %d: \"%s\" utf8 %d sel %d,%d wrap %d width %d\n", op, shown.c_str(), memo.Utf8(),
                   memo.Anchor(), memo.Caret(), wrap, width);
    }
    Check(memo, wrap, width);
  }
  return 0;
}
