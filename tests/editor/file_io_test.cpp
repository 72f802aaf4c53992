// Reading files into edit windows and saving them, with backups and Save As, on real files.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <functional>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/recovery.h"
#include "support/faulty_file_system.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"
#include "support/per_system.h"

namespace penna {
namespace {

using platform::ModalResult;
using test_support::PennaTest;
using test_support::Made;
using test_support::PerBuild;
using test_support::OnScreen;
using test_support::Shown;

// Opens real files in a temporary folder, edits them in the simulated control and saves them,
// comparing the bytes on disk before and after. The control holds every line break as CR LF while
// the window restores the file's own style on saving, so positions and lengths in the control
// differ from those on disk. Further tests follow names, backups, size limits and the history, and
// put another program's changes or file system faults between opening and saving. Expected boxes
// and dialogs are scripted before the call that shows them. Where the builds differ, PerBuild
// gives the 32-bit value first and the 16-bit one second.
class FileIoTest : public PennaTest {
 protected:
  void SetUp() override { Launch(); }
  // Opens name with bytes, appends nothing, saves, and returns the saved bytes.
  std::string RoundTrip(const std::string& bytes) {
    TFileWindow* w = OpenWith("t.txt", bytes);
    EXPECT_NE(w, nullptr);
    // The fatal ASSERT macros work only in functions returning void, so a failed open is recorded
    // above and then left by hand before the pointer is used.
    if (!w) return {};
    EXPECT_FALSE(w->Memo->Modified());
    EXPECT_TRUE(w->Save());
    return dir.Read("t.txt");
  }
};

TEST_F(FileIoTest, AnUnchangedFileIsSavedByteForByteInItsOwnLineBreaks) {
  // The explicit length keeps the byte after the NUL; built from the bare literal the string would
  // end at "a".
  const std::string nul("a\0b", 3);
  // Holds UTF-8 sequences of two, three and four bytes. The literal is split before "e" because
  // "e" is a hex digit and would otherwise be read as part of the \x9f escape.
  const std::string utf8 = "Gr\xc3\xbc\xc3\x9f" "e \xe4\xb8\xad\xf0\x9f\x99\x82";
  // Not valid UTF-8, and 0x81 has no character assigned in Windows-1252, but that byte must come
  // back unchanged as well.
  const std::string cp1252 = "caf\xe9 \x80 \x81";
  const std::vector<std::string> exact = {
      "a\nb\n", "a\nb", "a\rb\r", "a\rb", "a\r\nb\r\n", "a\r\nb", "", "last", "\n", "\r", "\r\n", "\n\n\n",
      nul + "\n" + nul, nul + "\r" + nul + "\r", utf8 + "\n" + utf8, cp1252 + "\r\n" + cp1252,
  };
  for (const std::string& file : exact) {
    EXPECT_EQ(RoundTrip(file), file) << "file: " << testing::PrintToString(file);
    frame().WinCloseClick();
  }
  // A file that mixes its breaks is written with CR LF throughout.
  EXPECT_EQ(RoundTrip("a\n\r\nb\rc"), "a\r\n\r\nb\r\nc");
  frame().WinCloseClick();
  // CR LF is the common style even when the file has none of its own, only LF and CR.
  EXPECT_EQ(RoundTrip("a\nb\rc\n"), "a\r\nb\r\nc\r\n");
}

TEST_F(FileIoTest, OneCharacterTypedChangesOnlyThatInTheSavedFile) {
  struct Case {
    std::string file;
    int at;  // in the control, where every break is two positions
    std::string saved;
  };
  // In the first case the control holds "ab\r\ncd\r\n", so "c" is at 4 and position 5 lies between
  // "c" and "d". The UTF-8 case reaches the same 5 because its one letter takes two positions, one
  // for each byte. In the last case the NUL counts as a position like any other, which puts "b" at
  // 4.
  const std::vector<Case> cases = {
      {"ab\ncd\n", 5, "ab\ncXd\n"},
      {"ab\rcd\r", 5, "ab\rcXd\r"},
      {"ab\r\ncd", 5, "ab\r\ncXd"},
      {"\xc3\xbc\ncd", 5, "\xc3\xbc\ncXd"},
      {std::string("a\0\nb", 4), 4, std::string("a\0\nXb", 5)},
  };
  for (const Case& c : cases) {
    TFileWindow* w = OpenWith("t.txt", c.file);
    ASSERT_NE(w, nullptr);
    w->Memo->SetSelStart(c.at);
    w->Memo->TypeChar('X');
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(dir.Read("t.txt"), c.saved) << testing::PrintToString(c.file);
    frame().WinCloseClick();
  }
  // Enter typed into an LF file adds an LF.
  TFileWindow* w = OpenWith("t.txt", "ab\n");
  ASSERT_NE(w, nullptr);
  w->Memo->SetSelStart(1);
  w->Memo->TypeEnter();
  ASSERT_TRUE(w->Save());
  EXPECT_EQ(dir.Read("t.txt"), "a\nb\n");
}

// A text with no break of its own takes the system's (LF here) for the breaks typed into it; one
// read with breaks keeps its style.
TEST_F(FileIoTest, BreaksTypedIntoATextWithoutOneTakeTheSystemsOwn) {
  frame().Backup = false;
  ASSERT_TRUE(frame().OpenFileWindow("", false));
  TFileWindow* w = active();
  // Typed one character at a time, so that the breaks come from TypeEnter and not from loaded text
  // that would bring a style with it.
  for (char c : std::string("#!/bin/sh")) w->Memo->TypeChar(c);
  w->Memo->TypeEnter();
  for (char c : std::string("echo hello")) w->Memo->TypeChar(c);
  w->Memo->TypeEnter();
  // The window has no name yet, so Save has to ask for one.
  backend.AnswerDialog<platform::SaveDialog>(platform::DialogKind::Save, [&](platform::SaveDialog& d) {
    d.file_name = dir.Path("hello.sh");
    return true;
  });
  ASSERT_TRUE(w->Save());
  EXPECT_EQ(dir.Read(Made("hello.sh")), test_support::NativeLines("#!/bin/sh\necho hello\n"));
  frame().WinCloseClick();

  const struct {
    std::string file;
    std::string saved;  // after Enter typed at its end and "x"
  } cases[] = {
      {"a\nb", "a\nb\nx"},
      {"a\r\nb", "a\r\nb\r\nx"},
      {"a\rb", "a\rb\rx"},
      {"ab", test_support::NativeLines("ab\nx")},
      {"", test_support::NativeLines("\nx")},
  };
  for (const auto& c : cases) {
    TFileWindow* t = OpenWith("t.txt", c.file);
    ASSERT_NE(t, nullptr);
    // A loaded text has its caret at 0; moving it to the end makes Enter add the break after the
    // last line.
    t->Memo->SetSelStart(t->Memo->TextLength());
    t->Memo->TypeEnter();
    t->Memo->TypeChar('x');
    ASSERT_TRUE(t->Save());
    EXPECT_EQ(dir.Read("t.txt"), c.saved) << testing::PrintToString(c.file);
    frame().WinCloseClick();
  }
}

TEST_F(FileIoTest, LoadingSetsNameCaptionCaretAndClearsModified) {
  TFileWindow* w = OpenWith("notes.txt", "one\ntwo\n");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->FileName, (PerBuild<std::string>{"notes.txt", "NOTES.TXT"}()));
  // The folder is stored with its final slash, so that folder and name can simply be joined.
  EXPECT_EQ(w->FilePath, Shown(dir.path() + "/"));
  EXPECT_EQ(w->caption, OnScreen(dir.Path("notes.txt")));
  EXPECT_EQ(w->Memo->SelStart(), 0);
  EXPECT_EQ(w->Memo->Text(), "one\r\ntwo\r\n");
  EXPECT_EQ(frame().FileHistory->Items, std::vector<std::string>{dir.Path("notes.txt")});
  EXPECT_EQ(app->cursor(), platform::Cursor::Default);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
  // With this option off the caption drops the folder. A change of the option shows in an open
  // window once UpdateCaption is called.
  frame().Path = false;
  w->UpdateCaption();
  EXPECT_EQ(w->caption, (PerBuild<std::string>{"notes.txt", "NOTES.TXT"}()));
}

TEST_F(FileIoTest, MissingFilesAndFoldersOpenNothingAndSayNothing) {
  EXPECT_FALSE(frame().OpenFileWindow(dir.Path("none.txt"), false));
  // A folder exists under its name but is no file to load; it is treated like a missing name.
  EXPECT_FALSE(frame().OpenFileWindow(dir.MakeFolder("sub"), false));
  EXPECT_EQ(windows(), 0);
  EXPECT_TRUE(backend.MessageTexts().empty());
  EXPECT_TRUE(frame().FileHistory->Items.empty());
}

// Files that exist but cannot be read, by every way a name comes in: one load-error box each
// with the system's reason, no window, no history entry; missing names and folders say nothing
// (a missing name in a folder that exists is a new file on the command line).
TEST_F(FileIoTest, EveryUnreadableFileGetsOneLoadErrorBoxWhateverWayItCameIn) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and /dev/zero are POSIX ones";
#else
  using test_support::FileOp;
  dir.Write("locked.txt", "secret");
  dir.Write("broken.txt", "bad sectors");
  dir.Write("closed/inner.txt", "behind a folder that cannot be entered");
  const std::string fifo = dir.Path("pipe");
  // Opening a FIFO for reading normally blocks until someone writes to it, and /dev/zero has no
  // end. Both must therefore be recognised by their type before any attempt to read them, or this
  // test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  test_support::FaultyFileSystem faulty;
  // Root reads whatever the permission bits say, so the system's refusals are injected.
  faulty.FailOn(FileOp::kRead, "locked.txt", "Cannot open file \"" + dir.Path("locked.txt") + "\". Permission denied");
  faulty.FailOn(FileOp::kRead, "broken.txt", "Cannot read file \"" + dir.Path("broken.txt") + "\". Input/output error");
  // Here finding out about the file fails, not reading it, so the box carries the bare system
  // reason without a "Cannot open file" sentence.
  faulty.FailOn(FileOp::kInspect, "inner.txt", "", -1);
  test_support::ScopedFileSystem use(faulty);
  // The first five names exist or cannot be told to be missing and get a box each, in this order.
  // The last two, a missing file in a missing folder and a folder, must stay silent on every
  // route.
  const std::vector<std::string> names = {dir.Path("locked.txt"), dir.Path("broken.txt"), dir.Path("closed/inner.txt"),
                                          fifo, "/dev/zero", dir.Path("gone/missing.txt"), dir.MakeFolder("folder")};
  const std::vector<std::string> boxes = {
      "Unable to load \"" + names[0] + "\"\rCannot open file \"" + names[0] + "\". Permission denied",
      "Unable to load \"" + names[1] + "\"\rCannot read file \"" + names[1] + "\". Input/output error",
      "Unable to load \"" + names[2] + "\"\rPermission denied",
      "Unable to load \"" + names[3] + "\"\rNot a regular file",
      "Unable to load \"/dev/zero\"\rNot a regular file",
  };
  // The "open" route guards each name separately, since an error leaving one call would otherwise
  // skip the rest. The command line and drop routes get the whole list in one call and must
  // themselves go on after a failure.
  const std::vector<std::pair<const char*, std::function<void()>>> routes = {
      {"open", [&] { for (const std::string& name : names) app->Guard([&] { frame().OpenFileWindow(name, false); }); }},
      {"command line",
       [&] {
         app->arguments = names;
         app->Guard([&] { frame().ProcessCommandLine(); });
       }},
      {"drop", [&] { app->DropFiles(names); }},
  };
  for (const auto& [route, run] : routes) {
    SCOPED_TRACE(route);
    // Forgets the boxes of the previous route, so that the comparison below sees this one's alone.
    backend.ClearShown();
    for (const std::string& box : boxes) backend.AnswerMessage(ModalResult::Ok, box);
    run();
    app->Idle();
    EXPECT_EQ(backend.MessageTexts(), boxes);
    EXPECT_EQ(windows(), 0);
    EXPECT_TRUE(frame().FileHistory->Items.empty());
    EXPECT_EQ(app->cursor(), platform::Cursor::Default);
    EXPECT_EQ(frame().PnlStatusMessage->caption, "");
  }
#endif
}

