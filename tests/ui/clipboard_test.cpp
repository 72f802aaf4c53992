// Tests of the clipboard and the primary selection as the edit control uses them: the text other
// programs get, the bytes a paste inside the program gets back, conversion and what a paste leaves out.
#include "ui/clipboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "memo/memo.h"
#include "util/build_variant.h"

namespace penna::platform {
namespace {

using namespace std::string_literals;

class ClipboardTest : public ::testing::Test {
 protected:
  ClipboardTest() {
    SetClipboard(&clipboard_);
    memo_.OnPasteDropped = [this](std::size_t n) { dropped_.push_back(n); };
  }
  ~ClipboardTest() override { SetClipboard(nullptr); }
  // Bytes put in as they are (loading would make every break CR LF), all selected.
  void Raw(Memo& memo, const std::string& bytes) {
    memo.LoadText("");
    memo.ReplaceSel(bytes);
    memo.SelectAll();
  }

  MemoryClipboard clipboard_;
  Memo memo_;
  std::vector<std::size_t> dropped_;
};

TEST_F(ClipboardTest, CopyAndCutGiveOtherProgramsUtf8WithLfBreaks) {
  memo_.LoadText("Gr\xFC\xDF" "e\r\nzwei\r\n");  // Windows-1252
  memo_.SelectAll();
  memo_.CopyToClipboard();
  EXPECT_EQ(clipboard_.Text(), "Gr\xC3\xBC\xC3\x9F" "e\nzwei\n");
  memo_.SetSelStart(7);
  memo_.SetSelLength(4);
  memo_.CutToClipboard();
  EXPECT_EQ(clipboard_.Text(), "zwei");
  EXPECT_EQ(memo_.Text(), "Gr\xFC\xDF" "e\r\n\r\n");
  EXPECT_FALSE(clipboard_.HasText() && clipboard_.Text() == clipboard_.SelectionText() && clipboard_.Text() != "zwei");

  memo_.LoadText("Gr\xC3\xBC\xC3\x9F" "e\r\n\xD0\x9A\xD0\xBE\xD1\x82");  // UTF-8
  memo_.SelectAll();
  memo_.CopyToClipboard();
  EXPECT_EQ(clipboard_.Text(), "Gr\xC3\xBC\xC3\x9F" "e\n\xD0\x9A\xD0\xBE\xD1\x82");
}

TEST_F(ClipboardTest, ACopyAndPasteInsideTheProgramChangesNoByte) {
  // Bytes that the text for other programs cannot carry as they are: a lone CR, a lone LF, NUL,
  // an unassigned byte, a CR LF pair; in a Windows-1252 and in a UTF-8 text.
  const std::pair<std::string, std::string> cases[] = {
      {"a\rb\nc\0d\x81" "e\r\nf"s, "\xE9"},  // the bytes, and another text of the same set
      {"a\rb\nc\0d\xC3\xBC" "e\r\nf"s, "\xC3\xA9"},
  };
  for (const auto& [bytes, other_text] : cases) {
    Raw(memo_, bytes);
    memo_.CopyToClipboard();
    Memo other;
    other.LoadText(other_text);
    other.SetSelStart(other.TextLength());
    other.PasteFromClipboard();
    EXPECT_EQ(other.Text(), other_text + bytes);
    memo_.SetSelStart(memo_.TextLength());
    memo_.PasteFromClipboard();
    EXPECT_EQ(memo_.Text(), bytes + bytes);
  }
  EXPECT_TRUE(dropped_.empty());
}

TEST_F(ClipboardTest, TextAnotherProgramPutThereIsConvertedWithCrLfBreaks) {
  memo_.LoadText("ab\xE9");  // Windows-1252
  memo_.SelectAll();
  memo_.CopyToClipboard();
  clipboard_.SetText("x\ny\rz \xE2\x82\xAC");  // another program took the clipboard
  memo_.SetSelStart(3);
  memo_.PasteFromClipboard();
  EXPECT_EQ(memo_.Text(), "ab\xE9x\r\ny\r\nz \x80");
  EXPECT_EQ(memo_.Caret(), memo_.TextLength());
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "ab\xE9");

