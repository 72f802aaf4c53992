// The settings file on real files: defaults, a full round trip, the list sections, write failures, odd values.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/os/paths.h"
#include "support/faulty_file_system.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"

namespace penna {
namespace {

using test_support::kSettingsFile;
using platform::Cursor;
using platform::ModalResult;
using test_support::FaultyFileSystem;
using test_support::FileOp;
using test_support::PennaTest;
using test_support::ScopedFileSystem;

// Drives the whole program against a real settings folder to fix what it reads at start and writes
// at exit. A test seeds or omits the settings text, starts the program, and compares the frame,
// menus and histories with it, or changes them, exits and compares the text. Settings are read in
// Show, so tests that need known values beforehand call Start, set them, then call Show; the
// others use Launch. The folder outlives the program object, which is how one run hands its
// settings to the next. Failure tests swap in a faulty file system and queue the answer to the
// expected message box before the action that raises it.
class SettingsTest : public PennaTest {
 protected:
  std::string Ini() { return settings.Read(kSettingsFile); }
  void WriteIni(const std::string& text) { settings.Write(kSettingsFile, text); }
  // Ends this run of the program and starts the next one on the same settings folder.
  void Restart() {
    // The old program must be gone before the next one is made; the settings folder belongs to the
    // fixture and stays as it was left.
    app.reset();
    Launch();
  }
  // Reads the history names from the end of the File menu. Without history the menu has 12 items,
  // indices 0 to 11; with history, index 12 is passed over and the names start at 13. An empty
  // history therefore gives an empty list.
  std::vector<std::string> FileMenuEntries() {
    std::vector<std::string> out;
    // The names the entries stand for (the menu shows them in the system's form).
    for (int i = 13; i < frame().MnuFile->Count(); ++i)
      out.push_back(platform::PathFromShown(frame().MnuFile->Items(i)->caption.get()));
    return out;
  }
};

// Each option is set to the opposite of its default between Start and Show, so a default that
// reading failed to apply would show up as the wrong value.
TEST_F(SettingsTest, FirstStartWithoutAFileGivesTheDefaultsAndWritesNothing) {
  Start();
  // The frame's place has no fixed default: with no Position section it must stay what it was
  // before Show, so it is noted here and compared below.
  const int top = frame().top, left = frame().left, width = frame().width, height = frame().height;
  // Options that the defaults must overwrite.
  frame().Backup = frame().Path = frame().GrayReadOnly = frame().SaveFileHist = false;
  frame().InitialWin = frame().ROifModified = frame().SaveFindHist = frame().SavePosition = true;
  frame().InsertMode = false;
  app->SetCursor(Cursor::HourGlass);  // reading puts back whatever cursor there was
  Show();
  EXPECT_EQ(app->cursor(), Cursor::HourGlass);
  EXPECT_TRUE(frame().PnlToolBar->visible);
  EXPECT_TRUE(frame().PnlStatusBar->visible);
  EXPECT_TRUE(frame().show_hint);
  EXPECT_TRUE(frame().Path);
  EXPECT_TRUE(frame().GrayReadOnly);
  EXPECT_TRUE(frame().Backup);
  EXPECT_TRUE(frame().SaveFileHist);
  EXPECT_FALSE(frame().InitialWin);
  EXPECT_FALSE(frame().ROifModified);
  EXPECT_FALSE(frame().SaveFindHist);
  EXPECT_FALSE(frame().SavePosition);
  EXPECT_TRUE(frame().InsertMode);
  EXPECT_EQ(windows(), 0);
  EXPECT_EQ((std::vector<int>{frame().top, frame().left, frame().width, frame().height}),
            (std::vector<int>{top, left, width, height}));
  // With no Font section the current font stands, which nothing has changed since Start.
  const platform::Font& font = frame().DefaultFont();
  EXPECT_EQ(font.name, "Courier New");
  EXPECT_EQ(font.Height(), 17);
  EXPECT_EQ(font.color, platform::kBlack);
  EXPECT_FALSE(font.bold || font.italic);
  EXPECT_EQ(frame().DlgFileOpen->filter, kDefaultFileFilter);
  EXPECT_EQ(frame().MnuFile->Count(), 12);
  EXPECT_FALSE(settings.Has(kSettingsFile)) << "reading never writes";
}

// One run sets values that mostly differ from the defaults and exits, the exact text is compared,
// then a second run must show the same values. A new key, or a change in key order, has to be
// entered in the expected text too.
TEST_F(SettingsTest, EveryKeyIsWrittenInOrderAndReadBack) {
  Launch();
  // a is opened before b, and a history puts its newest entry first, so b becomes key 1 and a key
  // 2.
  const std::string a = dir.Write("a.txt", "a"), b = dir.Write("b.txt", "b");
  frame().OpenFileWindow(a, false);
  frame().OpenFileWindow(b, false);
  frame().Backup = frame().Path = frame().GrayReadOnly = false;
  frame().PnlToolBar->visible = false;
  frame().PnlStatusBar->visible = false;
  frame().show_hint = false;
  frame().InitialWin = frame().ROifModified = frame().SaveFindHist = frame().SavePosition = true;
  platform::Font font;
  font.name = "DejaVu Sans Mono";
  font.size = 20;
  // Red lies in the lowest byte and blue in the third: 255 + 0 * 256 + 128 * 65536 = 8388863, the
  // Color value expected in the file.
  font.color = platform::RgbColor(255, 0, 128);
  font.bold = font.italic = true;
  frame().DlgDflFont->font = font;
  // The arguments are left, top, width, height, while the file lists Top before Left: 40, 30 here
  // becomes Top=30 and Left=40.
  frame().SetBounds(40, 30, 700, 500);
  // The filter string is split at every second bar, so each key holds one description with its
  // pattern: two pairs give keys 1 and 2.
  frame().DlgFileOpen->filter = "Text (*.txt)|*.txt|Everything|*";
  program().SearchOptions->FindHistory.Add("old find");
  program().SearchOptions->FindHistory.Add("new find");
  program().SearchOptions->ReplaceHistory.Add("with");

  frame().FileExitClick();
  ASSERT_TRUE(app->terminated());
  EXPECT_EQ(Ini(),
            "[Options]\nBackup=0\nToolBar=0\nStatusBar=0\nHints=0\nPath=0\nGrayReadOnly=0\nInitialWin=1\n"
            "ROifModified=1\nSaveFileHist=1\nSaveFindHist=1\nSavePosition=1\nBackupWholeName=0\n"
            "[Font]\nName=DejaVu Sans Mono\nSize=20\nColor=8388863\nBold=1\nItalic=1\n"
            "[Position]\nTop=30\nLeft=40\nWidth=700\nHeight=500\n"
            "[FileFilter]\n1=Text (*.txt)|*.txt\n2=Everything|*\n"
            "[FileHistory]\n1=" + b + "\n2=" + a + "\n"
            "[FindHistory]\n1=new find\n2=old find\n"
            "[ReplaceHistory]\n1=with\n");

  Restart();
  EXPECT_FALSE(frame().Backup);
  EXPECT_FALSE(frame().Path);
  EXPECT_FALSE(frame().GrayReadOnly);
  EXPECT_FALSE(frame().PnlToolBar->visible);
  EXPECT_FALSE(frame().PnlStatusBar->visible);
  EXPECT_FALSE(frame().show_hint);
  EXPECT_TRUE(frame().InitialWin);
  EXPECT_TRUE(frame().ROifModified);
  EXPECT_TRUE(frame().SaveFileHist);
  EXPECT_TRUE(frame().SaveFindHist);
  EXPECT_TRUE(frame().SavePosition);
  EXPECT_EQ(frame().DefaultFont(), font);
  EXPECT_EQ((std::vector<int>{frame().left, frame().top, frame().width, frame().height}),
            (std::vector<int>{40, 30, 700, 500}));
  EXPECT_EQ(frame().DlgFileOpen->filter, "Text (*.txt)|*.txt|Everything|*");
  EXPECT_EQ(FileMenuEntries(), (std::vector<std::string>{b, a})) << "key 1 on top";
  EXPECT_EQ(frame().FileHistory->Items, (std::vector<std::string>{b, a}));
  EXPECT_EQ(program().SearchOptions->FindHistory.Items, (std::vector<std::string>{"new find", "old find"}));
  EXPECT_EQ(program().SearchOptions->ReplaceHistory.Items, std::vector<std::string>{"with"});
  // Two files were open at exit, yet just one window appears: open files are remembered in the
  // history but are not opened again.
  ASSERT_EQ(windows(), 1) << "InitialWin gives an untitled window";
  EXPECT_EQ(active()->caption, "Untitled");
  EXPECT_EQ(active()->window_state, platform::WindowState::Maximized);
}

TEST_F(SettingsTest, TheWholeBackupNameIsReadWhereNamesCanHoldIt) {
  // A missing key and an explicit 0 both mean off; a 1 counts only in builds that are not 16-bit,
  // where it is ignored.
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"[Options]\nBackupWholeName=0\n", false}, {"[Options]\nBackupWholeName=1\n", !kSixteenBit}};
  for (const auto& [ini, whole] : cases) {
    WriteIni(ini);
    Restart();
    EXPECT_EQ(frame().BackupWholeName, whole) << ini;
  }
}