TEST_F(FileIoTest, The16BitControlTakes32758BytesAndRefusesOneMore) {
  // 32756 letters and a CR LF make exactly 32758 bytes, the largest file the 16-bit build accepts.
  const std::string fits = dir.Write("fits.txt", std::string(32756, 'x') + "\r\n");
  ASSERT_TRUE(frame().OpenFileWindow(fits, false));
  EXPECT_EQ(active()->Memo->TextLength(), 32758);

  const std::string big = dir.Write("big.txt", std::string(32759, 'y'));
  if (kSixteenBit) backend.AnswerMessage(ModalResult::Ok, "Unable to load \"" + platform::ShownPath(big) + "\"\rText greater than 32K");
  EXPECT_EQ(frame().OpenFileWindow(big, false), !kSixteenBit);
  // The refused file leaves no empty window behind: in the 16-bit build the first window is still
  // the only one, and the history holds just its file.
  EXPECT_EQ(windows(), (PerBuild<int>{2, 1}()));
  EXPECT_EQ(frame().FileHistory->Items, (PerBuild<std::vector<std::string>>{{big, fits}, {fits}}()));
  EXPECT_EQ(app->cursor(), platform::Cursor::Default);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
}

// The limit counts the file's bytes as stored: LF breaks count one byte each, though the control
// holds them as CR LF; typing goes on up to what the file would take on disk.
TEST_F(FileIoTest, The16BitLimitCountsTheBytesOfAFileWithLfBreaksAsStored) {
  std::string bytes;
  for (int i = 0; i < 327; ++i) bytes += std::string(99, 'x') + "\n";
  bytes += std::string(58, 'y');
  ASSERT_EQ(bytes.size(), 32758u);
  const std::string name = dir.Write("ok.txt", bytes);
  ASSERT_TRUE(frame().OpenFileWindow(name, false));
  platform::Memo& memo = *active()->Memo;
  EXPECT_EQ(memo.TextLength(), 32758 + 327);
  memo.SetSelStart(memo.TextLength());
  // The file is exactly at the limit, so the 16-bit build refuses one more character. The 32-bit
  // build accepts it, and the extra backspace below removes it again, so both builds go on from
  // the same text.
  EXPECT_EQ(memo.TypeChar('z'), !kSixteenBit);
  if (!kSixteenBit) {
    EXPECT_TRUE(memo.TypeBackspace());
  }
  // Frees one stored byte, which the first Enter fills. The control gains two positions from it
  // but the file only one byte, so it must be accepted; the second Enter is one byte too many for
  // the 16-bit build.
  EXPECT_TRUE(memo.TypeBackspace());
  EXPECT_TRUE(memo.TypeEnter());  // one byte on disk
  EXPECT_EQ(memo.TypeEnter(), !kSixteenBit);
  ASSERT_TRUE(active()->Save());
  const std::string saved = dir.Read("ok.txt");
  EXPECT_EQ(saved.size(), (PerBuild<std::size_t>{32759, 32758}()));
  // After the backspace 57 of the 58 "y" are left, the last at 32700 + 56 = 32756, with the typed
  // break right behind it as a single LF.
  EXPECT_EQ(saved.substr(32756, 2), "y\n");
}

