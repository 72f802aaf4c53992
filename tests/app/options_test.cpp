// The frame's options: Preferences applied to the frame and the open windows, word wrap and read-only
// for one window or all, the fonts, and the options as the settings file keeps them after exit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/preferences_dialog.h"
#include "ui/common_dialogs.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"

namespace penna {
namespace {

using platform::DialogKind;
using platform::FontDialog;
using platform::ModalResult;
using platform::Shortcut;
using test_support::PennaTest;
using test_support::OnScreen;
using test_support::Shown;

// Changes the frame's options the way a user does and reads the result from the frame, its windows
// and the settings file. A test first queues the answer to a dialog, then clicks the item that
// opens it; the queued session runs inside that click. InPreferences also records the options the
// dialog was opened with and the status message of that moment, both before the session can change
// anything. In these tests window(0) is the window opened last, and higher indexes are older ones.
class OptionsTest : public PennaTest {
 protected:
  void SetUp() override { Launch(); }
  // Answers the Preferences dialog with a session of the user's; seen gets the options it was shown with.
  void InPreferences(std::function<void(TPreferencesDialog&)> session) {
    // The session is captured by value because it runs after this method has returned, when the
    // dialog opens. The result None leaves the closing to the button the session clicks.
    backend.AnswerForm("PreferencesDialog", [this, session](platform::Form& form) {
      auto& d = static_cast<TPreferencesDialog&>(form);
      seen = d.Options;
      message_while_open = frame().PnlStatusMessage->caption;
      session(d);
      return ModalResult::None;
    });
  }
  // Opens a file and makes its text modified.
  TFileWindow* OpenModified(const std::string& name) {
    TFileWindow* w = OpenWith(name, "text");
    // The edit goes through the memo after loading, so the text counts as modified, which is what
    // the read-only refusal depends on.
    w->Memo->ReplaceSel("more ");
    return w;
  }
  T_Options seen;
  std::string message_while_open;
};

TEST_F(OptionsTest, F9ShowsTheFramesOptionsAndCancelChangesNothing) {
  // These three values differ from what the frame starts with, so a dialog that loaded plain
  // defaults instead of the frame's state would be noticed.
  frame().Backup = false;
  frame().SaveFindHist = true;
  frame().PnlToolBar->visible = false;
  InPreferences([](TPreferencesDialog& d) {
    d.ChkBackup->Click();
    d.ChkStatusBar->Click();
    d.TxtDescription->Type("Notes");
    d.BtnCancel->Click();
  });
  EXPECT_TRUE(app->HandleShortcut(Shortcut::Parse("F9")));
  // Fields not named here take the defaults of T_Options, so the comparison covers the whole set
  // of options and not just the four listed.
  EXPECT_EQ(seen, (T_Options{.Backup = false, .ToolBar = false, .SaveFindHist = true,
                             .FileFilter = frame().DlgFileOpen->filter}));
  EXPECT_EQ(seen.FileFilter, kDefaultFileFilter);
  EXPECT_EQ(message_while_open, "Set preferences");
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
  EXPECT_FALSE(frame().Backup);
  EXPECT_TRUE(frame().PnlStatusBar->visible);
  EXPECT_EQ(frame().DlgFileOpen->filter, kDefaultFileFilter);
}

// One option switched in the dialog, and what the frame shows for it afterwards.
TEST_F(OptionsTest, EachOptionSwitchedInPreferencesReachesTheFrame) {
  struct Case {
    const char* what;
    // A pointer to member, because the table is written before the dialog is shown; the session
    // applies it to the dialog it is given.
    platform::CheckBox* TPreferencesDialog::*box;
    std::function<bool(TMainWindow&)> value;
  };
  const Case cases[] = {
      {"Backup", &TPreferencesDialog::ChkBackup, [](TMainWindow& f) { return f.Backup; }},
      {"ToolBar", &TPreferencesDialog::ChkToolBar, [](TMainWindow& f) { return f.PnlToolBar->visible.get(); }},
      {"StatusBar", &TPreferencesDialog::ChkStatusBar, [](TMainWindow& f) { return f.PnlStatusBar->visible.get(); }},
      {"Hints", &TPreferencesDialog::ChkHints, [](TMainWindow& f) { return f.show_hint.get(); }},
      {"GrayReadOnly", &TPreferencesDialog::ChkGrayRO, [](TMainWindow& f) { return f.GrayReadOnly; }},
      {"InitialWin", &TPreferencesDialog::ChkInitialWin, [](TMainWindow& f) { return f.InitialWin; }},
      {"Path", &TPreferencesDialog::ChkPath, [](TMainWindow& f) { return f.Path; }},
      {"ROifModified", &TPreferencesDialog::ChkROMod, [](TMainWindow& f) { return f.ROifModified; }},
      {"SaveFileHist", &TPreferencesDialog::ChkSaveFileHist, [](TMainWindow& f) { return f.SaveFileHist; }},
      {"SaveFindHist", &TPreferencesDialog::ChkSaveFindHist, [](TMainWindow& f) { return f.SaveFindHist; }},
      {"SavePosition", &TPreferencesDialog::ChkSavePosition, [](TMainWindow& f) { return f.SavePosition; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool before = c.value(frame());
    // Two rounds test both directions and leave the option as it was found. Backup, for example,
    // starts on: the first click must give false, the second true again.
    for (bool expected : {!before, before}) {
      InPreferences([&c](TPreferencesDialog& d) {
        (d.*c.box)->Click();
        d.BtnOk->Click();
      });
      frame().MnuOptPreferences->Click();
      EXPECT_EQ(c.value(frame()), expected);
    }
  }
}

TEST_F(OptionsTest, OkWithoutChangesTogglesAndRecoloursNothing) {
  TFileWindow* w = OpenWith("a.txt", "a", true);
  const platform::Color color = w->Memo->Color();
  const std::string caption = w->caption;
  // A colour the program would not pick itself. If OK applied the gray setting again without need,
  // it would overwrite this one.
  w->Memo->SetColor(platform::RgbColor(1, 2, 3));  // a recolouring would show
  InPreferences([](TPreferencesDialog& d) { d.BtnOk->Click(); });
  frame().MnuOptPreferences->Click();
  EXPECT_EQ(w->Memo->Color(), platform::RgbColor(1, 2, 3));
  EXPECT_EQ(w->caption.get(), caption);
  EXPECT_TRUE(frame().Backup);
  EXPECT_TRUE(frame().PnlToolBar->visible);
  EXPECT_TRUE(frame().show_hint);
  EXPECT_NE(color, platform::kSystemWindowColor) << "a read-only window starts gray";
}

TEST_F(OptionsTest, PathAndGrayReadOnlyChangeEveryOpenWindowAtOnce) {
  OpenWith("a.txt", "a", true);
  OpenWith("b.txt", "b");
  EXPECT_EQ(Captions(), (std::vector<std::string>{OnScreen(dir.Path("b.txt")), OnScreen(dir.Path("a.txt"))}));
  InPreferences([](TPreferencesDialog& d) {
    d.ChkPath->Click();
    d.ChkGrayRO->Click();
    d.BtnOk->Click();
  });
  frame().MnuOptPreferences->Click();
  // PerBuild takes the 32-bit value first and the 16-bit value second. With the path switched off
  // only the file name remains, in capitals in the 16-bit build.
  EXPECT_EQ(Captions(), (test_support::PerBuild<std::vector<std::string>>{{"b.txt", "a.txt"}, {"B.TXT", "A.TXT"}}()));
  EXPECT_EQ(window(1)->Memo->Color(), platform::kSystemWindowColor);
  // Clicks the gray box alone, so the path stays off and the second pass shows that gray returns
  // to a window that is already open.
  InPreferences([](TPreferencesDialog& d) {
    d.ChkGrayRO->Click();
    d.BtnOk->Click();
  });
  frame().MnuOptPreferences->Click();
  EXPECT_EQ(window(1)->Memo->Color(), platform::kSystemMenuColor);
  EXPECT_EQ(window(0)->Memo->Color(), platform::kSystemWindowColor) << "the writable one stays white";
}

TEST_F(OptionsTest, ANewFilterListReachesTheOpenDialogAndEverySaveDialog) {
  // Opened before the change, to show that existing windows get the new list; b.txt, opened below,
  // shows the same for later ones.
  TFileWindow* open_before = OpenWith("a.txt", "a");
  InPreferences([](TPreferencesDialog& d) {
    // New appends its entry at the end of the list and selects it, so the two typed texts become
    // the last pair, "|Logs|*.log".
    d.BtnNew->Click();
    d.TxtDescription->Type("Logs");
    d.TxtWildcards->Type("*.log");
    d.BtnOk->Click();
  });
  frame().MnuOptPreferences->Click();
  const std::string expected = std::string(kDefaultFileFilter) + "|Logs|*.log";
  EXPECT_EQ(frame().DlgFileOpen->filter, expected);
  EXPECT_EQ(open_before->DlgFileSave->filter, expected);
  EXPECT_EQ(OpenWith("b.txt", "b")->DlgFileSave->filter, expected);

  std::string offered;
  // Returning false cancels the dialog: the test needs only the filter it was offered, and no file
  // is opened.
  backend.AnswerDialog<platform::OpenDialog>(DialogKind::Open, [&](platform::OpenDialog& d) {
    offered = d.filter;
    return false;
  });
  frame().MnuFileOpen->Click();
  EXPECT_EQ(offered, expected);
  backend.AnswerDialog<platform::OpenDialog>(DialogKind::Save, [&](platform::OpenDialog& d) {
    offered = d.filter;
    return false;
  });
  window(1)->FileSaveAsClick();
  EXPECT_EQ(offered, expected);

  // The block-transfer dialogs are the same two.
  active()->Memo->SelectAll();
  Idle();
  for (platform::MenuItem* item : {frame().MnuEditCopyTo, frame().MnuEditPasteFrom}) {
    SCOPED_TRACE(item->name());
    // Both passes expect the same text, so a value left from the pass before would hide a dialog
    // that never opened.
    offered.clear();
    backend.AnswerDialog<platform::OpenDialog>(item == frame().MnuEditCopyTo ? DialogKind::Save : DialogKind::Open,
                                               [&](platform::OpenDialog& d) {
                                                 offered = d.filter;
                                                 return false;
                                               });
    item->Click();
    EXPECT_EQ(offered, expected);
  }
}

TEST_F(OptionsTest, WrapButtonAndPanelWithoutAWindowSwitchWrapForAll) {
  Idle();
  EXPECT_FALSE(frame().MnuOptWordWrap->enabled);
  frame().BtnOptWordWrap->Click();
  Idle();
  EXPECT_TRUE(frame().WordWrapAll);
  EXPECT_EQ(frame().PnlStatusWordWrap->caption, "Wrap");
  EXPECT_TRUE(OpenWith("a.txt", "a")->Memo->WordWrap());
  // The window is closed again because the panel, like the button above, is to be tested with no
  // window open.
  frame().WinCloseClick();
  frame().PnlStatusWordWrap->OnDblClick();
  Idle();
  EXPECT_FALSE(frame().WordWrapAll);
  EXPECT_EQ(frame().PnlStatusWordWrap->caption, "");
}

TEST_F(OptionsTest, WordWrapAllGivesEveryWindowTheNewCommonValue) {
  OpenWith("a.txt", "a");
  OpenWith("b.txt", "b");
  // Makes the two windows differ first. If the command flipped each window on its own, this one
  // would lose its wrap while the other gained it; both must end up wrapped.
  window(0)->OptWordWrapClick();  // one wrapped by hand
  frame().MnuOptWordWrapAll->Click();
  EXPECT_TRUE(window(0)->Memo->WordWrap());
  EXPECT_TRUE(window(1)->Memo->WordWrap());
  frame().MnuOptWordWrapAll->Click();
  EXPECT_FALSE(window(0)->Memo->WordWrap());
  EXPECT_FALSE(window(1)->Memo->WordWrap());
}

TEST_F(OptionsTest, ReadOnlyAllWithAModifiedWindowRefusesThereAndGoesOnElsewhere) {
  OpenWith("a.txt", "a");
  // The modified window is opened between two unmodified ones, so the checks on either side show
  // that a refusal does not end the loop over the windows.
  OpenModified("m.txt");
  OpenWith("c.txt", "c");
  backend.AnswerMessage(ModalResult::Ok, "Cannot enter read-only mode for\r" + OnScreen(dir.Path("m.txt")) +
                                             "\rText was modified. See Preferences in Options menu.");
  frame().BtnOptROAll->Click();
  // The common switch goes on although one window refused; the menu's check mark and the button
  // follow the switch, not the single windows.
  EXPECT_TRUE(frame().ReadOnlyAll);
  EXPECT_EQ(backend.MessageTexts().size(), 1u) << "one refusal for the one modified window";
  EXPECT_TRUE(window(0)->Memo->ReadOnly());
  EXPECT_FALSE(window(1)->Memo->ReadOnly());
  EXPECT_TRUE(window(2)->Memo->ReadOnly());
  Idle();
  frame().MnuOptions->Click();
  EXPECT_TRUE(frame().MnuOptReadOnlyAll->checked);
  EXPECT_TRUE(frame().BtnOptROAll->down);
}

TEST_F(OptionsTest, ReadPanelWithoutAWindowMakesTheNextNewWindowReadOnly) {
  Idle();
  EXPECT_FALSE(frame().MnuOptReadonly->enabled);
  // With no window to act on, the double click changes the common read-only switch, which the next
  // new window takes over.
  frame().PnlStatusReadOnly->OnDblClick();
  Idle();
  EXPECT_EQ(frame().PnlStatusReadOnly->caption, "Read");
  frame().MnuFileNew->Click();
  EXPECT_TRUE(active()->Memo->ReadOnly());
}

TEST_F(OptionsTest, FontApplyThenCancelKeepsTheAppliedFont) {
  platform::Font applied = frame().DefaultFont();
  applied.name = "DejaVu Sans Mono";
  applied.size = 16;
  platform::Font dropped = applied;
  dropped.bold = true;
  // Captures both fonts by reference, so the changes made to them before each later dialog are
  // seen here. Returning false is the Cancel; the bold font set after Apply must not turn up
  // anywhere.
  auto apply_then_cancel = [&](FontDialog& d) {
    d.Apply(applied);
    d.font = dropped;  // chosen after Apply, then cancelled
    return false;
  };

  // With no window the font button edits the default font.
  backend.AnswerDialog<FontDialog>(DialogKind::Font, apply_then_cancel);
  frame().BtnOptFont->Click();
  EXPECT_EQ(frame().DefaultFont(), applied);
  EXPECT_EQ(OpenWith("a.txt", "a")->Memo->Font(), applied) << "new windows take it";

  // The default-font dialog's Apply also sets the active window's font; Cancel keeps it.
  applied.size = 20;
  dropped.size = 20;
  backend.AnswerDialog<FontDialog>(DialogKind::Font, apply_then_cancel);
  frame().MnuOptDflFont->Click();
  EXPECT_EQ(frame().DefaultFont(), applied);
  EXPECT_EQ(active()->Memo->Font(), applied);

  // With a window the button edits that window's font alone.
  applied.italic = true;
  dropped.italic = true;
  backend.AnswerDialog<FontDialog>(DialogKind::Font, apply_then_cancel);
  frame().BtnOptFont->Click();
  EXPECT_EQ(active()->Memo->Font(), applied);
  EXPECT_FALSE(frame().DefaultFont().italic);
}

TEST_F(OptionsTest, FontDialogCancelledWithoutApplyChangesNothing) {
  const platform::Font before = frame().DefaultFont();
  backend.AnswerDialog<FontDialog>(DialogKind::Font, [](FontDialog& d) {
    // Changes the dialog's font without calling Apply, so Cancel has nothing to keep.
    d.font.size = 30;
    return false;
  });
  frame().MnuOptDflFont->Click();
  EXPECT_EQ(frame().DefaultFont(), before);
}

// The settings file written at exit holds what Preferences changed, in the file's own order.
TEST_F(OptionsTest, SettingsAfterOkAndExitHoldTheChangesInOrder) {
  InPreferences([](TPreferencesDialog& d) {
    d.ChkBackup->Click();
    d.ChkHints->Click();
    d.ChkInitialWin->Click();
    d.ChkSaveFindHist->Click();
    d.ChkSavePosition->Click();
    // Index 6 is the seventh filter, which the file would number 7. It is deleted first and the
    // first filter edited after it, so six entries are left, with the new description in the
    // first.
    d.TxtFilters->Choose(6);
    d.BtnDelete->Click();  // "All files"
    d.TxtFilters->Choose(0);
    d.TxtDescription->Type("Plain text");
    d.BtnOk->Click();
  });
  frame().MnuOptPreferences->Click();
  OpenWith("a.txt", "a");
  // One entry in each history, added before the exit because the settings are written then.
  program().SearchOptions->FindHistory.Add("needle");
  program().SearchOptions->ReplaceHistory.Add("pin");
  frame().FileExitClick();
  const std::string ini = settings.Read(test_support::kSettingsFile);
  // A selection of lines, not the whole file: other lines may stand between them. Options clicked
  // once in the session appear with the opposite of their starting value, such as Backup=0.
  const std::vector<std::string> in_order = {
      "[Options]",
      "Backup=0",
      "ToolBar=1",
      "StatusBar=1",
      "Hints=0",
      "Path=1",
      "GrayReadOnly=1",
      "InitialWin=1",
      "ROifModified=0",
      "SaveFileHist=1",
      "SaveFindHist=1",
      "SavePosition=1",
      "[Font]",
      "[Position]",
      "[FileFilter]",
      "1=Plain text|*.txt",
      "2=Data (*.dat)|*.dat",
      test_support::PerBuild<std::string>{"6=HTML (*.htm;*.html)|*.htm;*.html", "6=HTML (*.htm)|*.htm"}(),
      "[FileHistory]",
      "[FindHistory]",
      "[ReplaceHistory]",
  };
  // Each search starts where the line before ended, which is what checks the order. If "[Options]"
  // is found at offset 0, at becomes 9 and "Backup=0" is looked for from there. The added line
  // break keeps "Path=1" from matching a longer value.
  std::size_t at = 0;
  for (const std::string& line : in_order) {
    const std::size_t found = ini.find(line + "\n", at);
    ASSERT_NE(found, std::string::npos) << line << " missing after offset " << at << " in\n" << ini;
    at = found + line.size();
  }
  EXPECT_EQ(ini.find("7="), std::string::npos) << "the deleted filter is gone";
}

}  // namespace
}  // namespace penna
