// Tests of the edit control's update batch: what its observers hear while it is open and when it closes.
#include "memo/memo.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace penna::platform {
namespace {

// Keeps the callbacks as strings in arrival order, so one vector comparison checks their kind,
// numbers, count and sequence. The expected lists hold no "changing" entry, so a MemoTextChanging
// call from a batch would fail the tests.
struct Recorder : MemoObserver {
  void MemoTextChanging(std::int32_t pos, std::int32_t removed) override {
    events.push_back("changing " + std::to_string(pos) + " " + std::to_string(removed));
  }
  void MemoTextChanged(std::int32_t pos, std::int32_t removed, std::int32_t inserted) override {
    events.push_back("changed " + std::to_string(pos) + " " + std::to_string(removed) + " " + std::to_string(inserted));
  }
  void MemoSelectionChanged(bool scroll) override { events.push_back(scroll ? "selection scroll" : "selection"); }
  void MemoDisplayChanged() override { events.push_back("display"); }
  std::vector<std::string> events;
};

class MemoBatchTest : public ::testing::Test {
 protected:
  MemoBatchTest() { memo_.AddObserver(&recorder_); }
  // Unregisters while both members are still alive; recorder_ is declared after memo_ and so is
  // destroyed before it.
  ~MemoBatchTest() override { memo_.RemoveObserver(&recorder_); }
  // The start is set before the length because setting the start collapses the selection. A failed
  // ASSERT_TRUE returns only from this helper, so the calling test runs on.
  void Replace(Memo::Pos p, Memo::Pos n, const std::string& s) {
    memo_.SetSelStart(p);
    memo_.SetSelLength(n);
    ASSERT_TRUE(memo_.ReplaceSel(s));
  }
  Memo memo_;
  Recorder recorder_;
};

TEST_F(MemoBatchTest, OneSummaryOfTheWholeBatchWhenItCloses) {
  struct Edit {
    // Counted in the text as the earlier edits of the same case left it: after "zebra zebra"
    // becomes "ox zebra", the second word is at 3, not 6.
    Memo::Pos pos, removed;
    const char* text;
  };
  struct Case {
    const char* before;
    std::vector<Edit> edits;
    const char* after;
    // One span covering every edit: its start, its length in the old text and its length in the
    // new. For "abcdef", the edits at 2 and 1 together turn "bcd" into "XYZW", hence 1 3 4. Text
    // put back unchanged still counts, as in 0 1 1 for "abc".
    const char* summary;
  };
  const std::vector<Case> cases = {
      {"a zebra b zebra c", {{2, 5, "horse"}, {10, 5, "horse"}}, "a horse b horse c", "changed 2 13 13"},
      {"a zebra b zebra c", {{10, 5, "horse"}, {2, 5, "horse"}}, "a horse b horse c", "changed 2 13 13"},
      {"abc", {{0, 1, ""}, {0, 0, "a"}}, "abc", "changed 0 1 1"},
      {"mid", {{3, 0, ">"}, {0, 0, "<"}}, "<mid>", "changed 0 3 5"},
      {"zebra zebra", {{0, 5, "ox"}, {3, 5, "ox"}}, "ox ox", "changed 0 11 5"},
      {"abcdef", {{2, 2, "XYZW"}, {1, 1, ""}}, "aXYZWef", "changed 1 3 4"},
  };
  for (const Case& c : cases) {
    memo_.LoadText(c.before);
    // Loading notifies observers too, so its events are dropped before the batch opens.
    recorder_.events.clear();
    {
      MemoUpdateBatch batch(memo_);
      for (const Edit& e : c.edits) Replace(e.pos, e.removed, e.text);
      EXPECT_TRUE(recorder_.events.empty()) << c.before;
    }
    EXPECT_EQ(memo_.Text(), c.after);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{c.summary, "selection scroll"})) << c.before;
  }
}

TEST_F(MemoBatchTest, NestedBatchesEarlyCloseAndExceptionsAllEndIt) {
  memo_.LoadText("one two");
  recorder_.events.clear();
  {
    MemoUpdateBatch outer(memo_);
    {
      MemoUpdateBatch inner(memo_);
      Replace(0, 3, "1");
    }
    EXPECT_TRUE(recorder_.events.empty()) << "an inner batch held back by the outer one";
    EXPECT_TRUE(memo_.Updating());
  }
  EXPECT_FALSE(memo_.Updating());
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"changed 0 3 1", "selection scroll"}));

  recorder_.events.clear();
  try {
    MemoUpdateBatch batch(memo_);
    Replace(2, 3, "2");
    // Unwinding destroys the batch before the handler runs, so the edit made before the throw
    // stays and is reported.
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(memo_.Updating());
  EXPECT_EQ(memo_.Text(), "1 2");
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"changed 2 3 1", "selection scroll"}));

  // Closed early, opened again: each stretch reports its own; an empty one reports nothing.
  recorder_.events.clear();
  {
    MemoUpdateBatch batch(memo_);
    batch.Close();
    batch.Open();
    Replace(0, 1, "x");
    batch.Close();
    // Checked while the batch object still exists, so the report comes from Close, not the
    // destructor. The exact list also shows that the first, empty stretch added nothing.
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"changed 0 1 1", "selection scroll"}));
    recorder_.events.clear();
    batch.Open();
  }
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_FALSE(memo_.Updating());
}

TEST_F(MemoBatchTest, ACharacterSetChangeInsideIsReportedOnceAfterTheText) {
  // A lone byte that is not UTF-8 makes the text Windows-1252; putting in its missing
  // continuation makes it UTF-8 again, which rewraps and changes the display.
  memo_.LoadText("a\xC3 b");
  ASSERT_FALSE(memo_.Utf8());
  recorder_.events.clear();
  {
    MemoUpdateBatch batch(memo_);
    Replace(2, 0, "\xA9");
    // Widens the span back to 0: the old two bytes "a\xC3" become the three bytes "A\xC3\xA9",
    // hence 0 2 3.
    Replace(0, 1, "A");
  }
  ASSERT_TRUE(memo_.Utf8());
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"changed 0 2 3", "display", "selection scroll"}));
}

}  // namespace
}  // namespace penna::platform