TEST_F(FileIoTest, AFileOfUnknownSizeOpensWithItsTextAndOneThatCannotBeReadIsReported) {
#ifdef _WIN32
  GTEST_SKIP() << "/proc is a Linux one (Wine shows it as Z:\\proc)";
#else
  if (!platform::Files().Exists("/proc/self/status")) GTEST_SKIP() << "no /proc here";
  // Files in /proc report a size of 0 although they have content, so the loader must read until
  // the end and not trust the reported size.
  ASSERT_TRUE(frame().OpenFileWindow("/proc/self/status", false));
  EXPECT_EQ(active()->Memo->Text().substr(0, 5), "Name:");
  backend.AnswerMessage(ModalResult::Ok);
  // This one passes as a regular file and opens without trouble; the error comes with the first
  // read, at address 0.
  EXPECT_FALSE(frame().OpenFileWindow("/proc/self/mem", false));  // nothing is mapped at 0
  ASSERT_EQ(backend.MessageTexts().size(), 1u);
  EXPECT_EQ(backend.MessageTexts()[0].rfind("Unable to load \"/proc/self/mem\"\r", 0), 0u) << backend.MessageTexts()[0];
  EXPECT_NE(backend.MessageTexts()[0].find("Input/output error"), std::string::npos) << backend.MessageTexts()[0];
  // The window of the file opened first is still there, and the failed one added neither a window
  // nor a history entry.
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(frame().FileHistory->Items.size(), 1u);
#endif
}

