// Editing commands of an edit window: Delete, Change Case, Delete Line, Insert Line and overwrite typing.
#include <gtest/gtest.h>

#include "support/penna_fixture.h"

namespace penna {
namespace {

using test_support::PennaTest;

class EditingTest : public PennaTest {
 protected:
  void SetUp() override {
    Launch();
    frame().FileNewClick();
    w = active();
  }
  void Load(const std::string& text, int caret, int length = 0) {
    w->Memo->LoadText(text);
    w->Memo->SetSelStart(caret);
    if (length) w->Memo->SetSelLength(length);
  }
  TFileWindow* w = nullptr;
};

TEST_F(EditingTest, DeleteRemovesTheSelectionOrTheCharacterAfterTheCaretOrTheLineBreak) {
  struct Case {
    const char* text;
    int caret, length;
    const char* after;
  } cases[] = {
      {"abc\r\ndef", 1, 0, "ac\r\ndef"},  // inside a line: one character
      {"abc\r\ndef", 3, 0, "abcdef"},     // at the end of a line: the break
      {"abc\r\ndef", 8, 0, "abc\r\ndef"}, // at the end of the text: nothing
      {"abc\r\ndef", 1, 5, "aef"},        // a selection: exactly it
  };
  for (const Case& c : cases) {
    Load(c.text, c.caret, c.length);
    w->EditDeleteClick();
    EXPECT_EQ(w->Memo->Text(), c.after) << c.text << " at " << c.caret;
  }
}

TEST_F(EditingTest, ChangeCaseSwapsOnlyAsciiLettersKeepsTheSelectionAndCannotBeUndone) {
  Load("aB1_\xc9z\r\nQ", 0, 9);
  w->EditChangeCaseClick();
  EXPECT_EQ(w->Memo->Text(), "Ab1_\xc9Z\r\nq");
  EXPECT_EQ(w->Memo->SelStart(), 0);
  EXPECT_EQ(w->Memo->SelLength(), 9);
  EXPECT_FALSE(w->Memo->CanUndo());
  w->EditChangeCaseClick();
  EXPECT_EQ(w->Memo->Text(), "aB1_\xc9z\r\nQ");

  Load("abc", 1);
  w->EditChangeCaseClick();
  EXPECT_EQ(w->Memo->Text(), "abc");
  Load("abc", 0, 3);
  w->Memo->SetReadOnly(true);
  w->EditChangeCaseClick();
  EXPECT_EQ(w->Memo->Text(), "abc");
}

TEST_F(EditingTest, DeleteLineRemovesTheCaretLineWithItsBreak) {
  struct Case {
    const char* text;
    int caret, length;
    const char* after;
    int caret_after;
  } cases[] = {
      {"one\r\ntwo\r\nthree", 6, 0, "one\r\nthree", 5},
      {"one\r\ntwo", 6, 0, "one\r\n", 5},          // last line without a break
      {"one\r\n", 5, 0, "one\r\n", 5},             // the empty line after a final break
      {"one\r\ntwo\r\nthree", 1, 8, "one\r\nthree", 5},  // caret on "two"
  };
  for (const Case& c : cases) {
    Load(c.text, c.caret, c.length);
    w->DeleteCurrentLine();
    EXPECT_EQ(w->Memo->Text(), c.after) << c.text;
    EXPECT_EQ(w->Memo->SelStart(), c.caret_after) << c.text;
  }
}

TEST_F(EditingTest, InsertLineSplitsAtTheCaretAndStaysBeforeTheBreak) {
  Load("abc", 2);
  w->InsertEmptyLine();
  EXPECT_EQ(w->Memo->Text(), "ab\r\nc");
  EXPECT_EQ(w->Memo->SelStart(), 2);
  EXPECT_FALSE(w->Memo->CanUndo());
  w->Memo->SetReadOnly(true);
  w->InsertEmptyLine();
  EXPECT_EQ(w->Memo->Text(), "ab\r\nc");
}

TEST_F(EditingTest, OverwriteModeReplacesPrintableCharactersButNeverALineBreak) {
  frame().InsertMode = false;
  struct Case {
    const char* text;
    int caret, length;
    char key;
    const char* after;
  } cases[] = {
      {"abc\r\n", 1, 0, 'X', "aXc\r\n"},      // replaces the next character
      {"abc\r\n", 3, 0, 'X', "abcX\r\n"},     // at the end of a line it is inserted
      {"abc", 0, 2, 'X', "Xc"},               // a selection is replaced, nothing more
      {"abc", 1, 0, '\xc8', "a\xc8" "bc"},    // code 200 is inserted
  };
  for (const Case& c : cases) {
    Load(c.text, c.caret, c.length);
    w->Memo->TypeChar(c.key);
    EXPECT_EQ(w->Memo->Text(), c.after) << c.text;
  }
  Load("abc", 1);
  w->Memo->TypeTab();
  EXPECT_EQ(w->Memo->Text(), "a\tbc");
  frame().InsertMode = true;
  Load("abc", 1);
  w->Memo->TypeChar('X');
  EXPECT_EQ(w->Memo->Text(), "aXbc");
}

TEST_F(EditingTest, APasteThatLeavesOutCharactersBeepsAndSaysHowMany) {
  Load("\xE9[]", 2);  // a Windows-1252 text
  backend.clipboard().SetText("\xD0\x9F\xD1\x80\xD0\xB8 caf\xC3\xA9");  // Cyrillic and a Latin word
  w->EditPasteClick();
  EXPECT_EQ(w->Memo->Text(), "\xE9[ caf\xE9]");
  EXPECT_EQ(backend.beeps(), 1);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "3 characters could not be pasted in Windows-1252, this text's character set");
  backend.clipboard().SetText("\xE4\xB8\xAD");
  w->Memo->HandleKey(platform::Shortcut::Parse("Shift+Ins"));  // the control's own key says so too
  EXPECT_EQ(frame().PnlStatusMessage->caption, "1 character could not be pasted in Windows-1252, this text's character set");
  EXPECT_EQ(backend.beeps(), 2);
  frame().ShowStatusMessage("");
  backend.clipboard().SetText("plain");
  w->EditPasteClick();
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
  EXPECT_EQ(backend.beeps(), 2);
}

}  // namespace
}  // namespace penna
