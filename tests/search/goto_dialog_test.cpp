// Go to Line: the dialog's contents, the check of the typed number, where the caret lands, the ways in.
#include "search/goto_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/program.h"
#include "support/penna_fixture.h"

namespace penna {
namespace {

using platform::Form;
using platform::Memo;
using platform::ModalResult;
using platform::ShownEvent;

constexpr const char* kHint = "Go to a specified line number in the current edit window";

// Answer queues what the user does and stores what the dialog showed at that moment; the tests
// look at the seen_ members after the command has returned.
class GotoLine : public test_support::PennaTest {
 protected:
  void SetUp() override { Launch(); }

  // Twelve lines "line 1" .. "line 12", each with its break; the caret on `line` (1-based), column 2.
  Memo& Twelve(int line = 3) {
    std::string text;
    for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + "\n";
    Memo& memo = *OpenWith("t.txt", text)->Memo;
    memo.SetSelStart(memo.LineStart(line - 1) + 2);
    return memo;
  }
  // Answers the dialog by typing text and pressing OK (or Cancel); records what the dialog showed.
  void Answer(const std::string& typed, bool ok = true) {
    // Runs when the dialog opens, after Answer has returned, hence the copies of typed and ok. The
    // contents are recorded before Type changes the field. If the number is refused, the dialog
    // stays open and needs a further queued answer.
    backend.AnswerForm("GotoDialog", [=, this](Form& f) {
      auto& d = static_cast<TGotoDialog&>(f);
      seen_field = d.EdtLineNum->text;
      seen_cur = d.TxtCurLine->caption;
      seen_max = d.TxtMaxLine->caption;
      seen_message = frame().PnlStatusMessage->caption;
      seen_focus = d.ActiveControl() == d.EdtLineNum;
      d.EdtLineNum->Type(typed);
      (ok ? d.BtnOK : d.BtnCancel)->Click();
      return ModalResult::None;
    });
  }
  // "?" is no text the dialog shows by itself, so a check for an empty field fails if the dialog
  // never opened.
  std::string seen_field = "?", seen_cur, seen_max, seen_message;
  bool seen_focus = false;
};

TEST_F(GotoLine, DialogShowsTheCurrentLineAndTheCountWithAnEmptyFieldAndTheHint) {
  Memo& memo = *OpenWith("five.txt", "a\nb\nc\nd\ne")->Memo;
  memo.SetSelStart(memo.LineStart(2) + 1);
  Answer("4");
  frame().MnuFindLine->Click();
  EXPECT_EQ(seen_field, "");
  EXPECT_EQ(seen_cur, "3");
  // This text has no final break, so "e" is a counted fifth line.
  EXPECT_EQ(seen_max, "5");
  EXPECT_EQ(seen_message, kHint);
  EXPECT_TRUE(seen_focus);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
  EXPECT_EQ(memo.SelStart(), memo.LineStart(3));
  EXPECT_EQ(program().GotoDialog->caption, "Go to Line");
  EXPECT_EQ(program().GotoDialog->help_context, 34);
  EXPECT_EQ(program().GotoDialog->EdtLineNum->max_length, 4);
  EXPECT_FALSE(program().GotoDialog->EdtLineNum->auto_select);

  // Shown again: emptied and filled afresh.
  Answer("");
  frame().FindLineClick();
  EXPECT_EQ(seen_field, "");
  EXPECT_EQ(seen_cur, "4");
}

struct TypedCase {
  const char* typed;
  int line;  // 1-based line whose start the caret takes
};

TEST_F(GotoLine, TypedNumbersAreClampedToTheText) {
  const TypedCase cases[] = {{"5", 5},  {"0", 1},    {"-0", 1},  {"13", 12}, {"9999", 12},
                             {"$A", 10}, {"$b", 11}, {" 7", 7},  {"+2", 2},  {"1", 1}};
  Memo& memo = Twelve();
  for (const TypedCase& c : cases) {
    memo.SetSelStart(5);
    memo.SetSelLength(3);
    Answer(c.typed);
    frame().FindLineClick();
    EXPECT_EQ(memo.SelStart(), memo.LineStart(c.line - 1)) << c.typed;
    EXPECT_EQ(memo.SelLength(), 0) << c.typed;
  }
  EXPECT_TRUE(backend.MessageTexts().empty());
}

// The field holds the digits of the last line number and a sign or "$" more, at least 4 characters.
TEST_F(GotoLine, TheFieldTakesEveryLineNumberOfTheText) {
  Memo& memo = *OpenWith("long.txt", std::string(11999, '\n') + "x")->Memo;
  ASSERT_EQ(memo.LineCount(), 12000);
  // "$2AF8" is 8192 + 2560 + 240 + 8 = 11000. The last number has 5 digits, which makes the field
  // 6 long: "1234567" is cut to 123456 and then clamped to 12000.
  const TypedCase cases[] = {{"11000", 11000}, {"$2AF8", 11000}, {"+11999", 11999}, {"1234567", 12000}};
  for (const TypedCase& c : cases) {
    Answer(c.typed);
    frame().FindLineClick();
    EXPECT_EQ(memo.SelStart(), memo.LineStart(c.line - 1)) << c.typed;
    EXPECT_EQ(program().GotoDialog->EdtLineNum->max_length, 6) << c.typed;
  }
  EXPECT_EQ(program().GotoDialog->EdtLineNum->text.get(), "123456");

  // With 12 lines the rule would give 2 + 1 = 3, so the minimum of 4 applies. The same dialog
  // object is used again, so the limit must also shrink.
  Twelve();
  Answer("12345");
  frame().FindLineClick();
  EXPECT_EQ(program().GotoDialog->EdtLineNum->text.get(), "1234");
  EXPECT_EQ(program().GotoDialog->EdtLineNum->max_length, 4);
}

TEST_F(GotoLine, InvalidNumbersAreRefusedNextToTheFieldAndTheDialogStaysOpen) {
  Memo& memo = Twelve(4);
  const int before = memo.SelStart();
  // A negative number is refused rather than clamped to 1, unlike "-0". A "$" without digits and a
  // space between digits are refused too.
  for (const char* typed : {"-1", "12a", "$", "1 2", "x"}) {
    backend.ClearShown();
    Answer(typed);
    backend.AnswerMessage(ModalResult::Ok, "Invalid line number");
    std::string still;
    // This second answer belongs to the dialog still open after the box. It reads the field and
    // then cancels, as otherwise the command would not return.
    backend.AnswerForm("GotoDialog", [&](Form& f) {
      still = static_cast<TGotoDialog&>(f).EdtLineNum->text;
      return ModalResult::Cancel;
    });
    frame().FindLineClick();
    EXPECT_EQ(still, typed) << "the text stays in the field";
    EXPECT_EQ(memo.SelStart(), before) << typed;
    // The three events are the dialog, the error box and the dialog again.
    ASSERT_EQ(backend.shown().size(), 3u) << typed;
    const ShownEvent& box = backend.shown()[1];
    EXPECT_EQ(box.message_kind, platform::MessageKind::Error);
    EXPECT_EQ(box.buttons, platform::kButtonOk);
    // The box is placed relative to the dialog and its field, so the expected position follows the
    // form if the layout changes.
    EXPECT_EQ(box.left, program().GotoDialog->left + program().GotoDialog->EdtLineNum->left - 20);
    EXPECT_EQ(box.top, program().GotoDialog->top + program().GotoDialog->EdtLineNum->top + 50);
  }
  // After a refusal a valid number still goes through.
  Answer("x1");
  backend.AnswerMessage(ModalResult::Ok, "Invalid line number");
  backend.AnswerForm("GotoDialog", [](Form& f) {
    auto& d = static_cast<TGotoDialog&>(f);
    d.EdtLineNum->Type("9");
    d.BtnOK->Click();
    return ModalResult::None;
  });
  frame().FindLineClick();
  EXPECT_EQ(memo.SelStart(), memo.LineStart(8));
}

TEST_F(GotoLine, EmptyFieldGoesToTheStartOfTheCurrentLineAndDropsTheSelection) {
  Memo& memo = Twelve();
  // Selected from line 3 into line 5: the caret, at the end moved last, is on line 5.
  memo.SetSelection(memo.LineStart(2) + 1, memo.LineStart(4) + 3, false);
  Answer("");
  frame().FindLineClick();
  EXPECT_EQ(seen_cur, "5");
  EXPECT_EQ(memo.SelStart(), memo.LineStart(4));
  EXPECT_EQ(memo.SelLength(), 0);
}

TEST_F(GotoLine, CancelLeavesCaretAndSelectionWhateverWasTyped) {
  Memo& memo = Twelve();
  memo.SetSelection(10, 30, false);
  // "2" is a valid line, so it is Cancel alone that keeps the caret in place. Anchor and caret are
  // checked separately because the selection's direction must survive too.
  Answer("2", false);
  frame().FindLineClick();
  EXPECT_EQ(memo.Anchor(), 10);
  EXPECT_EQ(memo.Caret(), 30);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
}

TEST_F(GotoLine, TheEmptyLineAfterAFinalBreakIsNotCounted) {
  Memo& memo = *OpenWith("two.txt", "ab\ncd\n")->Memo;
  memo.SetSelStart(memo.TextLength());
  Answer("3");
  frame().FindLineClick();
  // The caret can stand on the empty last line, so the current line shown may be one more than the
  // count. The typed 3 is clamped to 2.
  EXPECT_EQ(seen_cur, "3");
  EXPECT_EQ(seen_max, "2");
  EXPECT_EQ(memo.SelStart(), memo.LineStart(1));
}

TEST_F(GotoLine, WithWordWrapTheNumbersCountDisplayLines) {
  Memo& memo = *OpenWith("wrap.txt", std::string(100, 'w') + "\nend\n")->Memo;
  memo.SetViewWidth(8 * 30);
  memo.SetWordWrap(true);
  const int display_lines = memo.LineCount();
  // Without wrapping there would be far fewer lines, and the checks below would say nothing about
  // display lines.
  ASSERT_GE(display_lines, 5);
  memo.SetSelStart(memo.LineStart(1) + 1);  // on the second display line of the long line
  Answer("3");
  frame().FindLineClick();
  EXPECT_EQ(seen_cur, "2");
  EXPECT_EQ(seen_max, std::to_string(display_lines));
  EXPECT_EQ(memo.SelStart(), memo.LineStart(2));
  EXPECT_GT(memo.SelStart(), 0);
  EXPECT_LT(memo.SelStart(), 100) << "a wrap point inside the long line";
}

TEST_F(GotoLine, ReachedFromTheMenuItsKeyAndThePositionPanel) {
  Memo& memo = Twelve();
  Idle();
  Answer("2");
  ASSERT_TRUE(app->HandleShortcut(platform::Shortcut::Parse("Ctrl+G")));
  EXPECT_EQ(memo.SelStart(), memo.LineStart(1));
  Answer("6");
  // Asserted first so that a handler that was never attached is reported as such, instead of an
  // empty one being called.
  ASSERT_TRUE(frame().PnlStatusCurPos->OnDblClick);
  frame().PnlStatusCurPos->OnDblClick();
  EXPECT_EQ(memo.SelStart(), memo.LineStart(5));
  Answer("4");
  frame().MnuFindLine->Click();
  EXPECT_EQ(memo.SelStart(), memo.LineStart(3));
}

TEST_F(GotoLine, NoWindowNoDialogAndHelpShowsItsContext) {
  frame().FindLineClick();  // nothing to answer: no dialog
  Idle();
  EXPECT_FALSE(frame().MnuFindLine->enabled);
  Twelve();
  backend.AnswerForm("GotoDialog", [](Form& f) {
    static_cast<TGotoDialog&>(f).BtnHelp->Click();
    return ModalResult::None;  // Help does not close the dialog
  });
  // The dialog is still open after Help, so a second answer is needed to close it.
  backend.AnswerForm("GotoDialog", [](Form&) { return ModalResult::Cancel; });
  // Clears only the events recorded so far; the queued answers stay. The three events that follow
  // are the dialog, the help and the dialog again.
  backend.ClearShown();
  frame().FindLineClick();
  ASSERT_EQ(backend.shown().size(), 3u);
  EXPECT_EQ(backend.shown()[1].kind, ShownEvent::Kind::Help);
  EXPECT_EQ(backend.shown()[1].help_context, 34);
}

}  // namespace
}  // namespace penna