  Memo utf8;
  utf8.LoadText("[]");
  utf8.SetSelStart(1);
  clipboard_.SetText("\xD0\x9A\xD0\xBE\xD1\x82\n\xE4\xB8\xAD");  // Cyrillic, a break, CJK
  utf8.PasteFromClipboard();
  EXPECT_EQ(utf8.Text(), "[\xD0\x9A\xD0\xBE\xD1\x82\r\n\xE4\xB8\xAD]");
  EXPECT_TRUE(utf8.Utf8());
}

TEST_F(ClipboardTest, BetweenAUtf8AndAWindows1252TextTheCharactersAreConverted) {
  Memo utf8, latin;
  utf8.LoadText("\xC3\xBC\r\n\xE2\x82\xAC");  // ü, €
  latin.LoadText("\xFC\r\n\x80");            // the same characters
  utf8.SelectAll();
  utf8.CopyToClipboard();
  latin.SelectAll();
  latin.PasteFromClipboard();
  EXPECT_EQ(latin.Text(), "\xFC\r\n\x80");
  latin.SelectAll();
  latin.CopyToClipboard();
  utf8.SelectAll();
  utf8.PasteFromClipboard();
  EXPECT_EQ(utf8.Text(), "\xC3\xBC\r\n\xE2\x82\xAC");
  EXPECT_TRUE(utf8.Utf8());
  EXPECT_TRUE(dropped_.empty());
}

TEST_F(ClipboardTest, APasteIntoAWindows1252TextSaysHowManyCharactersItLeftOut) {
  struct Case {
    const char* clipboard;
    const char* text;  // after pasting between the brackets
    std::vector<std::size_t> dropped;
  } cases[] = {
      {"caf\xC3\xA9", "\xE9[caf\xE9]", {}},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xE9[]", {6}},  // Cyrillic: nothing goes in
      {"a\xE4\xB8\xAD" "b\xF0\x9F\x98\x80" "c", "\xE9[abc]", {2}},
  };
  for (const Case& c : cases) {
    dropped_.clear();
    memo_.LoadText("\xE9[]");  // the byte makes it a Windows-1252 text
    memo_.SetSelStart(2);
    clipboard_.SetText(c.clipboard);
    memo_.PasteFromClipboard();
    EXPECT_EQ(memo_.Text(), c.text) << c.clipboard;
    EXPECT_EQ(dropped_, c.dropped) << c.clipboard;
  }
}

TEST_F(ClipboardTest, EverySelectionIsThePrimarySelectionAndAMiddleClickPastesItThere) {
  memo_.LoadText("one two three");
  memo_.SetSelection(4, 7, false);
  EXPECT_EQ(clipboard_.SelectionText(), "two");
  EXPECT_FALSE(clipboard_.HasText());  // Copy and Paste's clipboard is another one

  EXPECT_TRUE(memo_.PastePrimarySelectionAt(13));
  EXPECT_EQ(memo_.Text(), "one two threetwo");
  EXPECT_EQ(memo_.Caret(), 16);
  EXPECT_EQ(memo_.SelLength(), 0);
  memo_.Undo();
  EXPECT_EQ(memo_.Text(), "one two three");

  clipboard_.SetSelectionText("\xC3\xA9\n");  // another program's selection
  EXPECT_TRUE(memo_.PastePrimarySelectionAt(0));
  EXPECT_EQ(memo_.Text(), "\xC3\xA9\r\none two three");

  // An empty selection leaves the primary selection as it was.
  memo_.SetSelStart(2);
  EXPECT_EQ(clipboard_.SelectionText(), "\xC3\xA9\n");
}

TEST_F(ClipboardTest, KeyboardSelectionsAreOfferedAndTheTextIsCopiedOnlyWhenAsked) {
  struct Case {
    const char* what;
    std::function<void()> select;
    const char* primary;
  };
  memo_.LoadText("first line\r\nsecond line\r\n");
  const Case cases[] = {
      {"Shift+End", [&] { memo_.SetSelStart(0); memo_.HandleKey(Shortcut::Parse("Shift+End")); }, "first line"},
      {"Shift+Right twice", [&] { memo_.SetSelStart(12); memo_.HandleKey(Shortcut::Parse("Shift+Right")); memo_.HandleKey(Shortcut::Parse("Shift+Right")); }, "se"},
      {"Select All", [&] { memo_.SelectAll(); }, "first line\nsecond line\n"},
      {"a selection set by a command", [&] { memo_.SetSelStart(6); memo_.SetSelLength(4); }, "line"},
  };
  for (const Case& c : cases) {
    const int reads = clipboard_.OfferReads();
    c.select();
    EXPECT_EQ(clipboard_.OfferReads(), reads) << c.what << ": the text was copied before anyone asked";
    EXPECT_EQ(clipboard_.SelectionText(), c.primary) << c.what;
  }

  // A large selection costs nothing until it is pasted (the 16-bit build holds no large text).
  const std::size_t large = kSixteenBit ? 30000 : std::size_t{8} << 20;
  memo_.LoadText(std::string(large, 'x'));
  const int reads = clipboard_.OfferReads();
  memo_.SelectAll();
  EXPECT_EQ(clipboard_.OfferReads(), reads);
  EXPECT_TRUE(clipboard_.HasSelectionText());
  EXPECT_EQ(clipboard_.SelectionText().size(), large);
  // Leaving it withdraws it rather than copying 8 MiB; a small one stays as text.
  memo_.SetSelStart(0);
  EXPECT_EQ(clipboard_.SelectionText().size(), kSixteenBit ? large : 0u);
  memo_.SetSelLength(3);
  memo_.TypeCharacter(U'y');
  EXPECT_EQ(clipboard_.SelectionText(), "xxx");

  // The text of a window that closes stays there.
  {
    Memo other;
    other.LoadText("closing");
    other.SetSelection(0, 4, false);
  }
  EXPECT_EQ(clipboard_.SelectionText(), "clos");
}

TEST_F(ClipboardTest, AMiddleClickChangesNoReadOnlyTextAndNeedsAPrimarySelection) {
  memo_.LoadText("abc");
  memo_.SetSelStart(1);
  EXPECT_FALSE(memo_.PastePrimarySelectionAt(3));  // there is none yet
  EXPECT_EQ(memo_.Caret(), 1);
  clipboard_.SetSelectionText("zz");
  memo_.SetReadOnly(true);
  EXPECT_FALSE(memo_.PastePrimarySelectionAt(3));
  EXPECT_EQ(memo_.Text(), "abc");
  EXPECT_EQ(memo_.Caret(), 1);
  EXPECT_FALSE(memo_.Modified());
}

// A clipboard on a machine out of memory: the system's side of every transfer fails.
class StarvedClipboard : public MemoryClipboard {
 public:
  bool starved = false;
  std::string Text() const override { return Starve(MemoryClipboard::Text()); }
  void SetText(const std::string& text) override { MemoryClipboard::SetText(Starve(text)); }
  std::string SelectionText() const override { return Starve(MemoryClipboard::SelectionText()); }
  void SetSelectionText(const std::string& text) override { MemoryClipboard::SetSelectionText(Starve(text)); }

