// Fuzz target: the edit control's operations, checked after every step against a plain string.
//
// The model holds the text and the selection; after each step the control's text, its line
// starts (hard ones, or the display lines of a fixed-width font while wrapping) and its selection
// must agree with it. Undo is checked by what it must do whatever the typing runs were: the text
// after it is one the model held before, and a second Undo gives back the text before the first.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "memo/memo.h"

namespace {

using penna::fuzz::FuzzInput;
using penna::platform::Memo;
using penna::platform::MemoMetrics;
using penna::platform::MemoMove;
using Pos = Memo::Pos;

constexpr int kCharWidth = 8;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "memo model mismatch: %s %s\n", what, detail.c_str());
  std::abort();
}

bool BreakAt(const std::string& s, std::size_t p) { return p + 1 < s.size() && s[p] == '\r' && s[p + 1] == '\n'; }

// Line starts after 0: after each CR LF and, while wrapping, where a display line overflows
// the width (after its last blank, or before the character that does not fit).
std::vector<Pos> ModelStarts(const std::string& s, bool wrap, int width) {
  std::vector<Pos> starts;
  const int tab = 8 * kCharWidth;
  std::size_t x = 0;
  for (;;) {
    std::int64_t w = 0;
    std::ptrdiff_t blank = -1;
    std::size_t next = 0;  // 0: the text ends on this line
    for (std::size_t i = x; i < s.size(); ++i) {
      if (BreakAt(s, i)) {
        next = i + 2;
        break;
      }
      const int advance = s[i] == '\t' ? static_cast<int>(tab - w % tab) : kCharWidth;
      if (wrap && w + advance > width && i > x) {
        next = blank >= 0 ? static_cast<std::size_t>(blank) + 1 : i;
        break;
      }
      w += advance;
      if (s[i] == ' ' || s[i] == '\t') blank = static_cast<std::ptrdiff_t>(i);
    }
    if (next == 0) return starts;
    starts.push_back(static_cast<Pos>(next));
    x = next;
  }
}

struct Model {
  std::string text;
  Pos anchor = 0;
  Pos caret = 0;
  bool read_only = false;
  bool wrap = false;
  int width = 640;

  Pos SelStart() const { return std::min(anchor, caret); }
  Pos SelLength() const { return std::max(anchor, caret) - SelStart(); }
  void Replace(Pos p, Pos n, const std::string& s) {
    text.replace(static_cast<std::size_t>(p), static_cast<std::size_t>(n), s);
    anchor = caret = p + static_cast<Pos>(s.size());
  }
};

