// Font measures: tab stops, and the one scan for "every byte but tab has the same width".
#include "memo/metrics.h"

#include <gtest/gtest.h>

namespace penna::platform {
namespace {

TEST(MemoMetricsTest, TabsAdvanceToTheNextStopAndEqualWidthsAreFoundOnce) {
  MemoMetrics m = MemoMetrics::Fixed(7, 12);
  EXPECT_EQ(m.Advance('a', 3), 7);
  EXPECT_EQ(m.Advance('\t', 0), 56);
  EXPECT_EQ(m.Advance('\t', 50), 6);
  EXPECT_EQ(m.UniformWidth(), 7);
  EXPECT_EQ(m.MaxWidth(), 7);
  m.widths['\t'] = 30;  // a tab's own width never counts
  EXPECT_EQ(m.UniformWidth(), 7);
  EXPECT_EQ(m.MaxWidth(), 7);
  m.widths[0xff] = 9;
  EXPECT_EQ(m.UniformWidth(), 0);
  EXPECT_EQ(m.MaxWidth(), 9);
  EXPECT_EQ(MemoMetrics::Fixed(0, 1).MaxWidth(), 1);
}

}  // namespace
}  // namespace penna::platform
