// Start-up: the forms in order, the settings base name, the command line, the initial window, drops.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_system.h"

#include "app/dialogs_registry.h"
#include "dialogs/about_box.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"

namespace penna {
namespace {

using test_support::PerBuild;
using test_support::Shown;
using test_support::kSettingsFile;
using test_support::PennaTest;

class StartupTest : public PennaTest {};

TEST_F(StartupTest, ProgramEntrySetsTitleHelpFileAndMakesTheFrameFirst) {
  Start();
  EXPECT_EQ(app->title, "Penna");
  EXPECT_EQ(app->help_file, "PENNA.HLP");
  EXPECT_EQ(app->main_form(), MainWindow);
  EXPECT_EQ(frame().caption, "Penna");
  EXPECT_EQ(frame().IniBaseName, "penna");
  EXPECT_EQ(frame().CloseAllState, CloseSingle);
  EXPECT_NE(AboutBox, nullptr);
  EXPECT_EQ(frame().min_width, 430);
  EXPECT_EQ(frame().min_height, 140);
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
  EXPECT_EQ(frame().FileHistory->Items, (std::vector<std::string>{dir.Path("b.txt"), dir.Path("a.txt")}));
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
  EXPECT_EQ(active()->caption, (PerBuild<std::string>{dir.Path("readme.text"), Shown(dir.path()) + "/README.TEX"}()));
  EXPECT_EQ(active()->Memo->Text(), "read me");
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