TEST_F(SettingsTest, ListSectionsKeepFileOrderDropEmptyValuesAndCutLongLines) {
  const std::string long_text(255, 'x');
  // The line "1=" plus 255 characters is 257 long, so 253 characters of the value survive; "10="
  // costs one more, leaving 252. The key numbers serve as labels only: gaps and the empty key 2
  // leave no hole in the list.
  WriteIni("[FileHistory]\n1=/a\n2=\n3=/b\n4=/c\n[FindHistory]\n1=" + long_text + "\n10=" + long_text +
           "\n2=\n[ReplaceHistory]\n1=r\n");
  Launch();
  EXPECT_EQ(FileMenuEntries(), (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_EQ(program().SearchOptions->FindHistory.Items, (std::vector<std::string>{long_text.substr(0, 253), long_text.substr(0, 252)}))
      << "the key, '=' and the value are cut to 255 characters together";
  EXPECT_EQ(program().SearchOptions->ReplaceHistory.Items, std::vector<std::string>{"r"});

  // The list is appended to, not replaced; a written list reads back as it was.
  platform::IniFile ini(settings.Path("lists.ini"));
  // The second value contains '=' itself, so reading must split a line at its first '=' and keep
  // the rest.
  WriteIniList(ini, "L", {"one", "two=2"});
  std::vector<std::string> list = {"kept"};
  ReadIniList(ini, "L", list);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "one", "two=2"}));
}

