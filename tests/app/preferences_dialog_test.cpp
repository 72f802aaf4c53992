// Tests of the Preferences dialog: loading and storing the options, and the filter list editor.
#include "app/preferences_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "util/build_variant.h"

namespace penna {
namespace {

using platform::ModalResult;

// Tests the dialog by itself on the headless backend, without the program's frame. Run puts a
// filter text into Options, queues a session of user actions and shows the dialog, which plays the
// session and closes by the button clicked in it. After OK, Options holds what was edited; after
// Cancel, it is as before. The filter text is a row of descriptions and wildcards in turn, joined
// by bars, and the list box holds one such pair per item.
constexpr const char* kTwo = "Text (*.txt)|*.txt|All files (*.*)|*.*";

class PreferencesDialogTest : public ::testing::Test {
 protected:
  PreferencesDialogTest() : app(backend) {
    // A plain form is created ahead of the dialog to act as the main window.
    app.CreateForm<platform::Form>("MainWindow");
    dlg = app.CreateForm<TPreferencesDialog>();
  }
  void TearDown() override {
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(backend.failures().empty()) << backend.failures().front();
    // Fails if a queued answer was never used, which means a dialog the test expected did not
    // open.
    EXPECT_TRUE(backend.ScriptDone());
  }
  // Shows the dialog on filter; the user's session runs inside it.
  ModalResult Run(const std::string& filter, const std::function<void(TPreferencesDialog&)>& session) {
    // Sets the filter alone. The other options stay as the last showing or the test left them, so
    // a test that depends on them has to set Options first.
    dlg->Options.FileFilter = filter;
    backend.AnswerForm("PreferencesDialog", [session](platform::Form& form) {
      session(static_cast<TPreferencesDialog&>(form));
      return ModalResult::None;  // the session's button closes it
    });
    return dlg->ShowModal();
  }
  // A press with the mouse: the button takes the focus first.
  static void ClickWithMouse(platform::Button* button) {
    // Taking the focus makes an edited box store its text before the click arrives. Click by
    // itself leaves the focus where it was, as pressing Enter does, and the tests need both ways.
    button->SetFocus();
    button->Click();
  }
  std::vector<std::string> Items() const { return dlg->TxtFilters->items; }