 private:
  const std::string& Starve(const std::string& text) const {
    if (starved) throw std::bad_alloc();
    return text;
  }
};

TEST(ClipboardMemoryTest, EveryTransferOutOfMemorySaysWhatFailedAndKeepsTextClipboardAndUndo) {
  StarvedClipboard clipboard;
  SetClipboard(&clipboard);
  Memo memo;
  memo.LoadText("keep\r\nthis");
  memo.SetSelStart(4);
  memo.ReplaceSel("!");  // an undo record to keep
  clipboard.SetText("old");
  clipboard.SetSelectionText("primary");
  clipboard.starved = true;
  const std::string copy = "Not enough memory to copy the selection.";
  const std::string paste = "Not enough memory to paste the text of the clipboard.";
  const struct {
    const char* what;
    std::function<void()> run;
    std::string message;
  } cases[] = {
      {"Ctrl+Insert", [&] { memo.HandleKey(Shortcut::Parse("Ctrl+Ins")); }, copy},
      {"Ctrl+C", [&] { memo.HandleKey(Shortcut::Parse("Ctrl+C")); }, copy},
      {"Shift+Delete", [&] { memo.HandleKey(Shortcut::Parse("Shift+Del")); }, "Not enough memory to cut the selection."},
      {"Shift+Insert", [&] { memo.HandleKey(Shortcut::Parse("Shift+Ins")); }, paste},
      {"Ctrl+V", [&] { memo.HandleKey(Shortcut::Parse("Ctrl+V")); }, paste},
      // Another program's primary selection (a selection of our own is offered, never copied).
      {"middle click",
       [&] {
         clipboard.starved = false;
         clipboard.SetSelectionText("primary");
         clipboard.starved = true;
         memo.PastePrimarySelectionAt(2);
       },
       "Not enough memory to paste the selected text."},
  };
  for (const auto& c : cases) {
    memo.SelectAll();
    try {
      c.run();
      ADD_FAILURE() << c.what << ": nothing failed";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.what;
    }
    EXPECT_EQ(memo.Text(), "keep!\r\nthis") << c.what;
  }
  clipboard.starved = false;
  EXPECT_EQ(clipboard.Text(), "old");
  EXPECT_EQ(clipboard.SelectionText(), "primary");
  // Pasting inside the program still gets the clipboard's own text, not bytes of a failed copy.
  memo.SelectAll();
  memo.PasteFromClipboard();
  EXPECT_EQ(memo.Text(), "old");
  memo.Undo();
  EXPECT_EQ(memo.Text(), "keep!\r\nthis");
  SetClipboard(nullptr);
}

}  // namespace
}  // namespace penna::platform