// An entry the file cannot give back as it is stays out of its history section, so that no
// name can write lines of its own into the file or come back as another file's name.
TEST_F(SettingsTest, HistoryEntriesTheFileCannotHoldUnchangedAreNotWritten) {
  Launch();
  const std::string good = dir.Write("good.txt", "g");
  ASSERT_TRUE(frame().OpenFileWindow(good, false));
  // Each entry would change on its way through the file: line breaks end the line early, a NUL
  // sits inside the text, outer blanks and enclosing quotes are lost on reading, and 1024
  // characters is one too many. The first would also plant a Position section. The explicit length
  // 5 keeps the NUL and the x after it.
  const std::vector<std::string> odd = {
      dir.Path("evil\n[Position]\nTop=-30000\nLeft=-30000\n;.txt"), "a\rb", std::string("nul\0x", 5), " lead", "trail\t", "\"quoted\"", "'single'", std::string(1024, 'w')};
  for (const std::string& text : odd) {
    frame().FileHistory->Add(text);
    program().SearchOptions->FindHistory.Add(text);
    program().SearchOptions->ReplaceHistory.Add(text);
  }
  const std::string longest(1023, 'v');  // as long as the reader takes
  // Quotes inside a text are harmless, since only a pair around the whole value is taken off; this
  // entry must be written.
  program().SearchOptions->FindHistory.Add("find \"me\"");
  program().SearchOptions->FindHistory.Add(longest);
  program().SearchOptions->ReplaceHistory.Add("with");
  // Off by default; without it the find and replace sections would be missing altogether and the
  // checks on them could not pass.
  frame().SaveFindHist = true;
  frame().FileExitClick();
  ASSERT_TRUE(app->terminated());
  const std::string ini = Ini();
  // SavePosition is off here, so a Position section could only have come from the file name in the
  // odd list.
  EXPECT_EQ(ini.find("[Position]"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("-30000"), std::string::npos) << ini;
  // Left-out entries use up no number: the keys run 1, 2 over what is written, newest first.
  EXPECT_NE(ini.find("[FileHistory]\n1=" + good + "\n[FindHistory]\n1=" + longest + "\n2=find \"me\"\n"
                     "[ReplaceHistory]\n1=with\n"),
            std::string::npos)
      << ini;

  Restart();
  EXPECT_EQ(frame().FileHistory->Items, std::vector<std::string>{good});
}

TEST_F(SettingsTest, FileFilterSectionThatGivesNoItemMeansTheDefaultList) {
  struct Case {
    const char* section;
    std::string filter;
  };
  // Empty values are dropped, so a section holding only those counts as having none. A value
  // without a bar is still an item and is joined like the others.
  const Case cases[] = {
      {"[FileFilter]\n", kDefaultFileFilter},
      {"[FileFilter]\n1=\n2=\n", kDefaultFileFilter},
      {"[FileFilter]\n1=Notes|*.not\n2=NoBar\n", "Notes|*.not|NoBar"},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[Options]\nBackup=1\n") + c.section);
    app.reset();
    Launch();
    EXPECT_EQ(frame().DlgFileOpen->filter, c.filter) << c.section;
  }
  // The filter list is always written, also when it is the default.
  WriteIni("");
  app.reset();
  Launch();
  ASSERT_TRUE(frame().SaveSettings());
  EXPECT_NE(Ini().find("[FileFilter]\n1=Text (*.txt)|*.txt\n"), std::string::npos);
  EXPECT_NE(Ini().find("\n7=All files (*.*)|*.*\n"), std::string::npos);
  // The first value is for the wider builds and the second for the 16-bit one, whose pattern has
  // only the three-letter extension.
  const test_support::PerBuild<std::string> html{"\n6=HTML (*.htm;*.html)|*.htm;*.html\n", "\n6=HTML (*.htm)|*.htm\n"};
  EXPECT_NE(Ini().find(html()), std::string::npos) << Ini();
}

TEST_F(SettingsTest, AFilterSectionJoiningTo300CharactersKeepsAllOrItsFirst255) {
  // Pairs of 99, 99 and 100 characters joined by two bars: 300 characters; the 16-bit build cuts
  // the joined text, also in the middle of a pair.
  const std::string pair = std::string(40, 'd') + "|" + std::string(58, 'p');
  const std::string last = "Last|" + std::string(95, 'q');
  WriteIni("[FileFilter]\n1=" + pair + "\n2=" + pair + "\n3=" + last + "\n");
  Launch();
  const std::string joined = pair + "|" + pair + "|" + last;
  ASSERT_EQ(joined.size(), 300u);
  // Two pairs with their bars take 99 + 1 + 99 + 1 = 200 characters, so the cut at 255 leaves 55
  // of the last pair: "Last|" and 50 of its 95 q's.
  EXPECT_EQ(frame().DlgFileOpen->filter, (test_support::PerBuild<std::string>{joined, joined.substr(0, 255)}()));
}

// The options govern writing only: values already in the file are applied at this start, and the
// exit then removes their sections.
TEST_F(SettingsTest, SaveOptionsOffRemoveTheirSectionsAtExitButTheyAreStillRead) {
  WriteIni(
      "[Options]\nSaveFileHist=0\nSaveFindHist=0\nSavePosition=0\n[Position]\nTop=5\nLeft=6\nWidth=600\nHeight=400\n"
      "[FileHistory]\n1=/h\n[FindHistory]\n1=f\n[ReplaceHistory]\n1=r\n");
  Launch();
  EXPECT_EQ(frame().left, 6);
  EXPECT_EQ(frame().height, 400);
  EXPECT_EQ(FileMenuEntries(), std::vector<std::string>{"/h"});
  EXPECT_EQ(program().SearchOptions->FindHistory.Items, std::vector<std::string>{"f"});
  EXPECT_EQ(program().SearchOptions->ReplaceHistory.Items, std::vector<std::string>{"r"});
  frame().FileExitClick();
  ASSERT_TRUE(app->terminated());
  const std::string ini = Ini();
  for (const char* gone : {"[Position]", "[FileHistory]", "[FindHistory]", "[ReplaceHistory]", "Top="})
    EXPECT_EQ(ini.find(gone), std::string::npos) << gone;
  // The filter list has no option of its own and stays.
  EXPECT_NE(ini.find("[FileFilter]"), std::string::npos);
}

TEST_F(SettingsTest, UnwritableFileShowsTheErrorOnceAndCancelKeepsTheProgramRunning) {
  FaultyFileSystem faulty;
  // Declared after the faulty file system, so it is destroyed first and nothing is left pointing
  // at a dead object.
  ScopedFileSystem scoped(faulty);
  Launch();
  frame().OpenFileWindow(dir.Write("a.txt", "a"), false);
  // The fault is tied to the settings file by name, so writing the opened text file is not
  // affected.
  faulty.FailOn(FileOp::kWrite, kSettingsFile);
  app->SetCursor(Cursor::HourGlass);  // whatever the cursor was, it is put back
  backend.AnswerMessage(ModalResult::Cancel, "Unable to write to " + kSettingsFile);
  frame().FileExitClick();
  EXPECT_FALSE(app->terminated());
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(app->cursor(), Cursor::HourGlass);
  ASSERT_EQ(backend.shown().size(), 1u) << "one box, and the writes stop at the first failure";
  EXPECT_EQ(backend.shown()[0].message_kind, platform::MessageKind::Error);
  EXPECT_EQ(backend.shown()[0].buttons, platform::kButtonOk | platform::kButtonCancel);
  // Counted across the whole exit: after the first failed write no other is tried.
  EXPECT_EQ(faulty.Calls(FileOp::kWrite), 1);

  // A different cursor from the first round, so that the check shows the previous one being
  // restored and not a fixed one being set.
  app->SetCursor(Cursor::Default);
  backend.AnswerMessage(ModalResult::Ok, "Unable to write to " + kSettingsFile);
  frame().FileExitClick();
  EXPECT_TRUE(app->terminated()) << "OK closes without the rest of the settings";
  EXPECT_EQ(app->cursor(), Cursor::Default);
}

// Exit saves the file once, whole: a disk that fills on the way leaves the old file, not a cut one.
TEST_F(SettingsTest, ExitSavesTheFileOnceAndAFailureLeavesTheOldOne) {
  const std::string before = "[Options]\nBackup=0\n[FileHistory]\n1=/old/name.txt\n";
  WriteIni(before);
  FaultyFileSystem faulty;
  ScopedFileSystem scoped(faulty);
  Launch();
  frame().OpenFileWindow(dir.Write("a.txt", "a"), false);
  // The Options section alone is longer than 40, so the space runs out partway through the new
  // text.
  faulty.DiskFullAfter(40);
  backend.AnswerMessage(ModalResult::Cancel, "Unable to write to " + kSettingsFile);
  frame().FileExitClick();
  EXPECT_FALSE(app->terminated());
  EXPECT_EQ(Ini(), before);

  faulty.Heal();
  // A finished save moves the new file over the old one, so each such move marks one save. The
  // count so far is subtracted because the failed exit may have added to it.
  const int saves = faulty.Calls(FileOp::kMoveOver);
  frame().FileExitClick();
  ASSERT_TRUE(app->terminated());
  EXPECT_EQ(faulty.Calls(FileOp::kMoveOver) - saves, 1);
  // Backup=0 came from the old file and ToolBar=1 is a default: the saved text is the full set of
  // options, not just the changed ones.
  EXPECT_NE(Ini().find("[Options]\nBackup=0\nToolBar=1\n"), std::string::npos);
  EXPECT_NE(Ini().find("a.txt"), std::string::npos);
}

TEST_F(SettingsTest, ValuesThatAreNoNumbersGiveTheDefaultHexadecimalIsRead) {
  // Covers plain words, an empty value, a number with letters after it and hexadecimal. "12abc" is
  // refused as a whole and not read as 12; 0x20 is read as 32.
  WriteIni(
      "[Options]\nBackup=yes\nToolBar=0x0\nInitialWin=2\nSaveFileHist=\n"
      "[Font]\nName=Mono\nSize=0\nColor=red\nBold=0x1\n"
      "[Position]\nTop=12abc\nLeft=0x20\n");
  Start();
  // An unreadable colour or position falls back to the current value, not to a constant, so a
  // recognisable colour is set before Show reads the file.
  frame().DlgDflFont->font.color = platform::RgbColor(1, 2, 3);
  const int top = frame().top, height = frame().height;
  Show();
  EXPECT_TRUE(frame().Backup) << "not a number: the default";
  EXPECT_FALSE(frame().PnlToolBar->visible) << "0x0 is zero";
  EXPECT_TRUE(frame().InitialWin) << "any non-zero number is true";
  EXPECT_TRUE(frame().SaveFileHist) << "an empty value is the default";
  EXPECT_EQ(frame().DefaultFont().name, "Mono");
  EXPECT_EQ(frame().DefaultFont().size, 0) << "handed to the font unchanged";
  EXPECT_EQ(frame().DefaultFont().color, platform::RgbColor(1, 2, 3)) << "the current colour";
  EXPECT_TRUE(frame().DefaultFont().bold);
  EXPECT_EQ(frame().top, top);
  EXPECT_EQ(frame().left, 32);
  EXPECT_EQ(frame().height, height);
}

TEST_F(SettingsTest, AFramePlaceOffEveryScreenIsTakenAsAbsent) {
  // The place is judged as a whole: it is kept if some part of the frame lies on a screen,
  // otherwise all four values are ignored. The extreme numbers also test that left plus width or
  // top plus height is worked out without overflow.
  struct Case {
    const char* position;
    bool kept;
  } cases[] = {
      {"Top=10\nLeft=20\nWidth=600\nHeight=400", true},
      {"Top=10\nLeft=-500\nWidth=600\nHeight=400", true},  // a part still shows
      {"Top=10\nLeft=2147483647\nWidth=600\nHeight=400", false},
      {"Top=-2147483648\nLeft=20\nWidth=600\nHeight=400", false},
      {"Top=10\nLeft=20\nWidth=2147483647\nHeight=-5", false},
      {"Top=800\nLeft=20\nWidth=600\nHeight=400", false},  // below the only screen
      {"Top=800\nLeft=1100\nWidth=600\nHeight=400", true},  // on the second screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    WriteIni(std::string("[Position]\n") + c.position + "\n");
    app.reset();
    // The second screen spans 1024 to 1824 across and 700 to 1300 down. Top=800 with Left=20 lies
    // below the first screen and ends at 620, short of the second; Left=1100 falls on it. With
    // Left=-500 and Width=600 the frame still reaches 100 on the first.
    backend.screens = {{0, 0, 1024, 768}, {1024, 700, 800, 600}};
    Start();
    // None of these four values occurs in the cases, so an applied place cannot be mistaken for an
    // ignored one.
    frame().top = 1;
    frame().left = 2;
    frame().width = 700;
    frame().height = 500;
    Show();
    const int place[] = {frame().top, frame().left, frame().width, frame().height};
    if (c.kept) {
      EXPECT_NE(std::vector<int>(place, place + 4), std::vector<int>({1, 2, 700, 500}));
    } else {
      EXPECT_EQ(std::vector<int>(place, place + 4), std::vector<int>({1, 2, 700, 500}));
    }
  }
}

TEST_F(SettingsTest, FontSizesBeyondAThousandPointsAreAbsentZeroAndNegativeAreShownAndKept) {
  struct Case {
    const char* value;
    int size;   // as stored and written back
    int shown;  // as drawn
  } cases[] = {
      {"10", 10, 10}, {"0", 0, platform::Font().size}, {"-40", -40, 40}, {"1000", 1000, 1000},
      {"-1000", -1000, 1000}, {"1001", 11, 11}, {"-1001", 11, 11}, {"2147483647", 11, 11},
  };
  // Limits are inclusive on both sides: 1000 and -1000 are taken, 1001 and -1001 are not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteIni(std::string("[Font]\nSize=") + c.value + "\n");
    app.reset();
    Start();
    // The size a refused value falls back to; it is also what the save then writes in place of the
    // refused one.
    frame().DlgDflFont->font.size = 11;
    Show();
    EXPECT_EQ(frame().DefaultFont().size, c.size);
    EXPECT_EQ(frame().DefaultFont().ShownSize(), c.shown);
    ASSERT_TRUE(frame().SaveSettings());
    // The line break in the searched text matters: without it "Size=10" would also be found in
    // "Size=1000".
    EXPECT_NE(Ini().find("Size=" + std::to_string(c.size) + "\n"), std::string::npos) << Ini();
  }
}

TEST_F(SettingsTest, ASettingsFileThatIsAFifoIsNeitherReadNorWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs are POSIX ones";
#else
  // The FIFO stands exactly where the settings file belongs, so both the start and the save come
  // upon it.
  const std::string fifo = settings.Path(kSettingsFile);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO normally blocks until the other end is opened; a start that did so would hang
  // the test here.
  Launch();  // reading does not wait for a writer
  EXPECT_TRUE(frame().Backup);
  backend.AnswerMessage(ModalResult::Cancel, "Unable to write to " + std::string(kSettingsFile));
  EXPECT_FALSE(frame().SaveSettings());  // nor does writing wait for a reader
  struct stat info;
  // lstat looks at the path itself. A save that moved a new file over it would leave a regular
  // file, and the check below would fail.
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
#endif
}

}  // namespace
}  // namespace penna
