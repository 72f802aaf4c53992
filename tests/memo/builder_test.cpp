// The builder: every line break made CR LF, also across chunks, and its capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "memo/memo_test_support.h"

namespace penna::platform {
namespace {

using namespace memo_test;

TEST(MemoBuilderTest, MakesEveryBreakCrLfAcrossChunks) {
  struct Case {
    std::vector<std::string> chunks;
    std::string want;
  };
  const std::vector<Case> cases = {
      {{"a\nb"}, "a\r\nb"},
      {{"a\rb"}, "a\r\nb"},
      {{"a\r\nb"}, "a\r\nb"},
      {{"a\n\rb"}, "a\r\n\r\nb"},
      {{"\r\r\n\n"}, "\r\n\r\n\r\n"},
      {{"a\r", "\nb"}, "a\r\nb"},   // a CR LF split between chunks is one break
      {{"a\r", "b"}, "a\r\nb"},
      {{"a\r", "\rb"}, "a\r\n\r\nb"},
      {{"a\r", "", "\nb"}, "a\r\nb"},
      {{std::string("a\0b", 3)}, std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    MemoText::Builder builder(1000, "full");
    for (const std::string& chunk : c.chunks) builder.AppendNormalized(chunk);
    const MemoText t = builder.Finish();
    EXPECT_EQ(Contents(t), c.want);
    EXPECT_EQ(Starts(t), HardStarts(c.want));
  }
}

TEST(MemoBuilderTest, RefusesTextBeyondItsCapacity) {
  MemoText::Builder exact(4, "too big");
  exact.AppendNormalized("ab\n");  // CR LF makes it four
  EXPECT_EQ(exact.Finish().Length(), 4);
  MemoText::Builder over(4, "too big");
  try {
    over.AppendNormalized("abc\n");
    FAIL() << "no capacity error";
  } catch (const MemoCapacityError& e) {
    EXPECT_STREQ(e.what(), "too big");
  }
}

}  // namespace
}  // namespace penna::platform
