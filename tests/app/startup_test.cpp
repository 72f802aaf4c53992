// Start-up: the forms in order, the settings base name, the command line, the initial window, drops.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/os/file_system.h"

#include "app/program.h"
#include "app/about_box.h"
#include "app/main_window.h"
#include "app/preferences_dialog.h"
#include "editor/page_setup_dialog.h"
#include "search/find_dialog.h"
#include "search/goto_dialog.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"
#include "support/per_system.h"

namespace penna {
namespace {

using test_support::PerBuild;
using test_support::OnScreen;
using test_support::Shown;
using test_support::kSettingsFile;
using test_support::PennaTest;

class StartupTest : public PennaTest {};

TEST_F(StartupTest, ProgramEntrySetsTitleHelpFileAndMakesTheFrameFirst) {
  Start();
  EXPECT_EQ(app->title, "Penna");
  EXPECT_EQ(program().help.file, "PENNA.HLP");
  EXPECT_EQ(app->main_form(), program().MainWindow);
  EXPECT_EQ(frame().caption, "Penna");
  EXPECT_EQ(frame().IniBaseName, "penna");
  EXPECT_EQ(frame().CloseAllState, CloseSingle);
  EXPECT_NE(program().AboutBox, nullptr);
  EXPECT_EQ(frame().min_width, 430);
  EXPECT_EQ(frame().min_height, 140);
}

// Two runs alive at once, one started while the other has a search set up: each has its own
// frame, dialogs, search state and help file, and neither sees the other's.
TEST_F(StartupTest, EachRunHasItsOwnFrameDialogsAndSearchState) {
  auto find_with = [](platform::HeadlessBackend& on, const std::string& typed, std::vector<std::string>* offered) {
    on.AnswerForm("FindDialog", [typed, offered](platform::Form& f) {
      auto& dialog = static_cast<TFindDialog&>(f);
      *offered = dialog.TxtFind->items;
      offered->push_back(dialog.TxtFind->text);
      dialog.TxtFind->text = typed;
      dialog.BtnOK->Click();
      return platform::ModalResult::None;
    });
  };
  const std::string text = "alpha beta alpha beta";
  platform::HeadlessBackend earlier_backend;
  auto earlier = std::make_unique<platform::Application>(earlier_backend);
  TProgram& first = CreateProgramForms(*earlier);
  earlier->main_form()->Show();
  first.MainWindow->OpenFileWindow(dir.Write("first.txt", text), false);
  std::vector<std::string> offered;
  find_with(earlier_backend, "beta", &offered);
  first.MainWindow->FindClick();
  EXPECT_EQ(first.MainWindow->ActiveFileWindow()->Memo->SelStart(), 6);

  Launch();
  TProgram& second = program();
  ASSERT_NE(&first, &second);
  // The forms of each run are its own, in the order the program entry makes them.
  const std::vector<platform::Form*> made = {second.MainWindow, second.AboutBox, second.FindDialog,
                                             second.ReplaceDialog, second.GotoDialog, second.PreferencesDialog,
                                             second.SimplePageSetupDialog};
  EXPECT_EQ(app->forms(), made);
  EXPECT_EQ(earlier->main_form(), first.MainWindow);
  EXPECT_EQ(second.help.file, "PENNA.HLP");
  // The new run's Find dialog offers nothing of the other run's search, and Search Again has
  // nothing to repeat.
  OpenWith("second.txt", text);
  EXPECT_FALSE(frame().CommandState.CanSearchAgain);
  find_with(backend, "alpha", &offered);
  frame().FindClick();
  EXPECT_EQ(offered, std::vector<std::string>{""});
  frame().FindAgainClick();
  EXPECT_EQ(active()->Memo->SelStart(), 11);
  // The first run's state is as it left it.
  EXPECT_EQ(first.SearchOptions->FindText.str(), "beta");
  EXPECT_EQ(first.SearchOptions->FindHistory.Items, std::vector<std::string>{"beta"});
  EXPECT_EQ(second.SearchOptions->FindHistory.Items, std::vector<std::string>{"alpha"});
  EXPECT_EQ(first.MainWindow->ActiveFileWindow()->Memo->SelStart(), 6);
  EXPECT_TRUE(earlier_backend.ScriptDone());
  // Ending the second run leaves the first one's frame in place.
  app.reset();
  EXPECT_EQ(first.MainWindow, earlier->main_form());
  earlier.reset();
}

TEST_F(StartupTest, SettingsBaseNameIsTheExecutableNameBeforeItsFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/x/editor.old.exe", "editor"}, {"/usr/bin/penna", "penna"}, {"penna16", "penna16"}, {"/x/.hidden", "Penna"}};
  for (const auto& [exe, base] : cases) {
    Start({}, exe);
    EXPECT_EQ(frame().IniBaseName, base) << exe;
    app.reset();
  }
}

TEST_F(StartupTest, NoArgumentsWithoutInitialWindowShowsAnEmptyFrame) {
  Launch();
  EXPECT_EQ(windows(), 0);
  EXPECT_EQ(frame().PnlChildCount->caption, "0");
  EXPECT_TRUE(frame().accepts_drops);
}

TEST_F(StartupTest, InitialWindowOptionOpensOneMaximisedUntitledWindow) {
  settings.Write(kSettingsFile, "[Options]\nInitialWin=1\n");
  Launch();
  ASSERT_EQ(windows(), 1);
  EXPECT_EQ(active()->caption, "Untitled");
  EXPECT_EQ(active()->window_state, platform::WindowState::Maximized);
}

TEST_F(StartupTest, CommandLineSwitchesApplyToEveryNamedFile) {
  dir.Write("a.txt", "a");
  dir.Write("b.txt", "b");
  Launch({dir.Path("a.txt"), "/r", dir.Path("b.txt")});
  ASSERT_EQ(windows(), 2);
  EXPECT_TRUE(window(0)->Memo->ReadOnly());
  EXPECT_TRUE(window(1)->Memo->ReadOnly());
  EXPECT_TRUE(frame().ReadOnlyAll);
  // Absolute names as given where they start with "/", expanded like any other name on Windows.
  const auto given = [](const std::string& name) { return test_support::kSlashStartsAbsoluteNames ? name : Shown(name); };
  EXPECT_EQ(frame().FileHistory->Items, (std::vector<std::string>{given(dir.Path("b.txt")), given(dir.Path("a.txt"))}));
  // Cascaded: two windows, neither maximised.
  EXPECT_NE(window(0)->window_state, platform::WindowState::Maximized);
}

TEST_F(StartupTest, ReadOnlySwitchAloneSuppressesTheInitialWindow) {
  settings.Write(kSettingsFile, "[Options]\nInitialWin=1\n");
  Launch({"/R"});
  EXPECT_EQ(windows(), 0);
  EXPECT_TRUE(frame().ReadOnlyAll);
}

TEST_F(StartupTest, UnknownSwitchesAreIgnoredAndDashArgumentsAreFileNames) {
  Launch({"/x", "/RW", "-r"});
  EXPECT_EQ(windows(), 0);
  EXPECT_FALSE(frame().ReadOnlyAll);
  EXPECT_FALSE(frame().WordWrapAll);
  EXPECT_TRUE(backend.MessageTexts().empty());

  dir.Write("-r", "dash");
  app.reset();
  Launch({"-r"});
  EXPECT_EQ(windows(), 0) << "a relative name is expanded against the current directory, not the test folder";
}

TEST_F(StartupTest, RelativeCommandLineNamesAreExpandedAgainstTheCurrentDirectory) {
  dir.Write("-r", "dash");
  const std::string here = platform::Files().CurrentDirectory();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  Launch({"-r", "/w"});
  ::chdir(here.c_str());
  ASSERT_EQ(windows(), 1);
  EXPECT_EQ(active()->FullFileName(), Shown(dir.Path("-r")));
  EXPECT_EQ(active()->window_state, platform::WindowState::Maximized);
  EXPECT_TRUE(active()->Memo->WordWrap());
}

TEST_F(StartupTest, ARelativeNameWithDotsOpensUnderItsExpandedName) {
  dir.Write("readme.text", "read me");
  dir.MakeFolder("notes");
  const std::string here = platform::Files().CurrentDirectory();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  Launch({"notes/../readme.text"});
  ::chdir(here.c_str());
  ASSERT_EQ(windows(), 1);
  // The 16-bit build cuts every part to 8 and 3 characters in upper case.
  EXPECT_EQ(active()->caption, (PerBuild<std::string>{OnScreen(dir.Path("readme.text")), platform::ShownPath(Shown(dir.path()) + "/README.TEX")}()));
  EXPECT_EQ(active()->Memo->Text(), "read me");
}

// Runs the command line from the test folder, as a shell in it would.
class CommandLineTest : public PennaTest {
 protected:
  void LaunchIn(const std::vector<std::string>& args) {
    app.reset();
    const std::string here = platform::Files().CurrentDirectory();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    Launch(args);
    ASSERT_EQ(::chdir(here.c_str()), 0);
  }
};

TEST_F(CommandLineTest, AMissingNameInAFolderThatExistsOpensANewTextThatSaveMakes) {
  for (const bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute" : "relative");
    const std::string name = absolute ? dir.Path("new.txt") : "new.txt";
    LaunchIn({name});
    ASSERT_EQ(windows(), 1);
    TFileWindow* w = active();
    EXPECT_EQ(w->caption, OnScreen(dir.Path("new.txt")));
    EXPECT_EQ(w->Memo->Text(), "");
    EXPECT_FALSE(w->Memo->Modified());
    EXPECT_EQ(w->window_state, platform::WindowState::Maximized);
    EXPECT_TRUE(backend.MessageTexts().empty());
    EXPECT_FALSE(dir.Has(test_support::Made("new.txt"))) << "nothing is made before a save";
    EXPECT_TRUE(frame().FileHistory->Items.empty()) << "a name enters the history once it is a file";
    frame().Backup = false;
    w->Memo->TypeChar('x');
    w->Memo->TypeEnter();
    ASSERT_TRUE(w->FileSaveClick());
    EXPECT_EQ(dir.Read(test_support::Made("new.txt")), test_support::NativeLines("x\n"));
    // As an existing file's: the expanded name, and an absolute one as given where it starts with "/".
    const bool as_given = absolute && test_support::kSlashStartsAbsoluteNames;
    EXPECT_EQ(frame().FileHistory->Items, std::vector<std::string>{as_given ? name : Shown(dir.Path("new.txt"))});
    ASSERT_TRUE(w->FileSaveClick());
    EXPECT_EQ(frame().FileHistory->Items.size(), 1u);
    std::filesystem::remove(dir.Path(test_support::Made("new.txt")));
  }
}

TEST_F(CommandLineTest, NamesThatCannotBeANewFileOpenNothingAndSayNothing) {
  dir.MakeFolder("folder");
  const std::vector<std::vector<std::string>> cases = {
      {"missing-folder/x.txt"},
      {dir.Path("missing-folder/x.txt")},
      {"-x.txt"},       // a mistyped switch
      {"/R", "new.txt"},  // a new read-only text is of no use, wherever the switch stands
      {"new.txt", "/r"},
      {"folder"},
      {"/new.txt"},  // a slash and one word is an unknown switch
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    LaunchIn(args);
    EXPECT_EQ(windows(), 0);
    EXPECT_TRUE(backend.MessageTexts().empty());
    EXPECT_TRUE(frame().FileHistory->Items.empty());
  }
}

// +N puts the caret at the start of line N of the next file, counted as the file's lines.
TEST_F(CommandLineTest, APlusAndDigitsGoToThatLineOfTheNextFile) {
  std::string nine;
  for (int i = 1; i <= 9; ++i) nine += "l" + std::to_string(i) + "\n";  // four positions a line
  dir.Write("a.txt", nine);
  dir.Write("b.txt", nine);
  std::string words;  // 300 characters, some display lines when wrapped
  for (int i = 0; i < 60; ++i) words += "word ";
  dir.Write("long.txt", words + "\n" + words + "\n" + "c\n");
  dir.Write("+8", "a file of that name");
  const struct {
    std::vector<std::string> args;
    std::vector<platform::Memo::Pos> carets;  // of the windows, the last opened first
  } cases[] = {
      {{"+5", "a.txt"}, {16}},
      {{"+999", "a.txt"}, {32}},  // the last line, not the empty one after the final break
      {{"+1", "a.txt"}, {0}},
      {{"+0", "a.txt"}, {0}},
      {{"+99999999999999999999", "a.txt"}, {32}},
      {{"+2", "a.txt", "b.txt"}, {0, 4}},  // only the name that follows
      {{"+4", "/R", "a.txt"}, {12}},
      {{"/w", "+3", "long.txt"}, {604}},  // wrapped, yet the file's third line
      {{"+3", "long.txt", "/w"}, {604}},
      {{"+2", "new.txt"}, {0}},
      {{"+8"}, {0}},  // the file named +8
      {{"a.txt", "+5"}, {0}},  // a line with no name after it is dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    LaunchIn(c.args);
    ASSERT_EQ(windows(), static_cast<int>(c.carets.size()));
    for (int i = 0; i < windows(); ++i) {
      EXPECT_EQ(window(i)->Memo->SelStart(), c.carets[i]) << window(i)->caption;
      EXPECT_EQ(window(i)->Memo->SelLength(), 0);
    }
    if (c.args == std::vector<std::string>{"+8"}) {
      EXPECT_EQ(active()->Memo->Text(), "a file of that name");
    }
  }
}

TEST_F(StartupTest, DroppedFilesOpenAndFoldersAreSkipped) {
  Launch();
  dir.MakeFolder("folder");
  dir.Write("x.txt", "x");
  app->DropFiles({dir.Path("folder"), dir.Path("x.txt"), dir.Path("gone.txt")});
  ASSERT_EQ(windows(), 1);
  EXPECT_EQ(active()->FileName, (PerBuild<std::string>{"x.txt", "X.TXT"}()));
  EXPECT_TRUE(backend.restored());
  EXPECT_TRUE(backend.MessageTexts().empty());
}

TEST_F(StartupTest, ARunOfFilesShowsItsWindowsTogetherInWindowOrderWithTheCountSoFar) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.Write(name, name);
  Launch({dir.Path("a.txt"), dir.Path("gone/none.txt"), dir.Path("b.txt"), dir.Path("c.txt")});
  ASSERT_EQ(windows(), 3);
  // Shown once each, after the last file was read: from the back of the window order to the front.
  std::vector<const platform::Form*> shown;
  for (const platform::Form* form : backend.shown_forms)
    if (form != &frame()) shown.push_back(form);
  EXPECT_EQ(shown, (std::vector<const platform::Form*>{window(2), window(1), window(0)}));
  EXPECT_EQ(window(0)->Memo->Text(), "c.txt");
  EXPECT_EQ(window(2)->Memo->Text(), "a.txt");
  // The name in a missing folder: an unknown switch where absolute names start with "/", a name
  // that fails to open on Windows.
  EXPECT_EQ(backend.painted.front(), test_support::kSlashStartsAbsoluteNames ? "Opened 1 of 3 files" : "Opened 1 of 4 files");
  EXPECT_EQ(frame().PnlStatusMessage->caption.get(), "");
  EXPECT_EQ(backend.cursor(), platform::Cursor::Default);