TEST_F(FileIoTest, AFolderTooLongForItsFieldIsCutInTheNameButLeadsToTheSameFile) {
  std::string sub;  // nine folders of eight letters: 81 characters
  for (int i = 1; i <= 9; ++i) sub += "folder0" + std::to_string(i) + "/";
  const std::string path = dir.Write(sub + "deep.txt", "old");
  frame().Backup = true;
  ASSERT_TRUE(frame().OpenFileWindow(path, false));
  TFileWindow* w = active();
  // The 16-bit field keeps 79 characters of the folder, and the nine folders alone are longer. The
  // name is therefore cut inside the path and cannot itself be used to reach the file.
  EXPECT_EQ(w->FilePath, (PerBuild<std::string>{dir.path() + "/" + sub, Shown(dir.path() + "/" + sub).substr(0, 79)}()));
  EXPECT_EQ(w->FileName, (PerBuild<std::string>{"deep.txt", "DEEP.TXT"}()));
  EXPECT_EQ(w->Memo->Text(), "old");
  w->Memo->SelectAll();
  w->Memo->ReplaceSel("new");
  ASSERT_TRUE(w->Save());
  // Save and backup must both land in the full folder. A save that built its path from the cut
  // field would miss it.
  EXPECT_EQ(dir.Read(sub + "deep.txt"), "new");
  EXPECT_EQ(dir.Read(sub + PerBuild<std::string>{"deep.bak", "DEEP.BAK"}()), "old");
}

TEST_F(FileIoTest, The16BitFileDialogsListTheHistoryInTheirNameFieldOf79Characters) {
  ASSERT_NE(OpenWith("a.txt", "a"), nullptr);
  // Both dialogs are viewed as their common base, so that the same checks cover opening and
  // saving. The save dialog belongs to the window, hence the file opened first.
  for (const platform::OpenDialog* d : {static_cast<platform::OpenDialog*>(frame().DlgFileOpen), static_cast<platform::OpenDialog*>(active()->DlgFileSave)}) {
    EXPECT_EQ(d->name_field_lists_history, kSixteenBit) << d->name();
    EXPECT_EQ(d->max_file_name, (PerBuild<std::size_t>{0, 79}())) << d->name();
  }
}

TEST_F(FileIoTest, TextBeyondTheCapacityIsReportedAndNotLoaded) {
  dir.Write("big.txt", std::string(100, 'x'));
  frame().OpenFileWindow("", false);
  TFileWindow* w = active();
  // The capacity belongs to the control; a small one stands in for a file of gigabytes.
  w->Memo->SetCapacity(10);
  backend.AnswerMessage(platform::ModalResult::Ok,
                        "Unable to load \"" + platform::ShownPath(dir.Path("big.txt")) + "\"\r" + w->Memo->CapacityMessage());
  // LoadFile is called on the window directly because its control needs the small capacity before
  // the file arrives; OpenFileWindow would make a new one.
  EXPECT_FALSE(w->LoadFile(dir.Path("big.txt")));
  EXPECT_EQ(w->Memo->TextLength(), 0);
  EXPECT_EQ(app->cursor(), platform::Cursor::Default);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
}

TEST(BackupFileNameTest, TheExtensionBecomesBakOrInThe16BitBuildTheShortFormTakesBAK) {
  // A dot in a folder name is not an extension: "/a.b/readme" gets ".bak" added at its end. The
  // 32-bit build replaces only the last extension, so "archive.tar.gz" becomes "archive.tar.bak".
  // The 16-bit form cuts the name at its first dot and at 8 letters, giving "ARCHIVE.BAK" and
  // "LONGFILE.BAK", and leaves the folders as they are.
  const struct {
    const char* file;
    PerBuild<std::string> backup;
  } cases[] = {
      {"/text/note.txt", {"/text/note.bak", "/text/NOTE.BAK"}},
      {"/TEXT/NOTE.TXT", {"/TEXT/NOTE.bak", "/TEXT/NOTE.BAK"}},
      {"/a.b/readme", {"/a.b/readme.bak", "/a.b/README.BAK"}},
      {"/x/archive.tar.gz", {"/x/archive.tar.bak", "/x/ARCHIVE.BAK"}},
      {"/x/longfilename.text", {"/x/longfilename.bak", "/x/LONGFILE.BAK"}},
  };
  for (const auto& c : cases) EXPECT_EQ(BackupFileName(c.file), c.backup()) << c.file;
  // The whole name kept: never shared by another file's backup; the 16-bit build keeps 8.3.
  EXPECT_EQ(BackupFileName("/text/note.txt", true), (PerBuild<std::string>{"/text/note.txt.bak", "/text/NOTE.BAK"}()));
  EXPECT_EQ(BackupFileName("/a.b/readme", true), (PerBuild<std::string>{"/a.b/readme.bak", "/a.b/README.BAK"}()));
}

