// Line-break styles: the loader's count names the file's style, the writer gives CR LF back in it.
#include "memo/line_breaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "memo/builder.h"

namespace penna::platform {
namespace {

TEST(LineBreaksTest, TheLoaderNamesTheStyleEveryBreakShares) {
  struct Case {
    std::vector<std::string> chunks;
    LineBreakStyle style;
  };
  const std::vector<Case> cases = {
      {{"a\nb\n"}, LineBreakStyle::Lf},
      {{"a\rb\r"}, LineBreakStyle::Cr},
      {{"a\r\nb"}, LineBreakStyle::CrLf},
      {{""}, kNativeLineBreaks},  // no break of its own: the system's
      {{"no break"}, kNativeLineBreaks},
      {{"a\nb\r\n"}, LineBreakStyle::CrLf},  // mixed
      {{"a\rb\n"}, LineBreakStyle::CrLf},
      {{"a\r", "\nb"}, LineBreakStyle::CrLf},  // a CR LF split between chunks is one pair
      {{"a\r", "b\r"}, LineBreakStyle::Cr},
      {{"a\r"}, LineBreakStyle::Cr},         // a CR at the very end
      {{"\n\r\n"}, LineBreakStyle::CrLf},
  };
  for (const Case& c : cases) {
    MemoText::Builder builder(1000, "full");
    for (const std::string& chunk : c.chunks) builder.AppendNormalized(chunk);
    builder.Finish();
    EXPECT_EQ(builder.Breaks().Style(), c.style) << testing::PrintToString(c.chunks);
  }
}

TEST(LineBreaksTest, TheWriterTurnsEveryPairWhereverThePiecesAreCut) {
  const std::string control = "a\r\nb\rc\nd\r\n\r\n";  // a lone CR and LF only a program can put in stay
  const struct {
    LineBreakStyle style;
    std::string want;
  } cases[] = {
      {LineBreakStyle::Lf, "a\nb\rc\nd\n\n"},
      {LineBreakStyle::Cr, "a\rb\rc\nd\r\r"},
      {LineBreakStyle::CrLf, control},
  };
  for (const auto& c : cases) {
    for (std::size_t cut = 0; cut <= control.size(); ++cut) {
      std::string out;
      LineBreakWriter writer(c.style, [&out](std::string_view piece) { out += piece; });
      writer.Put(control.substr(0, cut));
      writer.Put(control.substr(cut));
      writer.Finish();
      EXPECT_EQ(out, c.want) << "cut at " << cut;
    }
  }
  std::string out;
  LineBreakWriter writer(LineBreakStyle::Lf, [&out](std::string_view piece) { out += piece; });
  writer.Put("x\r");
  writer.Finish();
  EXPECT_EQ(out, "x\r");  // a CR held back at the end still goes out
}

// Long pieces go through many bytes at a time: pairs at every place of such a stretch and across
// two, runs of pairs, lone CRs and LFs, CRs before a pair, pieces of any size cut anywhere (inside
// a pair too), more than one write's worth: the same bytes as turning each pair in turn.
TEST(LineBreaksTest, TheWriterTurnsLongPiecesAsPairByPair) {
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  std::string control;
  while (control.size() < (3u << 20)) {
    const std::uint64_t r = next() % 16;
    if (r < 6) control += "\r\n";
    else if (r == 6) control += '\r';
    else if (r == 7) control += '\n';
    else if (r == 8) control += "\r\r\n\n";
    else control.append(next() % 150, static_cast<char>('a' + r));
    if (next() % 5000 == 0) {
      for (int k = 0; k < 20000; ++k) control += "\r\n";
    }
  }
  // A few hundred bytes cut in two at every place: the last stretch of the first piece ends at
  // every place of a pair and of a run of them.
  std::string short_control;
  for (int k = 0; short_control.size() < 700; ++k) {
    short_control += std::string(static_cast<std::size_t>(k % 5), 'a') + (k % 7 == 3 ? "\r" : k % 11 == 5 ? "\n" : "\r\n");
    if (k % 13 == 0) short_control += "\r\n\r\n\r\n\r\n\r\r\n";
  }
  auto turned = [](const std::string& text, char brk) {
    std::string want;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool pair = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
      want += pair ? brk : text[i];
      i += pair ? 1 : 0;
    }
    return want;
  };
  for (LineBreakStyle style : {LineBreakStyle::Lf, LineBreakStyle::Cr}) {
    const char brk = style == LineBreakStyle::Lf ? '\n' : '\r';
    const std::string want_short = turned(short_control, brk);
    for (std::size_t cut = 0; cut <= short_control.size(); ++cut) {
      std::string out;
      LineBreakWriter writer(style, [&out](std::string_view piece) { out += piece; });
      writer.Put(std::string_view(short_control).substr(0, cut));
      writer.Put(std::string_view(short_control).substr(cut));
      writer.Finish();
      ASSERT_EQ(out, want_short) << "cut at " << cut << (style == LineBreakStyle::Lf ? ", LF" : ", CR");
    }
    const std::string want = turned(control, brk);
    const auto put_all = [&](LineBreakWriter& writer) {
      constexpr std::size_t kSizes[] = {1, 2, 63, 64, 65, 127, 128, 129, 200, 4000, 70000, 1500000};
      for (std::size_t at = 0; at < control.size();) {
        const std::size_t size = std::min(control.size() - at, kSizes[next() % std::size(kSizes)]);
        writer.Put(std::string_view(control).substr(at, size));
        at += size;
      }
    };
    // By the writer alone, and turned on a helper thread beside the sink.
    for (bool beside : {false, true}) {
      std::string out;
      const auto sink = [&out](std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        out += piece;
      };
      if (beside) {
        TurnBreaksBeside(style, put_all, sink);
      } else {
        LineBreakWriter writer(style, sink);
        put_all(writer);
        writer.Finish();
      }
      ASSERT_EQ(out.size(), want.size()) << (style == LineBreakStyle::Lf ? "LF" : "CR") << ", beside " << beside;
      EXPECT_TRUE(out == want) << (style == LineBreakStyle::Lf ? "LF" : "CR") << ", beside " << beside;
    }
  }
}

// A sink that fails (a full disk) stops the helper that turns the text, and one that produces
// nothing more stops the writing: either failure comes out, and nothing waits for ever.
TEST(LineBreaksTest, AFailureOnEitherSideOfTheTurningStopsBoth) {
  const std::string lines = [] {
    std::string s;
    while (s.size() < (1u << 20)) s += "a line of text\r\n";
    return s;
  }();
  int produced = 0;
  const auto endless = [&](LineBreakWriter& writer) {
    for (;; ++produced) writer.Put(lines);  // ends only when the sink stops it
  };
  int taken = 0;
  EXPECT_THROW(TurnBreaksBeside(LineBreakStyle::Lf, endless,
                                [&taken](std::string_view) {
                                  if (++taken == 5) throw std::runtime_error("disk full");
                                }),
               std::runtime_error);
  EXPECT_EQ(taken, 5);
  EXPECT_LT(produced, 20);  // the helper waits for the sink, a few megabytes ahead at most

  taken = 0;
  const auto failing = [&](LineBreakWriter& writer) {
    for (int k = 0; k < 3; ++k) writer.Put(lines);
    throw std::bad_alloc();
  };
  EXPECT_THROW(TurnBreaksBeside(LineBreakStyle::Cr, failing, [&taken](std::string_view) { ++taken; }),
               std::bad_alloc);
}

}  // namespace
}  // namespace penna::platform
