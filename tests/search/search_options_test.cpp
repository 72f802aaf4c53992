// Tests of the shared search state.
#include "search/search_options.h"

#include <gtest/gtest.h>

#include <string>

namespace penna {
namespace {

// Pins the state a search begins with before any dialog has filled it, where only FromOrigin and
// ReportNotFound are on, and the cut made when a text is assigned. It works on the plain state,
// with no window or program behind it.
TEST(SearchOptionsTest, FreshStateHasEmptyTextsAndOptionsOff) {
  const T_SearchOptions options;
  EXPECT_TRUE(options.FindText.empty());
  EXPECT_TRUE(options.ReplaceText.empty());
  EXPECT_FALSE(options.CaseSensitive);
  EXPECT_FALSE(options.WholeWords);
  EXPECT_FALSE(options.Backward);
  EXPECT_FALSE(options.AllOccurrences);
  EXPECT_FALSE(options.PromptOnReplace);
  EXPECT_TRUE(options.FromOrigin);
  EXPECT_TRUE(options.ReportNotFound);
  EXPECT_EQ(options.Origin, 0);
  EXPECT_EQ(options.LastAction, 0);
  EXPECT_EQ(options.FindHistory.Capacity, 20);
  EXPECT_EQ(options.ReplaceHistory.Capacity, 20);
  EXPECT_TRUE(options.FindHistory.Items.empty());
  EXPECT_TRUE(options.ReplaceHistory.Items.empty());
}

// 300 and 256 characters both read back as 255, so the cut is made on assignment; 256 is the
// shortest text that loses anything.
TEST(SearchOptionsTest, TextsAreCutAt255) {
  T_SearchOptions options;
  options.FindText = std::string(300, 'f');
  options.ReplaceText = std::string(256, 'r');
  EXPECT_EQ(options.FindText.size(), 255u);
  EXPECT_EQ(options.ReplaceText.size(), 255u);
}

}  // namespace
}  // namespace penna