// notes.txt and notes.md open and saved: which backups remain, and whether F2 said once that
// they share one.
TEST_F(FileIoTest, BackupsOfFilesThatShareANameAreToldOnceOrKeptApartOnRequest) {
  const std::string told = "The backups of \"" + dir.Path("notes.md") + "\" and \"" + dir.Path("notes.txt") +
                           "\" have the same name, \"" + dir.Path("notes.bak") +
                           "\": each save replaces the other's.\rTurn on \"Backup keeps the whole name\" in Preferences "
                           "to keep both.";
  const std::string bak16 = Made("notes.bak");  // 8.3: shared whatever the option says
  using Backups = std::map<std::string, std::string>;  // name on disk -> the text it holds
  // Typing at the start makes the new texts "told txt" and "mold md". For "F2 in each", the first
  // save backs up "old txt", the second replaces that with "old md", and the third moves the
  // already saved "told txt" into the shared name. With whole names each file keeps its own last
  // backup. Save All writes notes.txt before notes.md, so "old md" remains.
  const struct {
    const char* what;
    bool whole_name;
    bool save_all;             // Save All rather than F2 in each window
    const char* other_folder;  // where notes.md is
    bool tell;                 // the 32-bit build tells (the 16-bit build never does)
    PerBuild<Backups> backups;
  } cases[] = {
      {"F2 in each", false, false, "", true, {{{"notes.bak", "told txt"}}, {{bak16, "told txt"}}}},
      {"whole names", true, false, "", false,
       {{{"notes.txt.bak", "told txt"}, {"notes.md.bak", "old md"}}, {{bak16, "told txt"}}}},
      {"Save All", false, true, "", false, {{{"notes.bak", "old md"}}, {{bak16, "old md"}}}},
      {"other folders", false, false, "sub/", false,
       {{{"notes.bak", "told txt"}, {"sub/notes.bak", "old md"}}, {{bak16, "told txt"}, {"sub/" + bak16, "old md"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts every case from an empty folder, so that a backup left by the one before cannot
    // satisfy the checks.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    frame().Backup = true;
    frame().BackupWholeName = c.whole_name;
    TFileWindow* md = OpenWith(std::string(c.other_folder) + "notes.md", "old md");
    TFileWindow* txt = OpenWith("notes.txt", "old txt");
    ASSERT_NE(md, nullptr);
    ASSERT_NE(txt, nullptr);
    md->Memo->TypeChar('m');
    txt->Memo->TypeChar('t');
    backend.ClearShown();
    const bool tell = c.tell && !kSixteenBit;
    // Queued once although notes.txt is saved a second time after the clash; a repeated warning
    // would show up as an extra entry in the comparison below.
    if (tell) backend.AnswerMessage(ModalResult::Ok, told);
    if (c.save_all) {
      frame().FileSaveAllClick();
    } else {
      frame().FileSaveClick();  // notes.txt, the active one
      frame().ActivateMdiChild(md);
      frame().FileSaveClick();
      frame().ActivateMdiChild(txt);
      frame().FileSaveClick();  // told once only
    }
    EXPECT_EQ(backend.MessageTexts(), tell ? std::vector<std::string>{told} : std::vector<std::string>{});
    // Only the listed files are read, so the map needs no entries for the saved texts themselves.
    for (const auto& [name, text] : c.backups()) EXPECT_EQ(dir.Read(name), text) << name;
    frame().WinCloseAllClick();
  }
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Contents(const test_support::TempDir& folder) {
  // Keyed by the name as the disk spells it, so a backup made as "REPORT.BAK" would not pass for
  // "report.bak". The map is sorted, which makes the comparison independent of the order in which
  // the folder is read.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    files[entry.path().filename().string()] = folder.Read(entry.path().filename().string());
  return files;
}

TEST_F(FileIoTest, BackupsReplaceTheExtensionAndKeepOneGeneration) {
  using Files = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Files before;            // other files present
    PerBuild<Files> after;   // the whole folder once the file is saved as "new"
  };
  // The 16-bit file system knows no case: its "REPORT.BAK" is the old "report.bak", replaced under
  // the name it has on the disk.
  const Case cases[] = {
      {"report.txt",
       {{"report.bak", "older"}},
       {{{"report.txt", "new"}, {"report.bak", "old"}}, {{"report.txt", "new"}, {"report.bak", "old"}}}},
      {"notes.txt",
       {{"notes.pas", "pascal"}, {"notes.bak", "from pas"}},
       {{{"notes.txt", "new"}, {"notes.bak", "old"}, {"notes.pas", "pascal"}},
        {{"notes.txt", "new"}, {"notes.bak", "old"}, {"notes.pas", "pascal"}}}},
      {"README", {}, {{{"README", "new"}, {"README.bak", "old"}}, {{"README", "new"}, {"README.BAK", "old"}}}},
      {"archive.tar.gz",
       {},
       {{{"archive.tar.gz", "new"}, {"archive.tar.bak", "old"}}, {{"archive.tar.gz", "new"}, {"ARCHIVE.BAK", "old"}}}},
      // A long lower-case name keeps its name; its backup takes the short one.
      {"longname.text",
       {},
       {{{"longname.text", "new"}, {"longname.bak", "old"}}, {{"longname.text", "new"}, {"LONGNAME.BAK", "old"}}}},
      {"keep.bak", {}, {{{"keep.bak", "new"}}, {{"keep.bak", "new"}}}},
      // A file whose name cuts to the backup's is not the backup.
      {"data.txt",
       {{"data.bakery", "other"}},
       {{{"data.txt", "new"}, {"data.bak", "old"}, {"data.bakery", "other"}},
        {{"data.txt", "new"}, {"DATA.BAK", "old"}, {"data.bakery", "other"}}}},
  };
  // Each case has its own folder because the whole content is compared. For "notes.txt" the
  // existing "notes.bak" came from "notes.pas" and is replaced all the same, as both share that
  // name. "keep.bak" would be its own backup, so none is made and just the new text remains.
  for (const Case& c : cases) {
    test_support::TempDir folder;
    for (const auto& [name, bytes] : c.before) folder.Write(name, bytes);
    const std::string path = folder.Write(c.name, "old");
    ASSERT_TRUE(frame().OpenFileWindow(path, false)) << c.name;
    active()->Memo->SelectAll();
    active()->Memo->ReplaceSel("new");
    ASSERT_TRUE(active()->Save()) << c.name;
    EXPECT_EQ(Contents(folder), c.after()) << c.name;
    frame().WinCloseClick();
  }
}

TEST_F(FileIoTest, SavingANewFileDeletesAStaleBackupAndMakesNone) {
  frame().FileNewClick();
  // The window is new and has no file, so there is no old text to back up. A backup left from an
  // earlier file of that name would pass for an older version of this one, which is why it has to
  // go.
  active()->Memo->ReplaceSel("fresh");
  dir.Write(PerBuild<std::string>{"new.bak", "new.BAK"}(), "stale");
  backend.AnswerDialog<platform::SaveDialog>(platform::DialogKind::Save, [&](platform::SaveDialog& d) {
    d.file_name = dir.Path("new.txt");
    return true;
  });
  EXPECT_TRUE(active()->Save());
  EXPECT_EQ(dir.Read(Made("new.txt")), "fresh");
  // Both spellings are checked, whichever one the build at hand started with.
  EXPECT_FALSE(dir.Has("new.bak"));
  EXPECT_FALSE(dir.Has("new.BAK"));
}

TEST_F(FileIoTest, ReadOnlyDiskFileIsRefusedAndStaysModified) {
  TFileWindow* w = OpenWith("ro.txt", "old");
  ASSERT_NE(w, nullptr);
  w->Memo->ReplaceSel("x");
  // Done after opening and editing: a file that is already read-only when opened puts the window
  // in read-only mode, as the next test shows, and could not be edited.
  ASSERT_TRUE(test_support::MakeReadOnly(dir.Path("ro.txt")));
  backend.AnswerMessage(ModalResult::Ok, "Unable to save as \"" + OnScreen(dir.Path("ro.txt")) +
                                             "\"\rDiskfile is read-only. Use a different filename.");
  EXPECT_FALSE(w->Save());
  // The text stays marked as modified, so the refused save does not count as done.
  EXPECT_TRUE(w->Memo->Modified());
  EXPECT_EQ(dir.Read("ro.txt"), "old");
}

TEST_F(FileIoTest, ReadOnlyDiskFileOpensInReadOnlyMode) {
  dir.Write("ro.txt", "text");
  ASSERT_TRUE(test_support::MakeReadOnly(dir.Path("ro.txt")));
  ASSERT_TRUE(frame().OpenFileWindow(dir.Path("ro.txt"), false));
  // The control itself refuses editing and takes the menu color as a visible sign.
  EXPECT_TRUE(active()->Memo->ReadOnly());
  EXPECT_EQ(active()->Memo->Color(), platform::kSystemMenuColor);
}

TEST_F(FileIoTest, CancelledSaveAsChangesNothing) {
  TFileWindow* w = OpenWith("keep.txt", "text");
  w->Memo->ReplaceSel("x");
  // Cancel must leave the window with its old name and its unsaved changes, and the status hint
  // must be gone.
  backend.AnswerDialog(platform::DialogKind::Save, [](platform::CommonDialog&) { return false; });
  EXPECT_FALSE(w->SaveAs());
  EXPECT_EQ(w->FileName, (PerBuild<std::string>{"keep.txt", "KEEP.TXT"}()));
  EXPECT_TRUE(w->Memo->Modified());
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
}

TEST_F(FileIoTest, ConfirmedSaveAsRenamesTheWindowEvenWhenWritingFails) {
  TFileWindow* w = OpenWith("first.txt", "text");
  test_support::FaultyFileSystem faulty;
  // The fault is tied to the new name, so opening the first file is unaffected and only the write
  // after the dialog fails.
  faulty.FailOn(test_support::FileOp::kWrite, Made("second.txt"), "Cannot create file \"second.txt\". No space left on device");
  test_support::ScopedFileSystem use(faulty);
  backend.AnswerDialog<platform::SaveDialog>(platform::DialogKind::Save, [&](platform::SaveDialog& d) {
    EXPECT_EQ(d.title, "Save As");
    EXPECT_EQ(d.initial_dir, dir.path() + "/");
    d.file_name = dir.Path("second.txt");
    d.filter_index = 3;
    return true;
  });
  // SaveAs is called without Guard here, so the error reaches the test as an exception. The cursor
  // and the status line must be restored even on that way out.
  EXPECT_THROW(w->SaveAs(), platform::FileError);
  // The new name is taken over before the file is written, so it stays when writing fails. The
  // history, by contrast, still begins with the first file, since the second was not saved.
  EXPECT_EQ(w->caption, OnScreen(dir.Path("second.txt")));
  EXPECT_EQ(frame().FilterIndex, 3);
  EXPECT_EQ(frame().FileHistory->Items.front(), dir.Path("first.txt"));
  EXPECT_EQ(app->cursor(), platform::Cursor::Default);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
}

TEST_F(FileIoTest, SaveAllStopsAtACancelledSaveAs) {
  dir.Write("one.txt", "1");
  dir.Write("three.txt", "3");
  ASSERT_TRUE(frame().OpenFileWindow(dir.Path("three.txt"), false));
  frame().FileNewClick();
  ASSERT_TRUE(frame().OpenFileWindow(dir.Path("one.txt"), false));
  // Window order: one (active), Untitled, three.
  window(0)->Memo->ReplaceSel("a");
  window(2)->Memo->ReplaceSel("c");
  // The window without a name, in the middle of the order, asks for one through Save As and is
  // cancelled.
  backend.AnswerDialog(platform::DialogKind::Save, [](platform::CommonDialog&) { return false; });
  frame().FileSaveAllClick();
  // The window before the cancelled one was already saved, its typed "a" in front of "1". The one
  // after it is not reached and keeps "3" on disk.
  EXPECT_EQ(dir.Read("one.txt"), "a1");
  EXPECT_EQ(dir.Read("three.txt"), "3");
}

TEST_F(FileIoTest, AFailedSaveKeepsTheTextModifiedAndShowsTheSystemsReason) {
  TFileWindow* w = OpenWith("full.txt", "old");
  ASSERT_NE(w, nullptr);
  w->Memo->ReplaceSel("new ");
  test_support::FaultyFileSystem faulty;
  faulty.DiskFullAfter(2);
  test_support::ScopedFileSystem use(faulty);
  backend.AnswerMessage(ModalResult::Ok, "Cannot write file \"" + dir.Path("full.txt") + "\". No space left on device");
  // The command lets the error out, and Guard shows it in the box scripted above.
  app->Guard([&] { frame().FileSaveClick(); });
  EXPECT_EQ(w->Memo->Text(), "new old");
  EXPECT_TRUE(w->Memo->Modified());
  // The old file survives whole although the write broke off partway, so the new text cannot have
  // been written straight over it.
  EXPECT_EQ(dir.Read("full.txt"), "old");
  // A save that failed must not leave a backup either, as nothing was replaced.
  EXPECT_FALSE(dir.Has(BackupFileName("full.txt")));
  EXPECT_EQ(app->cursor(), platform::Cursor::Default);
  EXPECT_EQ(frame().PnlStatusMessage->caption, "");
  // Once there is room the same window saves.
  faulty.Heal();
  EXPECT_TRUE(w->Save());
  EXPECT_EQ(dir.Read("full.txt"), "new old");
}

TEST_F(FileIoTest, AFileChangedByAnotherProgramIsNotOverwrittenWithoutAsking) {
  const std::string question = "The file " + OnScreen(dir.Path("shared.txt")) + " has been changed by another program. Save anyway?";
  struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"rewritten", [&] { dir.Write("shared.txt", "theirs, longer"); }},
      {"replaced", [&] {
         // "the" is as long as "old", so comparing sizes would miss this change; the replaced file
         // has to be noticed by something else, such as its identity or time.
         dir.Write("other.txt", "the");
         std::filesystem::rename(dir.Path("other.txt"), dir.Path("shared.txt"));  // replaces on Windows too
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    TFileWindow* w = OpenWith("shared.txt", "old");
    ASSERT_NE(w, nullptr);
    w->Memo->ReplaceSel("mine ");
    change.make();
    const std::string theirs = dir.Read("shared.txt");
    // The answer No keeps both versions, theirs on disk and the window's still modified, so the
    // same Save can be repeated and answered with Yes.
    backend.AnswerMessage(ModalResult::No, question);
    EXPECT_FALSE(w->Save());
    EXPECT_TRUE(w->Memo->Modified());
    EXPECT_EQ(dir.Read("shared.txt"), theirs);
    backend.AnswerMessage(ModalResult::Yes, question);
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(dir.Read("shared.txt"), "mine old");
    // After its own save the window does not ask again.
    w->Memo->ReplaceSel("more ");
    EXPECT_TRUE(w->Save());
    // Exactly the two scripted questions were asked, although Save ran three times: after its own
    // save the window has to remember the new state of the file.
    EXPECT_EQ(backend.MessageTexts().size(), 2u);
    frame().WinCloseClick();
    backend.ClearShown();
  }
}

TEST_F(FileIoTest, AFileDeletedMeanwhileIsWrittenAnewWithoutAsking) {
  TFileWindow* w = OpenWith("gone.txt", "old");
  ASSERT_NE(w, nullptr);
  w->Memo->ReplaceSel("new ");
  // Nobody else's text can be lost when the file is gone, so Save recreates it without a question.
  ASSERT_EQ(::unlink(dir.Path("gone.txt").c_str()), 0);
  EXPECT_TRUE(w->Save());
  EXPECT_EQ(dir.Read("gone.txt"), "new old");
  EXPECT_TRUE(backend.MessageTexts().empty());
}

TEST_F(FileIoTest, ASymbolicLinkKeepsItsNameAndStaysALink) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  dir.Write("real/target.txt", "old");
  // The link's target is relative to the folder that holds the link, not to the test's working
  // directory.
  ASSERT_EQ(::symlink("real/target.txt", dir.Path("link.txt").c_str()), 0);
  ASSERT_TRUE(frame().OpenFileWindow(dir.Path("link.txt"), false));
  TFileWindow* w = active();
  w->Memo->ReplaceSel("new ");
  EXPECT_TRUE(w->Save());
  EXPECT_EQ(w->FileName, (PerBuild<std::string>{"link.txt", "LINK.TXT"}()));
  struct stat info;
  // lstat describes the link itself where stat would follow it, so this tells whether the save
  // replaced the link with a plain file.
  ASSERT_EQ(::lstat(dir.Path("link.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(dir.Read("real/target.txt"), "new old");
  // The backup stands beside the target, in "real", and is named after it, not after the link.
  EXPECT_EQ(dir.Read(BackupFileName("real/target.txt")), "old");
  // Saving again asks nothing: the window remembers the target it wrote.
  w->Memo->ReplaceSel("x");
  EXPECT_TRUE(w->Save());
  EXPECT_TRUE(backend.MessageTexts().empty());
#endif
}

TEST_F(FileIoTest, AWriteByAnotherProgramDuringTheSaveIsAskedAboutAndNotLost) {
  const std::string question = "The file " + OnScreen(dir.Path("shared.txt")) + " has been changed by another program. Save anyway?";
  TFileWindow* w = OpenWith("shared.txt", "old");
  ASSERT_NE(w, nullptr);
  w->Memo->ReplaceSel("mine ");
  test_support::FaultyFileSystem faulty;
  test_support::ScopedFileSystem use(faulty);
  // Another program appends while the save stands between its check and replacing the file.
  bool append = true;
  // Called with the file about to be replaced, after the first check for foreign changes has
  // passed. The flag lets the other program write just once; without it the attempt that follows a
  // Yes would find yet another change and ask again.
  faulty.before_replace = [&](const std::string& target) {
    if (!append) return;
    append = false;
    std::FILE* file = std::fopen(target.c_str(), "ab");
    // A fatal assertion inside a lambda leaves the lambda only, not the test.
    ASSERT_NE(file, nullptr);
    std::fputs("\ntheirs", file);
    std::fclose(file);
  };
  // With Yes the appended "theirs" is knowingly given up and the file holds the window's text
  // alone.
  backend.AnswerMessage(ModalResult::Yes, question);
  EXPECT_TRUE(w->Save());
  EXPECT_EQ(dir.Read("shared.txt"), "mine old");
  EXPECT_FALSE(w->Memo->Modified());
  // Arms the other program again for the second round, which is answered with No.
  append = true;
  w->Memo->ReplaceSel("more ");
  backend.AnswerMessage(ModalResult::No, question);
  EXPECT_FALSE(w->Save());
  // The other program's line survives and the window keeps its own text as modified, so neither
  // side has lost anything.
  EXPECT_EQ(dir.Read("shared.txt"), "mine old\ntheirs");
  EXPECT_TRUE(w->Memo->Modified());
  EXPECT_EQ(backend.MessageTexts().size(), 2u);
  EXPECT_EQ(app->cursor(), platform::Cursor::Default);
}

TEST_F(FileIoTest, AFileWhoseFolderTakesNoNewFileIsSavedInPlaceWithItsOldTextKeptMeanwhile) {
  TFileWindow* w = OpenWith("locked.txt", "old");
  ASSERT_NE(w, nullptr);
  w->Memo->ReplaceSel("new ");
  // Lists the files in the recovery folder. The error code overload yields an empty range when the
  // folder does not exist, so a missing folder counts as no copies and does not throw.
  const auto copies = [] {
    std::vector<std::string> names;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(penna::RecoveryFolder(), none)) names.push_back(entry.path().string());
    return names;
  };
  test_support::FaultyFileSystem faulty;
  test_support::ScopedFileSystem use(faulty);
  // Without a temporary file beside the original, the save cannot write the new text first and
  // then swap it in. It has to overwrite the file itself, and a crash halfway would lose both
  // texts unless the old one is kept elsewhere.
  faulty.FailOn(test_support::FileOp::kCreateTemp, dir.Path("locked.txt"), "Permission denied", -1, EACCES);
  faulty.before_replace = [&](const std::string&) {
    // Just before the file is overwritten, exactly one copy must exist, and it must already hold
    // the complete old text.
    const std::vector<std::string> made = copies();
    ASSERT_EQ(made.size(), 1u);
    std::ifstream in(made[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  };
  // A folder made for the copy is as private as the recovery files in it.
  std::filesystem::remove_all(RecoveryFolder());
  EXPECT_TRUE(w->Save());
  EXPECT_EQ(dir.Read("locked.txt"), "new old");
  // Once the new text is written the copy has served its purpose and must be gone.
  EXPECT_EQ(copies(), std::vector<std::string>{});
#ifndef _WIN32
  struct stat folder;
  ASSERT_EQ(::stat(RecoveryFolder().c_str(), &folder), 0);
  // The mask keeps the permission bits: full access for the owner and none for group and others.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
#endif
  // When the copy cannot be written either, the file is left alone and the reason shown.
  w->Memo->ReplaceSel("more ");
  // Now both ways are blocked, the temporary file and the copy. Writing in place without a copy
  // would put the old text at risk, so the save has to give up before it touches the file.
  faulty.FailOn(test_support::FileOp::kCreateCopy, dir.Path("locked.txt"), "Permission denied", -1, EACCES);
  backend.AnswerMessage(ModalResult::Ok, "Cannot save \"" + OnScreen(dir.Path("locked.txt")) +
                                             "\" in place: no copy of its old content could be written.\rPermission denied");
  app->Guard([&] { frame().FileSaveClick(); });
  EXPECT_EQ(dir.Read("locked.txt"), "new old");
  EXPECT_TRUE(w->Memo->Modified());
  // The failed attempt leaves no partial copy behind either.
  EXPECT_EQ(copies(), std::vector<std::string>{});
}

}  // namespace
}  // namespace penna
