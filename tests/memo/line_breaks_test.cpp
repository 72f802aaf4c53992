// Line-break styles: the loader's count names the file's style, the writer gives CR LF back in it.
#include "memo/line_breaks.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace penna::platform
