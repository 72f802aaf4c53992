// The edit control's key map: every binding, writable and read-only, through Memo::HandleKey.
#include "memo/memo_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/clipboard.h"
#include "memo/memo.h"

namespace penna::platform {
namespace {

class MemoKeysTest : public ::testing::Test {
 protected:
  MemoKeysTest() {
    memo_.SetMetrics(MemoMetrics::Fixed(1, 1));
    memo_.SetPageLines(2);
    SetClipboard(&clipboard_);
  }
  ~MemoKeysTest() override { SetClipboard(nullptr); }
  MemoryClipboard clipboard_;
  Memo memo_;
};

// The text every case starts from: "two" selected from its end backwards (anchor 7, caret 4).
constexpr const char* kText = "one two\r\nthree\r\nfour";

TEST_F(MemoKeysTest, EveryBindingWritableAndReadOnly) {
  struct Case {
    const char* key;
    bool read_only;
    const char* text;  // the text afterwards
    int anchor, caret;
    const char* clipboard;  // afterwards ("clip" is what it held before)
    MemoKeyResult result = MemoKeyResult::Done;
  };
  const std::vector<Case> cases = {
      // Caret moves: Shift extends from the anchor, Ctrl goes by words or to the ends of the text.
      {"Left", false, kText, 4, 4, "clip"},
      {"Shift+Left", false, kText, 7, 3, "clip"},
      {"Right", false, kText, 7, 7, "clip"},
      {"Ctrl+Left", false, kText, 0, 0, "clip"},
      {"Ctrl+Shift+Right", false, kText, 7, 7, "clip"},  // to the end of the word
      {"Up", false, kText, 4, 4, "clip"},  // already on the first line
      {"Down", false, kText, 13, 13, "clip"},
      {"Shift+PgDn", false, kText, 7, 20, "clip"},
      {"PgUp", false, kText, 0, 0, "clip"},
      {"Home", false, kText, 0, 0, "clip"},
      {"Shift+End", false, kText, 7, 7, "clip"},
      {"Ctrl+End", false, kText, 20, 20, "clip"},
      {"Ctrl+Shift+Home", false, kText, 7, 0, "clip"},
      {"Alt+Down", false, kText, 13, 13, "clip"},
      {"Shift+Down", true, kText, 7, 13, "clip"},  // moves work in read-only texts
      // Deleting and typing keys.
      {"BkSp", false, "one \r\nthree\r\nfour", 4, 4, "clip"},
      {"Shift+BkSp", false, "one \r\nthree\r\nfour", 4, 4, "clip"},
      {"BkSp", true, kText, 7, 4, "clip"},
      {"Del", false, "one \r\nthree\r\nfour", 4, 4, "clip"},
      {"Del", true, kText, 7, 4, "clip"},
      {"Enter", false, "one \r\n\r\nthree\r\nfour", 6, 6, "clip"},
      {"Enter", true, kText, 7, 4, "clip", MemoKeyResult::Refused},
      {"Tab", false, "one \t\r\nthree\r\nfour", 5, 5, "clip"},
      {"Tab", true, kText, 7, 4, "clip", MemoKeyResult::Refused},
      // Clipboard keys, both the letter and the classic Ins/Del ones.
      {"Ctrl+X", false, "one \r\nthree\r\nfour", 4, 4, "two"},
      {"Shift+Del", false, "one \r\nthree\r\nfour", 4, 4, "two"},
      {"Shift+Del", true, kText, 7, 4, "two"},  // read-only: copies, removes nothing
      {"Ctrl+C", false, kText, 7, 4, "two"},
      {"Ctrl+Ins", false, kText, 7, 4, "two"},
      {"Ctrl+Ins", true, kText, 7, 4, "two"},
      {"Ctrl+V", false, "one clip\r\nthree\r\nfour", 8, 8, "clip"},
      {"Shift+Ins", false, "one clip\r\nthree\r\nfour", 8, 8, "clip"},
      {"Shift+Ins", true, kText, 7, 4, "clip"},
      {"Ctrl+A", true, kText, 0, 20, "clip"},
      // Keys the control leaves to others.
      {"Ctrl+Del", false, kText, 7, 4, "clip", MemoKeyResult::Unbound},
      {"Ctrl+BkSp", false, kText, 7, 4, "clip", MemoKeyResult::Unbound},
      {"Shift+Tab", false, kText, 7, 4, "clip", MemoKeyResult::Unbound},
      {"Ctrl+Alt+V", false, kText, 7, 4, "clip", MemoKeyResult::Unbound},
      {"Ins", false, kText, 7, 4, "clip", MemoKeyResult::Unbound},
      {"F2", false, kText, 7, 4, "clip", MemoKeyResult::Unbound},
      {"X", false, kText, 7, 4, "clip", MemoKeyResult::Unbound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.read_only ? " read-only" : ""));
    const Shortcut key = Shortcut::Parse(c.key);
    ASSERT_FALSE(key.empty());
    memo_.LoadText(kText);
    memo_.SetReadOnly(c.read_only);
    memo_.SetSelection(7, 4, false);
    clipboard_.SetText("clip");
    EXPECT_EQ(memo_.HandleKey(key), c.result);
    EXPECT_EQ(memo_.Text(), c.text);
    EXPECT_EQ(memo_.Anchor(), c.anchor);
    EXPECT_EQ(memo_.Caret(), c.caret);
    EXPECT_EQ(clipboard_.Text(), c.clipboard);
  }
}

TEST_F(MemoKeysTest, UndoKeyUndoesOnlyWhileWritable) {
  memo_.LoadText("ab");
  memo_.SetSelStart(2);
  memo_.TypeChar('c');
  memo_.SetReadOnly(true);
  EXPECT_EQ(memo_.HandleKey(Shortcut::Parse("Ctrl+Z")), MemoKeyResult::Done);
  EXPECT_EQ(memo_.Text(), "abc");
  memo_.SetReadOnly(false);
  EXPECT_EQ(memo_.HandleKey(Shortcut::Parse("Ctrl+Shift+Z")), MemoKeyResult::Done);
  EXPECT_EQ(memo_.Text(), "ab");
}

TEST_F(MemoKeysTest, NoRowIsHiddenBehindAnEarlierOne) {
  // Each row must be reachable: the first row matching its own key with its own modifiers is itself.
  for (const MemoKeyBinding& b : MemoKeyBindings()) {
    Shortcut key;
    key.key = b.key;
    key.ctrl = b.ctrl == MemoKeyMod::On;
    key.shift = b.shift == MemoKeyMod::On;
    key.alt = b.alt == MemoKeyMod::On;
    EXPECT_EQ(FindMemoKeyBinding(key), &b) << key;
  }
}

}  // namespace
}  // namespace penna::platform
