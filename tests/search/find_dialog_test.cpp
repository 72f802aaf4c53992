// The Find and Replace dialogs and the Find, Replace and Search Again commands, from every entry point.
#include "search/find_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/program.h"
#include "search/search_fixture.h"
#include "util/build_variant.h"

namespace penna {
namespace {

using platform::Form;
using platform::ModalResult;
// Each test queues its answers first and then runs a command; the queued function works on the
// dialog while the command is still inside it. Functions that capture locals by reference
// therefore need the command to run in the same scope.
class FindDialogTest : public test_support::SearchTest {
 protected:
  // The next dialog of that kind: look at it, change it, then press OK or Cancel.
  template <class Dialog>
  void Answer(const char* form, std::function<void(Dialog&)> fill, bool ok) {
    // The function runs only when the dialog is shown, after Answer has returned, so fill and ok
    // are captured by copy. The form name must belong to Dialog, since the cast is not checked.
    // None is returned because the clicked button decides how the dialog ends.
    backend.AnswerForm(form, [fill, ok](Form& f) {
      auto& d = static_cast<Dialog&>(f);
      if (fill) fill(d);
      (ok ? d.BtnOK : d.BtnCancel)->Click();
      return ModalResult::None;
    });
  }
  void AnswerFind(std::function<void(TFindDialog&)> fill, bool ok = true) { Answer("FindDialog", fill, ok); }
  void AnswerReplace(std::function<void(TReplaceDialog&)> fill, bool ok = true) {
    Answer("ReplaceDialog", fill, ok);
  }
  // An answer left in the queue means that an expected dialog or message never appeared. Problems
  // the backend collected while a command ran are turned into test failures here.
  void ExpectScriptDone() {
    EXPECT_TRUE(backend.ScriptDone());
    for (const std::string& f : backend.failures()) ADD_FAILURE() << f;
  }
};

TEST_F(FindDialogTest, LayoutCaptionsAndAccessLetters) {
  EXPECT_EQ(program().FindDialog->caption.get(), "Find");
  EXPECT_EQ(program().ReplaceDialog->caption.get(), "Replace");
  EXPECT_EQ(program().FindDialog->help_context.get(), 31);
  EXPECT_EQ(program().ReplaceDialog->help_context.get(), 32);
  EXPECT_EQ(program().FindDialog->LblFind->caption.get(), "&Search for:");
  // The label's access letter can only lead to the field through this link, so the caption alone
  // would not be enough.
  EXPECT_EQ(program().FindDialog->LblFind->focus_control, program().FindDialog->TxtFind);
  EXPECT_EQ(program().ReplaceDialog->LblReplace->caption.get(), "&Replace with:");
  EXPECT_EQ(program().ReplaceDialog->LblReplace->focus_control, program().ReplaceDialog->TxtReplace);
  EXPECT_EQ(program().FindDialog->ChkCase->caption.get(), "C&ase sensitive");
  EXPECT_EQ(program().FindDialog->ChkWords->caption.get(), "&Whole words only");
  EXPECT_EQ(program().FindDialog->ChkBackward->caption.get(), "Search &Backward");
  EXPECT_EQ(program().FindDialog->GrpOrigin->items.get(),
            (std::vector<std::string>{"From &current position", "&Entire text"}));
  EXPECT_EQ(program().FindDialog->BtnOK->caption.get(), "O&K");
  EXPECT_EQ(program().FindDialog->BtnCancel->caption.get(), "&Cancel");
  EXPECT_EQ(program().FindDialog->ChkCase->parent(), program().FindDialog->GrpOptions);
  // TFindDialog has this member, but in the Find dialog it stays null; code working on both
  // dialogs has to test it before use.
  EXPECT_EQ(program().FindDialog->ChkAll, nullptr);
  // The Replace dialog's options, top to bottom.
  const platform::CheckBox* order[] = {program().ReplaceDialog->ChkCase, program().ReplaceDialog->ChkWords, program().ReplaceDialog->ChkBackward,
                                       program().ReplaceDialog->ChkAll, program().ReplaceDialog->ChkPrompt};
  // Each box must lie strictly below the one before, so two boxes at the same height fail as well.
  for (int i = 1; i < 5; ++i) EXPECT_GT(order[i]->top.get(), order[i - 1]->top.get());
  EXPECT_EQ(program().ReplaceDialog->ChkAll->caption.get(), "&All occurrences");
  EXPECT_EQ(program().ReplaceDialog->ChkPrompt->caption.get(), "&Prompt on replace");
  // Nothing overlaps the buttons.
  EXPECT_GE(program().ReplaceDialog->BtnOK->top.get(),
            program().ReplaceDialog->GrpOptions->top.get() + program().ReplaceDialog->GrpOptions->height.get());
}

TEST_F(FindDialogTest, PresetFromAOneLineSelectionElseThePreviousText) {
  struct Case {
    int start, length;
    const char* shown;
  } cases[] = {
      {4, 3, "foo"},         // one line: the selection
      {4, 9, "previous"},    // across a line break: ignored
      {0, 0, "previous"},    // nothing selected
  };
  // Each round cancels the dialog, so "previous" is not overwritten by what the field showed. The
  // second selection runs from 4 to 13, over the break at 7 and 8.
  for (const Case& c : cases) {
    Load("say foo\r\nand foo", c.start, c.length);
    o->FindText = "previous";
    AnswerFind([&](TFindDialog& d) {
      EXPECT_EQ(d.TxtFind->text.get(), c.shown);
      EXPECT_EQ(d.TxtFind->sel_start.get(), 0);
      // The preset text is selected as a whole, so typing replaces it.
      EXPECT_EQ(d.TxtFind->sel_length.get(), static_cast<int>(std::string(c.shown).size()));
      EXPECT_EQ(d.ActiveControl(), d.TxtFind);
      EXPECT_EQ(frame().PnlStatusMessage->caption.get(), "Find a string");
    }, false);
    frame().FindClick();
  }
  // The hint belongs to the time the dialog is open and must be gone after Cancel too.
  EXPECT_EQ(frame().PnlStatusMessage->caption.get(), "");
  ExpectScriptDone();
}

TEST_F(FindDialogTest, OkStoresTheOptionsSearchesAndPutsTheTextOnTopOfTheHistory) {
  Load("foo and FOO and foo", 0, 3);
  // "Foo" differs from the searched "foo" only in case, so it counts as the same entry and moves
  // from the second place to the first instead of a fourth entry being added.
  o->FindHistory.Items = {"bar", "Foo", "baz"};
  AnswerFind([](TFindDialog& d) {
    EXPECT_EQ(d.TxtFind->items.get(), (std::vector<std::string>{"bar", "Foo", "baz"}));
    d.ChkCase->Click();
  });
  frame().FindClick();
  EXPECT_EQ(o->FindText, "foo");
  EXPECT_TRUE(o->CaseSensitive);
  EXPECT_EQ(o->LastAction, T_SearchOptions::kActionFind);
  EXPECT_EQ(sel(), 16);  // case-sensitive, from the end of the selection
  // No duplicates by the case-blind comparison; the stored letters stay.
  EXPECT_EQ(o->FindHistory.Items, (std::vector<std::string>{"Foo", "bar", "baz"}));

  // Origin "entire text": the first occurrence, then Search Again the next.
  AnswerFind([](TFindDialog& d) {
    // The dialog opens with the stored options, so this second click turns case sensitivity off
    // again.
    d.ChkCase->Click();
    d.GrpOrigin->Choose(1);
  });
  frame().FindClick();
  EXPECT_EQ(sel(), 0);
  // "Entire text" applies to the first search only. If Search Again started from the top as well,
  // it would find 0 each time; instead it goes on to "FOO" at 8, which matches now that case is
  // ignored.
  frame().FindAgainClick();
  EXPECT_EQ(sel(), 8);
  ExpectScriptDone();
}

TEST_F(FindDialogTest, TheHistoryComparesAsTheBuildDoes) {
  // A Windows-1252 text; the dialog's strings are UTF-8.
  Load("caf\xe9");
  // The two spellings differ in the case of a-z and in the accented letter, so whether they are
  // one entry depends on the folding of that last letter alone.
  o->FindHistory.Items = {"x", "CAF\xc3\x89"};
  AnswerFind([](TFindDialog& d) { d.TxtFind->Type("caf\xc3\xa9"); });
  frame().FindClick();
  // Accented letters fold in the 32-bit build only; a-z fold in both.
  if (kSixteenBit) EXPECT_EQ(o->FindHistory.Items, (std::vector<std::string>{"caf\xc3\xa9", "x", "CAF\xc3\x89"}));
  else EXPECT_EQ(o->FindHistory.Items, (std::vector<std::string>{"CAF\xc3\x89", "x"}));
  EXPECT_EQ(sel(), 0);
  ExpectScriptDone();
}

TEST_F(FindDialogTest, CancelChangesNothingAndSearchesNothing) {
  Load("abc abc", 0);
  o->FindText = "abc";
  o->FindHistory.Items = {"abc"};
  // Every option is changed before Cancel, so a value written to the options too early would show
  // up below.
  AnswerFind([](TFindDialog& d) {
    d.TxtFind->Type("other");
    d.ChkCase->Click();
    d.ChkWords->Click();
    d.ChkBackward->Click();
    d.GrpOrigin->Choose(1);
  }, false);
  frame().FindClick();
  EXPECT_EQ(o->FindText, "abc");
  EXPECT_FALSE(o->CaseSensitive || o->WholeWords || o->Backward);
  EXPECT_EQ(o->Origin, 0);
  // With no action recorded, a cancelled first Find leaves Search Again nothing to repeat.
  EXPECT_EQ(o->LastAction, T_SearchOptions::kActionNone);
  EXPECT_EQ(o->FindHistory.Items, (std::vector<std::string>{"abc"}));
  EXPECT_EQ(sel(), 0);
  // "abc" stands right at the caret, so a search would also end with sel() at 0; only the length
  // of 0 proves that none ran.
  EXPECT_EQ(w->Memo->SelLength(), 0);
  // The dialog shows the state again next time, not what was cancelled.
  AnswerFind([](TFindDialog& d) {
    EXPECT_EQ(d.TxtFind->text.get(), "abc");
    EXPECT_FALSE(d.ChkCase->checked);
    EXPECT_EQ(d.GrpOrigin->item_index.get(), 0);
  }, false);
  frame().FindClick();
  ExpectScriptDone();
}

TEST_F(FindDialogTest, ATextOf300CharactersIsStoredAndSearchedAsIts255) {
  const std::string typed(300, 'q');
  // The text holds a run of exactly 255 letters, so a search for 255 succeeds at 0 while one for
  // 256 or more would find nothing.
  Load(std::string(255, 'q') + "-", 0);
  AnswerFind([&](TFindDialog& d) { d.TxtFind->Type(typed); });
  frame().FindClick();
  EXPECT_EQ(o->FindText.size(), 255u);
  EXPECT_EQ(o->FindHistory.Items.front(), std::string(255, 'q'));
  EXPECT_EQ(sel(), 0);
  EXPECT_EQ(w->Memo->SelLength(), 255);
  ExpectScriptDone();
}

TEST_F(FindDialogTest, TheFieldHoldsWholeUtf8CharactersFromTheSelectionAndWhenCut) {
  std::string zhe;
  for (int i = 0; i < 200; ++i) zhe += "\xd0\xb6";  // ж, two bytes each
  // A Windows-1252 text's selection comes to the field as its characters; found as its bytes.
  Load("das Caf\xe9 hier", 4, 4);
  AnswerFind([](TFindDialog& d) {
    EXPECT_EQ(d.TxtFind->text.get(), "Caf\xc3\xa9");
    // The length counts UTF-8 bytes: three letters and a two-byte "é" make 5, although the
    // selection in the memo is 4 bytes long.
    EXPECT_EQ(d.TxtFind->sel_length.get(), 5);
    // The only occurrence is the selection itself, and a search from the current position would
    // start behind it.
    d.GrpOrigin->Choose(1);
  });
  frame().FindClick();
  EXPECT_EQ(sel(), 4);
  EXPECT_EQ(len(), 4);
  // 254 bytes of the selection would end inside a character: it is left out whole.
  Load("a" + zhe, 0, 401);
  // "a" and 126 two-byte characters make 253 bytes; one more would need 255 and exceed the 254
  // taken from a selection, so the field gets 253.
  AnswerFind([&](TFindDialog& d) { EXPECT_EQ(d.TxtFind->text.get(), "a" + zhe.substr(0, 252)); }, false);
  frame().FindClick();
  // A typed text is stored as at most 255 bytes of whole characters.
  Load(zhe, 0);
  AnswerFind([&](TFindDialog& d) { d.TxtFind->Type(zhe); });
  frame().FindClick();
  // 255 is odd and each character takes two bytes, so 127 whole characters, 254 bytes, are kept.
  EXPECT_EQ(o->FindText, zhe.substr(0, 254));
  EXPECT_EQ(o->FindHistory.Items.front(), zhe.substr(0, 254));
  EXPECT_EQ(len(), 254);
  ExpectScriptDone();
}

TEST_F(FindDialogTest, AnEmptyFindTextSearchesNothingAndSearchAgainThenDoesNothing) {
  Load("abc", 1);
  frame().FindAgainClick();  // before any Find: nothing, no box
  AnswerFind([](TFindDialog& d) { d.TxtFind->Type(""); });
  frame().FindClick();
  // OK records the action even when the text is empty. A recorded action alone therefore does not
  // enable Search Again; there must also be a text to find, as the check at the end shows.
  EXPECT_EQ(o->LastAction, T_SearchOptions::kActionFind);
  EXPECT_TRUE(o->FindHistory.Items.empty());
  frame().FindAgainClick();
  EXPECT_EQ(sel(), 1);
  EXPECT_TRUE(backend.MessageTexts().empty());
  Idle();
  EXPECT_FALSE(frame().MnuFindAgain->enabled);
  ExpectScriptDone();
}

TEST_F(FindDialogTest, ReplaceStoresBothTextsAndHistoriesAndSearchAgainRunsTheLoopAgain) {
  Load("a a a a", 0);
  o->ReplaceText = "old";
  o->ReplaceHistory.Items = {"x", "B"};
  AnswerReplace([this](TReplaceDialog& d) {
    EXPECT_EQ(d.TxtReplace->text.get(), "old");
    EXPECT_EQ(d.TxtReplace->sel_length.get(), 3);
    EXPECT_EQ(d.ActiveControl(), d.TxtFind);
    EXPECT_EQ(frame().PnlStatusMessage->caption.get(), "Replace a string by another");
    d.TxtFind->Type("a");
    d.TxtReplace->Type("b");
    d.ChkPrompt->Click();
  });
  // The answer to the prompt is queued behind the dialog's. One is enough: without All occurrences
  // the command stops after the first match.
  backend.AnswerMessage(ModalResult::Yes, "Replace this occurrence?");
  frame().FindReplaceClick();
  EXPECT_EQ(w->Memo->Text(), "b a a a");
  EXPECT_EQ(o->ReplaceText, "b");
  EXPECT_TRUE(o->PromptOnReplace);
  EXPECT_FALSE(o->AllOccurrences);
  EXPECT_EQ(o->FindHistory.Items, (std::vector<std::string>{"a"}));
  // "b" matches the stored "B", which moves to the front unchanged, while ReplaceText keeps the
  // typed "b" and that is what goes into the text.
  EXPECT_EQ(o->ReplaceHistory.Items, (std::vector<std::string>{"B", "x"}));  // moved up as stored
  EXPECT_EQ(o->LastAction, T_SearchOptions::kActionReplace);

  // Search Again: the same prompting, from the caret.
  backend.AnswerMessage(ModalResult::No, "Replace this occurrence?");
  // No leaves the text alone but moves on to the occurrence at 2, so a refused match is not
  // offered again by the next search.
  frame().FindAgainClick();
  EXPECT_EQ(w->Memo->Text(), "b a a a");
  EXPECT_EQ(sel(), 2);

  // With All occurrences the whole loop runs again from the caret.
  AnswerReplace([](TReplaceDialog& d) {
    // All goes on, and Prompt, stored as on by the first replace, goes off. Neither text is typed:
    // both fields already hold the earlier values. The occurrences at 4 and 6 change and the
    // refused one at 2 stays.
    d.ChkAll->Click();
    d.ChkPrompt->Click();
  });
  frame().FindReplaceClick();
  EXPECT_EQ(w->Memo->Text(), "b a b b");
  w->Memo->LoadText("a a a");
  // With the caret at 1 the first "a" is behind the search, so only those at 2 and 4 are replaced.
  // No prompt is queued, so a box appearing here would be unexpected.
  w->Memo->SetSelStart(1);
  frame().FindAgainClick();
  EXPECT_EQ(w->Memo->Text(), "a b b");
  ExpectScriptDone();
}

TEST_F(FindDialogTest, SearchAgainAfterAReplaceInAReadOnlyWindowOnlySelects) {
  Load("a a", 0);
  o->FindText = "a";
  o->ReplaceText = "b";
  o->AllOccurrences = true;
  // The state of an earlier replace is set by hand, because the window is made read-only before
  // the command runs and Replace itself is then disabled.
  o->LastAction = T_SearchOptions::kActionReplace;
  w->SetReadOnly(true);
  Idle();
  EXPECT_TRUE(frame().MnuFindAgain->enabled);
  EXPECT_FALSE(frame().MnuFindReplace->enabled);
  frame().FindAgainClick();
  EXPECT_EQ(w->Memo->Text(), "a a");
  EXPECT_EQ(sel(), 0);
  // AllOccurrences is on, yet the command stops at the first match and selects it, since nothing
  // may be written.
  EXPECT_EQ(w->Memo->SelLength(), 1);
}

TEST_F(FindDialogTest, HelpButtonsShowTheirContexts) {
  // Help is clicked first and Cancel after it in the same answer, so the dialog must still be open
  // and usable once help has been shown.
  AnswerFind([](TFindDialog& d) { d.BtnHelp->Click(); }, false);
  frame().FindClick();
  AnswerReplace([](TReplaceDialog& d) { d.BtnHelp->Click(); }, false);
  Load("x");
  frame().FindReplaceClick();
  std::vector<int> contexts;
  for (const auto& e : backend.shown())
    if (e.kind == platform::ShownEvent::Kind::Help) contexts.push_back(e.help_context);
  // The order shows which dialog asked for which context; the numbers equal the help_context of
  // the two forms.
  EXPECT_EQ(contexts, (std::vector<int>{31, 32}));
}

TEST_F(FindDialogTest, EveryEntryPointReachesItsCommand) {
  Load("x y x y x");
  struct Entry {
    const char* what;
    std::function<void()> use;
    const char* form;  // the dialog it opens, or none for Search Again
  };
  // The returned function keeps its own copy of the pointer k, which refers to a string literal
  // and so outlives the table.
  auto key = [this](const char* k) { return [this, k] { app->HandleShortcut(platform::Shortcut::Parse(k)); }; };
  const Entry entries[] = {
      {"menu Find", [this] { frame().MnuFind->Click(); }, "FindDialog"},
      {"button Find", [this] { frame().BtnFind->Click(); }, "FindDialog"},
      {"pop-up Find", [this] { w->PopFind->Click(); }, "FindDialog"},
      {"Ctrl+F", key("Ctrl+F"), "FindDialog"},
      {"menu Replace", [this] { frame().MnuFindReplace->Click(); }, "ReplaceDialog"},
      {"button Replace", [this] { frame().BtnFindReplace->Click(); }, "ReplaceDialog"},
      {"pop-up Replace", [this] { w->PopFindReplace->Click(); }, "ReplaceDialog"},
      {"Ctrl+A", key("Ctrl+A"), "ReplaceDialog"},
      {"menu Search Again", [this] { frame().MnuFindAgain->Click(); }, nullptr},
      {"button Search Again", [this] { frame().BtnFindAgain->Click(); }, nullptr},
      {"pop-up Search Again", [this] { w->PopFindAgain->Click(); }, nullptr},
      {"F3", key("F3"), nullptr},
      {"Ctrl+L", key("Ctrl+L"), nullptr},
  };
  // Search Again needs a text and a recorded action, and no row sets them: the dialogs are all
  // cancelled and so leave both as they are.
  o->FindText = "x";
  o->LastAction = T_SearchOptions::kActionFind;
  for (const Entry& e : entries) {
    // A Search Again row moves the caret to 4, so each row starts over at 1. Idle then brings the
    // enabled state of menus and buttons up to date before they are used.
    w->Memo->SetSelStart(1);
    Idle();
    backend.ClearShown();
    if (e.form) backend.AnswerForm(e.form, [](Form&) { return ModalResult::Cancel; });
    e.use();
    if (e.form) {
      ASSERT_EQ(backend.shown().size(), 1u) << e.what;
      EXPECT_EQ(backend.shown()[0].text, e.form) << e.what;
    } else {
      EXPECT_EQ(sel(), 4) << e.what;  // the next 'x' after the caret
    }
    // Checked within the loop so that an unanswered dialog is reported in its own row and its
    // answer is not taken by the next one.
    ExpectScriptDone();
  }
}

TEST_F(FindDialogTest, SearchAgainIsEnabledOnlyWithSomethingToRepeat) {
  Load("abc");
  Idle();
  auto enabled = [this] {
    // The menu item, its key item, the button and the pop-up item are compared together, so one
    // that falls out of step with the others fails the test.
    return std::vector<bool>{frame().MnuFindAgain->enabled, frame().MnuKeyFindAgain->enabled,
                             frame().BtnFindAgain->enabled, w->PopFindAgain->enabled};
  };
  // A window with text in it is not enough as long as no search has been made.
  EXPECT_EQ(enabled(), std::vector<bool>(4, false));
  AnswerFind([](TFindDialog& d) { d.TxtFind->Type("b"); });
  frame().FindClick();
  Idle();
  EXPECT_EQ(enabled(), std::vector<bool>(4, true));
}

}  // namespace
}  // namespace penna