  // A drop does the same.
  backend.shown_forms.clear();
  app->DropFiles({dir.Path("b.txt"), dir.Path("a.txt")});
  ASSERT_EQ(windows(), 5);
  EXPECT_EQ(backend.shown_forms, (std::vector<const platform::Form*>{window(1), window(0)}));
  EXPECT_EQ(window(0)->Memo->Text(), "a.txt");
  EXPECT_EQ(window(4)->Memo->Text(), "a.txt");
  EXPECT_TRUE(window(0)->showing());
}

TEST_F(StartupTest, ABoxDuringARunComesInFrontOfTheWindowsOpenedSoFarAndTheRunGoesOn) {
#ifdef _WIN32
  GTEST_SKIP() << "it opens a FIFO, a POSIX one";
#else
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.Write(name, name);
  const std::string pipe = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  backend.AnswerMessage(platform::ModalResult::Ok);
  Launch({dir.Path("a.txt"), dir.Path("b.txt"), pipe, dir.Path("c.txt")});
  ASSERT_TRUE(backend.ScriptDone());
  ASSERT_EQ(backend.MessageTexts().size(), 1u);
  EXPECT_NE(backend.MessageTexts()[0].find("Not a regular file"), std::string::npos) << backend.MessageTexts()[0];
  ASSERT_EQ(windows(), 3);
  std::vector<const platform::Form*> shown;
  std::size_t before_box = 0;
  for (std::size_t i = 0; i < backend.shown_forms.size(); ++i) {
    if (backend.shown_forms[i] == &frame()) continue;
    if (i < backend.shown().front().forms_shown) ++before_box;
    shown.push_back(backend.shown_forms[i]);
  }
  // a, b and the window reading the pipe were on screen when the box came; c was shown at the end.
  EXPECT_EQ(before_box, 3u);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], window(2));
  EXPECT_EQ(shown[1], window(1));
  EXPECT_EQ(shown[3], window(0));
  EXPECT_EQ(window(0)->Memo->Text(), "c.txt");
  EXPECT_EQ(window(1)->Memo->Text(), "b.txt");
  EXPECT_EQ(window(2)->Memo->Text(), "a.txt");
  for (int i = 0; i < windows(); ++i) EXPECT_TRUE(window(i)->showing()) << i;
  EXPECT_EQ(backend.cursor(), platform::Cursor::Default);
#endif
}

TEST_F(StartupTest, DroppedNamesLongerThan254CharactersAreOpenedWhole) {
  Launch();
  std::string sub(200, 'd');
  dir.MakeFolder(sub);
  const std::string name = sub + "/" + std::string(80, 'f') + ".txt";
  dir.Write(name, "long");
  ASSERT_GT(dir.Path(name).size(), 254u);
  app->DropFiles({dir.Path(name)});
  ASSERT_EQ(windows(), 1);
  EXPECT_EQ(active()->FullFileName(), Shown(dir.Path(name)));
  EXPECT_EQ(active()->Memo->Text(), "long");
}

TEST_F(StartupTest, FrameDestructionTellsTheHelpViewerToQuit) {
  Launch();
  app.reset();
  ASSERT_FALSE(backend.shown().empty());
  EXPECT_EQ(backend.shown().back().text, "quit PENNA.HLP");
}

}  // namespace
}  // namespace penna