void Check(const Memo& memo, const Model& model) {
  if (memo.Text() != model.text) Fail("text");
  if (memo.Anchor() != model.anchor || memo.Caret() != model.caret)
    Fail("selection", std::to_string(memo.Anchor()) + "," + std::to_string(memo.Caret()) + " want " +
                          std::to_string(model.anchor) + "," + std::to_string(model.caret));
  const std::vector<Pos> starts = ModelStarts(model.text, model.wrap, model.width);
  if (memo.ViewLineCount() != static_cast<Pos>(starts.size()) + 1)
    Fail("line count", std::to_string(memo.ViewLineCount()) + " want " + std::to_string(starts.size() + 1));
  for (std::size_t i = 0; i < starts.size(); ++i) {
    if (memo.LineStart(static_cast<Pos>(i + 1)) != starts[i])
      Fail("line start", std::to_string(i + 1) + ": " + std::to_string(memo.LineStart(static_cast<Pos>(i + 1))) +
                             " want " + std::to_string(starts[i]));
  }
  if (memo.LineStart(static_cast<Pos>(starts.size()) + 1) != -1) Fail("line past the end");
  // Every position lies on the line whose start is the last one not after it.
  const Pos length = static_cast<Pos>(model.text.size());
  for (Pos p : {Pos{0}, length / 3, length / 2, length}) {
    const auto line = std::upper_bound(starts.begin(), starts.end(), p) - starts.begin();
    if (memo.LineOfPos(p) != line) Fail("line of position", std::to_string(p));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Memo memo;
  memo.SetMetrics(MemoMetrics::Fixed(kCharWidth, 16));
  Model model;
  memo.SetViewWidth(model.width);
  // Plain bytes only, heavy in blanks and breaks, so that wrap points and CR LF pairs are made
  // and broken at every edit.
  const std::string alphabet = "ab  \t\r\n\r\n.";
  std::vector<std::string> history{model.text};
  // PENNA_FUZZ_TRACE=1 prints each step, to read a finding.
  static const bool trace = std::getenv("PENNA_FUZZ_TRACE") != nullptr;
  while (!in.Empty()) {
    const Pos length = static_cast<Pos>(model.text.size());
    const std::uint8_t op = in.Byte() % 15;
    switch (op) {
      case 0: {  // a selection anywhere
        const Pos a = static_cast<Pos>(in.Below(static_cast<std::uint32_t>(length) + 1));
        const Pos c = static_cast<Pos>(in.Below(static_cast<std::uint32_t>(length) + 1));
        memo.SetSelection(a, c, false);
        model.anchor = a;
        model.caret = c;
        break;
      }
      case 1: {  // replace the selection; also in read-only mode, and not undoable
        const std::string s = in.Text(alphabet, 12);
        memo.ReplaceSel(s);
        model.Replace(model.SelStart(), model.SelLength(), s);
        history.assign(1, model.text);
        break;
      }
      case 2:
      case 3: {  // typing: the character takes the selection's place
        const char ch = alphabet[in.Below(static_cast<std::uint32_t>(alphabet.size()))];
        const bool changed = memo.TypeChar(ch);
        if (changed != !model.read_only) Fail("typing result");
        if (!model.read_only) model.Replace(model.SelStart(), model.SelLength(), std::string(1, ch));
        break;
      }
      case 4:  // Enter
      case 5:  // Tab
        if (op == 4) {
          memo.TypeEnter();
        } else {
          memo.TypeTab();
        }
        if (!model.read_only) model.Replace(model.SelStart(), model.SelLength(), op == 4 ? "\r\n" : "\t");
        break;
      case 6: {  // Backspace: a selection, or the character or line break before the caret
        memo.TypeBackspace();
        if (model.read_only) break;
        if (model.SelLength() > 0) {
          model.Replace(model.SelStart(), model.SelLength(), "");
        } else if (model.caret > 0) {
          const Pos k = model.caret >= 2 && BreakAt(model.text, static_cast<std::size_t>(model.caret - 2)) ? 2 : 1;
          model.Replace(model.caret - k, k, "");
        }
        break;
      }
      case 7: {  // Delete: a selection, or the character or line break at the caret
        memo.TypeDelete();
        if (model.read_only) break;
        if (model.SelLength() > 0) {
          model.Replace(model.SelStart(), model.SelLength(), "");
        } else if (model.caret < length) {
          model.Replace(model.caret, BreakAt(model.text, static_cast<std::size_t>(model.caret)) ? 2 : 1, "");
        }
        break;
      }
      case 8: {  // Undo, and maybe Undo again
        const std::string before = model.text;
        memo.Undo();
        const std::string after = memo.Text();
        if (after != before && std::find(history.begin(), history.end(), after) == history.end())
          Fail("undo gave a text that never was");
        if (in.Bit()) {
          memo.Undo();
          if (after != before && memo.Text() != before) Fail("second undo did not redo");
        }
        model.text = memo.Text();
        model.anchor = memo.Anchor();
        model.caret = memo.Caret();
        if (model.anchor < 0 || model.caret > static_cast<Pos>(model.text.size())) Fail("undo selection");
        break;
      }
      case 9: {  // a caret move
        const auto move = static_cast<MemoMove>(in.Below(12));
        const bool extend = in.Bit();
        const Pos was = model.caret;
        // A selection may have been put inside a CR LF on purpose; a move from one that was not
        // never ends inside one.
        const auto inside = [&](Pos p) { return p > 0 && BreakAt(model.text, static_cast<std::size_t>(p - 1)); };
        const bool on_boundary = !inside(was) && !inside(model.anchor);
        memo.MoveCaret(move, extend);
        const Pos now = memo.Caret();
        if (now < 0 || now > length) Fail("caret out of the text");
        if (extend ? memo.Anchor() != model.anchor : memo.Anchor() != now) Fail("anchor after a move");
        if (on_boundary && now > 0 && BreakAt(model.text, static_cast<std::size_t>(now - 1))) Fail("caret inside a line break");
        if (model.SelLength() == 0 && on_boundary) {
          Pos want = -1;
          if (move == MemoMove::CharRight) want = was == length ? was : was + (BreakAt(model.text, static_cast<std::size_t>(was)) ? 2 : 1);
          if (move == MemoMove::CharLeft) want = was == 0 ? 0 : was - (was >= 2 && BreakAt(model.text, static_cast<std::size_t>(was - 2)) ? 2 : 1);
          if (move == MemoMove::TextHome) want = 0;
          if (move == MemoMove::TextEnd) want = length;
          if (want >= 0 && now != want) Fail("caret move", std::to_string(static_cast<int>(move)));
        }
        model.caret = now;
        model.anchor = memo.Anchor();
        break;
      }
      case 10:
        model.wrap = !model.wrap;
        memo.SetWordWrap(model.wrap);
        break;
      case 11:
        model.width = 1 + static_cast<int>(in.Below(400));
        memo.SetViewWidth(model.width);
        break;
      case 12:
        model.read_only = !model.read_only;
        memo.SetReadOnly(model.read_only);
        break;
      case 13:  // Select All
        memo.SelectAll();
        model.anchor = 0;
        model.caret = length;
        break;
      case 14: {  // load a whole new text: every break CR LF, the caret at the start
        std::string raw = in.Text(alphabet, 40);
        memo.LoadText(raw);
        std::string normal;
        for (std::size_t i = 0; i < raw.size(); ++i) {
          if (raw[i] == '\r' || raw[i] == '\n') {
            normal += "\r\n";
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
          } else {
            normal += raw[i];
          }
        }
        model.text = normal;
        model.anchor = model.caret = 0;
        history.assign(1, model.text);
        break;
      }
    }
    if (model.text != history.back()) history.push_back(model.text);
    if (trace) {
      std::string shown;
      for (char c : model.text) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
      std::fprintf(stderr, "op %d: \"%s\" sel %d,%d wrap %d width %d\n", op, shown.c_str(), model.anchor, model.caret, model.wrap, model.width);
    }
    Check(memo, model);
  }
  return 0;
}