  // Must stay above app: members are constructed in the order of declaration, and app is given the
  // backend by the constructor.
  platform::HeadlessBackend backend;
  platform::Application app;
  TPreferencesDialog* dlg = nullptr;
};

TEST_F(PreferencesDialogTest, PagesControlsAndHelp) {
  EXPECT_EQ(dlg->caption.get(), "Preferences");
  EXPECT_EQ(dlg->help_context.get(), 13);
  ASSERT_EQ(dlg->NbkPages->children().size(), 2u);
  EXPECT_EQ(dlg->PageGeneral->caption.get(), "&General");
  EXPECT_EQ(dlg->PageFilters->caption.get(), "&Filters");
  // The same number as the check boxes listed in the flags table of the next test.
  EXPECT_EQ(dlg->PageGeneral->children().size(), 12u);
  // 8.3 names cannot keep a whole name.
  EXPECT_EQ(dlg->ChkBackupWholeName->enabled.get(), !kSixteenBit);
  EXPECT_EQ(dlg->BtnOk->caption.get(), "Ok");
  EXPECT_EQ(dlg->BtnHelp->caption.get(), "Help");
  EXPECT_EQ(dlg->BtnUp->caption.get(), "&Up");
  EXPECT_EQ(dlg->BtnDown->caption.get(), "D&own");
  EXPECT_EQ(dlg->BtnNew->caption.get(), "&New");
  EXPECT_EQ(dlg->BtnDelete->caption.get(), "D&elete");
  // Only the 16-bit build has a limit to show.
  EXPECT_EQ(dlg->LblMaxChars->visible.get(), kSixteenBit);
  EXPECT_EQ(dlg->LblCharCount->visible.get(), kSixteenBit);
  EXPECT_EQ(dlg->TxtCharCount->visible.get(), kSixteenBit);

  EXPECT_EQ(Run(kTwo,
                [](TPreferencesDialog& d) {
                  // Help leaves the dialog open, so the session can go on and the result comes
                  // from Cancel.
                  d.BtnHelp->Click();
                  d.BtnCancel->Click();
                }),
            ModalResult::Cancel);
  ASSERT_FALSE(backend.shown().empty());
  EXPECT_EQ(backend.shown().back().kind, platform::ShownEvent::Kind::Help);
  EXPECT_EQ(backend.shown().back().help_context, 13);
}

TEST_F(PreferencesDialogTest, EachCheckBoxShowsAndStoresItsOwnFlag) {
  struct Flag {
    platform::CheckBox* TPreferencesDialog::*box;
    bool T_Options::*field;
    const char* caption;
  };
  const Flag flags[] = {
      {&TPreferencesDialog::ChkBackup, &T_Options::Backup, "&Backup"},
      {&TPreferencesDialog::ChkToolBar, &T_Options::ToolBar, "&Tool Bar"},
      {&TPreferencesDialog::ChkStatusBar, &T_Options::StatusBar, "&Status Bar"},
      {&TPreferencesDialog::ChkHints, &T_Options::Hints, "&Hints"},
      {&TPreferencesDialog::ChkGrayRO, &T_Options::GrayReadOnly, "&Gray Read Only"},
      {&TPreferencesDialog::ChkInitialWin, &T_Options::InitialWin, "Initial &Window"},
      {&TPreferencesDialog::ChkPath, &T_Options::Path, "&Path in Caption"},
      {&TPreferencesDialog::ChkROMod, &T_Options::ROifModified, "Allow &Read Only if Modified"},
      {&TPreferencesDialog::ChkSaveFileHist, &T_Options::SaveFileHist, "Save &File History"},
      {&TPreferencesDialog::ChkSaveFindHist, &T_Options::SaveFindHist, "Save F&ind/Replace History"},
      {&TPreferencesDialog::ChkSavePosition, &T_Options::SavePosition, "S&ave Position and Size"},
      {&TPreferencesDialog::ChkBackupWholeName, &T_Options::BackupWholeName, "Backup keeps the whole &name (notes.txt.bak)"},
  };
  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.caption);
    // With one flag on and the other eleven off, two boxes that were swapped or shared a flag
    // would show up at once, whatever the defaults are.
    T_Options all_off;
    for (const Flag& f : flags) all_off.*f.field = false;
    dlg->Options = all_off;
    dlg->Options.*flag.field = true;
    // Starts false so that a session that never ran fails the test.
    bool shown_alone = false;
    Run(kTwo, [&](TPreferencesDialog& d) {
      EXPECT_EQ((d.*flag.box)->caption.get(), flag.caption);
      shown_alone = true;
      // True only if the box of the flag under test is checked and each other box is not.
      for (const Flag& f : flags) shown_alone = shown_alone && ((d.*f.box)->checked == (f.field == flag.field));
      (d.*flag.box)->Click();  // off again
      d.BtnOk->Click();
    });
    EXPECT_TRUE(shown_alone);
    T_Options expected = all_off;
    expected.FileFilter = kTwo;
    // A disabled box (the whole backup name in the 16-bit build) does not take the click.
    if (!(dlg->*flag.box)->enabled) expected.*flag.field = true;
    // Compares the whole structure, so a click that also changed some other option fails.
    EXPECT_EQ(dlg->Options, expected);
  }
}

// The filter list cases: a session in the dialog, then what the dialog hands back.
TEST_F(PreferencesDialogTest, FilterListSessions) {
  // A session begins with the first filter selected and the focus on OK; expected is the filter
  // text in Options after the dialog has closed.
  struct Case {
    const char* what;
    const char* filter;
    std::function<void(TPreferencesDialog&)> session;
    ModalResult result;
    const char* expected;
  };
  const Case cases[] = {
      {"OK without changes", kTwo, [](TPreferencesDialog& d) { d.BtnOk->Click(); }, ModalResult::Ok, kTwo},
      {"New, then OK without typing", kTwo,
       [](TPreferencesDialog& d) {
         // The new entry has a description but no wildcards, so its pair, and with it the whole
         // text, ends in a bar.
         d.BtnNew->Click();
         d.BtnOk->Click();
       },
       ModalResult::Ok, "Text (*.txt)|*.txt|All files (*.*)|*.*|New filter|"},
      {"typing, then Enter with the focus still in the box", kTwo,
       [](TPreferencesDialog& d) {
         d.TxtDescription->Type("Plain text");
         // The focus never leaves the box here, so OK itself has to store the pending text.
         d.BtnOk->Click();
       },
       ModalResult::Ok, "Plain text|*.txt|All files (*.*)|*.*"},
      {"typing, then OK with the mouse", kTwo,
       [](TPreferencesDialog& d) {
         d.TxtWildcards->Type("*.txt;*.text");
         ClickWithMouse(d.BtnOk);
       },
       ModalResult::Ok, "Text (*.txt)|*.txt;*.text|All files (*.*)|*.*"},
      {"typing, then choosing another filter", kTwo,
       [](TPreferencesDialog& d) {
         d.TxtDescription->Type("Texts");
         // The text typed for item 0 must be stored before the boxes are filled from item 1, or it
         // would be lost or end up in the wrong item.
         d.TxtFilters->Choose(1);
         EXPECT_EQ(d.TxtDescription->text.get(), "All files (*.*)");
         EXPECT_EQ(d.TxtWildcards->text.get(), "*.*");
         d.BtnOk->Click();
       },
       ModalResult::Ok, "Texts|*.txt|All files (*.*)|*.*"},
      {"choosing filters without typing changes nothing", kTwo,
       [](TPreferencesDialog& d) {
         // Filling the boxes and moving the focus through them must not count as an edit.
         d.TxtFilters->Choose(1);
         d.TxtFilters->Choose(0);
         d.TxtDescription->SetFocus();
         d.TxtWildcards->SetFocus();
         ClickWithMouse(d.BtnOk);
       },
       ModalResult::Ok, kTwo},
      {"deleting the only filter", "Text (*.txt)|*.txt",
       [](TPreferencesDialog& d) {
         d.BtnDelete->Click();
         EXPECT_TRUE(d.TxtFilters->items->empty());
         EXPECT_EQ(d.TxtFilters->item_index.get(), -1);
         EXPECT_EQ(d.TxtDescription->text.get(), "");
         EXPECT_EQ(d.TxtWildcards->text.get(), "");
         d.BtnDelete->Click();  // none selected: nothing
         d.BtnOk->Click();
       },
       ModalResult::Ok, ""},
      {"a bar typed into a description", kTwo,
       [](TPreferencesDialog& d) {
         // The bar is kept as typed and not escaped, so the text now has five parts instead of
         // four.
         d.TxtDescription->Type("Text|Notes");
         d.BtnOk->Click();
       },
       ModalResult::Ok, "Text|Notes|*.txt|All files (*.*)|*.*"},
      {"Up on the first and Down on the last", kTwo,
       [](TPreferencesDialog& d) {
         d.BtnUp->Click();
         EXPECT_EQ(d.TxtFilters->item_index.get(), 0);
         d.TxtFilters->Choose(1);
         d.BtnDown->Click();
         EXPECT_EQ(d.TxtFilters->item_index.get(), 1);
         d.BtnOk->Click();
       },
       ModalResult::Ok, kTwo},
      {"Down moves the filter with the selection, Up brings it back", "A|*.a|B|*.b|C|*.c",
       [](TPreferencesDialog& d) {
         // The order goes A B C, then B A C, then B C A, and Up brings it back to B A C. The
         // selection stays on A all the way.
         d.BtnDown->Click();
         EXPECT_EQ(d.TxtFilters->item_index.get(), 1);
         EXPECT_EQ(d.TxtDescription->text.get(), "A");
         d.BtnDown->Click();
         d.BtnUp->Click();
         d.BtnOk->Click();
       },
       ModalResult::Ok, "B|*.b|A|*.a|C|*.c"},
      {"an edit stored before the move", "A|*.a|B|*.b",
       [](TPreferencesDialog& d) {
         d.TxtDescription->Type("AA");
         // The edit has to reach item 0 before the items change places; stored afterwards, it
         // would overwrite B.
         ClickWithMouse(d.BtnDown);
         EXPECT_EQ(d.TxtDescription->text.get(), "AA");
         d.BtnOk->Click();
       },
       ModalResult::Ok, "B|*.b|AA|*.a"},
      {"deleting the last selects the new last", "A|*.a|B|*.b|C|*.c",
       [](TPreferencesDialog& d) {
         d.TxtFilters->Choose(2);
         // Index 2 no longer exists after this, so the selection steps back to 1, and after the
         // next delete to 0.
         d.BtnDelete->Click();
         EXPECT_EQ(d.TxtFilters->item_index.get(), 1);
         EXPECT_EQ(d.TxtDescription->text.get(), "B");
         d.BtnDelete->Click();
         EXPECT_EQ(d.TxtFilters->item_index.get(), 0);
         d.BtnOk->Click();
       },
       ModalResult::Ok, "A|*.a"},
      {"deleting in the middle keeps the place", "A|*.a|B|*.b|C|*.c",
       [](TPreferencesDialog& d) {
         d.TxtFilters->Choose(1);
         // C moves up into index 1, so the index stays while the boxes must be filled anew.
         d.BtnDelete->Click();
         EXPECT_EQ(d.TxtFilters->item_index.get(), 1);
         EXPECT_EQ(d.TxtDescription->text.get(), "C");
         d.BtnOk->Click();
       },
       ModalResult::Ok, "A|*.a|C|*.c"},
      {"Cancel after changes", kTwo,
       [](TPreferencesDialog& d) {
         d.TxtDescription->Type("changed");
         d.BtnNew->Click();
         d.ChkBackup->Click();
         ClickWithMouse(d.BtnCancel);
       },
       ModalResult::Cancel, kTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same dialog serves all the cases, so the options are reset to keep one case from
    // affecting the next.
    dlg->Options = T_Options{};
    EXPECT_EQ(Run(c.filter, c.session), c.result);
    EXPECT_EQ(dlg->Options.FileFilter, c.expected);
    if (c.result == ModalResult::Cancel) {
      // Covers the clicked Backup box as well: Cancel must leave the flags alone, not just the
      // filter.
      EXPECT_EQ(dlg->Options, T_Options{.FileFilter = c.filter});
    }
  }
}

TEST_F(PreferencesDialogTest, ShowingLoadsTheListAndFirstFilterWithTheFocusOnOk) {
  Run(kTwo, [this](TPreferencesDialog& d) {
    EXPECT_EQ(Items(), (std::vector<std::string>{"Text (*.txt)|*.txt", "All files (*.*)|*.*"}));
    EXPECT_EQ(d.TxtFilters->item_index.get(), 0);
    EXPECT_EQ(d.TxtDescription->text.get(), "Text (*.txt)");
    EXPECT_EQ(d.TxtWildcards->text.get(), "*.txt");
    EXPECT_EQ(d.ActiveControl(), d.BtnOk);
    EXPECT_FALSE(d.CancelPressed);
    d.BtnOk->Click();
  });
  Run("", [](TPreferencesDialog& d) {
    // An empty text gives an empty list, not one blank item, and leaves nothing selected.
    EXPECT_TRUE(d.TxtFilters->items->empty());
    EXPECT_EQ(d.TxtFilters->item_index.get(), -1);
    EXPECT_EQ(d.TxtDescription->text.get(), "");
    d.BtnNew->Click();  // the first filter of an empty list
    d.BtnOk->Click();
  });
  EXPECT_EQ(dlg->Options.FileFilter, "New filter|");
}

TEST_F(PreferencesDialogTest, NewPutsTheFocusInTheDescriptionWithAllOfItSelected) {
  Run(kTwo, [](TPreferencesDialog& d) {
    d.BtnNew->Click();
    EXPECT_EQ(d.TxtFilters->item_index.get(), 2);
    EXPECT_EQ(d.ActiveControl(), d.TxtDescription);
    EXPECT_EQ(d.TxtDescription->text.get(), "New filter");
    EXPECT_EQ(d.TxtDescription->sel_start.get(), 0);
    // Ten is the length of "New filter", so the first key typed replaces all of it.
    EXPECT_EQ(d.TxtDescription->sel_length.get(), 10);
    EXPECT_EQ(d.TxtWildcards->text.get(), "");
    EXPECT_FALSE(d.DescriptionChanged);
    d.TxtDescription->Type("Logs");
    // Moving to the second box stores the pair while the wildcards are still empty, which gives
    // "Logs|". Choosing another filter then stores "*.log" too.
    d.TxtWildcards->Type("*.log");  // leaving the description stores both boxes
    EXPECT_EQ(d.TxtFilters->items->at(2), "Logs|");
    d.TxtFilters->Choose(0);
    EXPECT_EQ(d.TxtFilters->items->at(2), "Logs|*.log");
    d.BtnCancel->Click();
  });
}

TEST_F(PreferencesDialogTest, EditsTheBoxesGetWithoutTheFocusSetNoFlag) {
  Run(kTwo, [](TPreferencesDialog& d) {
    // The program filling a box while the list has the focus is no typing.
    d.TxtFilters->Choose(1);
    d.TxtDescription->text = std::string("not typed");
    // Calls the change handler directly, so the test does not depend on whether assigning the text
    // fires it. The flag must stay off because the box lacks the focus.
    if (d.TxtDescription->OnChange) d.TxtDescription->OnChange();
    EXPECT_FALSE(d.DescriptionChanged);
    d.TxtDescription->Type("typed");
    EXPECT_TRUE(d.DescriptionChanged);
    EXPECT_FALSE(d.WildcardsChanged);
    d.BtnCancel->Click();
  });
}

TEST_F(PreferencesDialogTest, BarInADescriptionShiftsThePairsAtTheNextShowing) {
  Run("A|*.a|B|*.b", [](TPreferencesDialog& d) {
    d.TxtDescription->Type("A|x");
    d.BtnOk->Click();
  });
  ASSERT_EQ(dlg->Options.FileFilter, "A|x|*.a|B|*.b");
  Run(dlg->Options.FileFilter, [this](TPreferencesDialog& d) {
    // The five parts are paired from the left: A with x, *.a with B, and *.b with nothing. The
    // half-filled last pair keeps its bar, so even OK without an edit makes the text one bar
    // longer.
    EXPECT_EQ(Items(), (std::vector<std::string>{"A|x", "*.a|B", "*.b|"}));
    d.BtnOk->Click();
  });
  EXPECT_EQ(dlg->Options.FileFilter, "A|x|*.a|B|*.b|");
}

TEST_F(PreferencesDialogTest, EachShowingStartsFromOptionsButKeepsThePage) {
  Run(kTwo, [](TPreferencesDialog& d) {
    // The page is the one thing expected to survive Cancel and the next showing; the typed text
    // and the clicked box are not.
    d.NbkPages->page_index = 1;
    d.TxtDescription->Type("lost");
    d.ChkPath->Click();
    d.BtnCancel->Click();
  });
  // The flag stays set after the dialog has closed and is cleared by the next showing, as the
  // session below checks.
  EXPECT_TRUE(dlg->CancelPressed);
  Run(kTwo, [](TPreferencesDialog& d) {
    EXPECT_EQ(d.NbkPages->page_index.get(), 1);
    EXPECT_EQ(d.TxtDescription->text.get(), "Text (*.txt)");
    EXPECT_TRUE(d.ChkPath->checked);
    EXPECT_FALSE(d.CancelPressed);
    EXPECT_FALSE(d.DescriptionChanged);
    d.BtnOk->Click();
  });
  EXPECT_EQ(dlg->Options.FileFilter, kTwo);
}

}  // namespace
}  // namespace penna
