// Unsaved texts put aside at the end of a session and offered at the next start.
#include "app/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fatal_save.h"
#include "platform/file_system.h"
#include "support/penna_fixture.h"

namespace penna {
namespace {

using platform::ModalResult;
using test_support::PennaTest;

class RecoveryTest : public PennaTest {
 protected:
  // Two modified windows (one untitled) and one unmodified, then the session ends.
  void EndSessionWithTwoUnsavedTexts() {
    Launch();
    ASSERT_NE(OpenWith("named.txt", "old\n"), nullptr);
    named_name = active()->FullFileName();  // as this build spells it
    active()->Memo->SetSelStart(active()->Memo->TextLength());
    active()->Memo->ReplaceSel("mine\r\n\x01\xff");
    ASSERT_NE(OpenWith("clean.txt", "untouched"), nullptr);
    frame().FileNewClick();
    active()->Memo->ReplaceSel("draft");
    app->EndSession();
  }
  void Restart() {
    app.reset();
    Launch();
  }
  std::vector<std::string> Files() { return platform::Files().ListFiles(RecoveryFolder()); }
  std::string named_name;
};

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Each recovery file of the folder, 0600, and the folder 0700.
void ExpectPrivate(const std::string& folder, std::size_t count) {
  EXPECT_EQ(ModeOf(folder), 0700u) << folder;
  const std::vector<std::string> files = platform::Files().ListFiles(folder);
  EXPECT_EQ(files.size(), count) << folder;
  for (const std::string& file : files) EXPECT_EQ(ModeOf(folder + "/" + file), 0600u) << file;
}

TEST_F(RecoveryTest, ModifiedTextsArePutAsideWithTheirNamesAndComeBackModified) {
  EndSessionWithTwoUnsavedTexts();
  ASSERT_EQ(Files().size(), 2u);
  backend.AnswerMessage(ModalResult::Yes,
                        "2 unsaved texts were recovered from the end of the last session. Open them?");
  Restart();
  ASSERT_EQ(windows(), 2);
  TFileWindow* named = nullptr;
  TFileWindow* untitled = nullptr;
  for (int i = 0; i < 2; ++i) (window(i)->FileName.empty() ? untitled : named) = window(i);
  ASSERT_TRUE(named && untitled);
  EXPECT_EQ(named->FullFileName(), named_name);
  EXPECT_EQ(named->Memo->Text(), "old\r\nmine\r\n\x01\xff");
  EXPECT_TRUE(named->Memo->Modified());
  EXPECT_EQ(untitled->Memo->Text(), "draft");
  EXPECT_TRUE(untitled->Memo->Modified());

  // Save writes the text under its own name, and its recovery file goes.
  EXPECT_TRUE(named->Save());
  EXPECT_EQ(dir.Read("named.txt"), "old\r\nmine\r\n\x01\xff");
  EXPECT_EQ(Files().size(), 1u);
  // Closing without saving on purpose lets the other go.
  backend.AnswerMessage(ModalResult::No, "Save changes to file \"Untitled\"?");
  untitled->Close();
  EXPECT_TRUE(Files().empty());
}

TEST_F(RecoveryTest, NoKeepsTheTextsForALaterStart) {
  EndSessionWithTwoUnsavedTexts();
  const std::string question = "2 unsaved texts were recovered from the end of the last session. Open them?";
  backend.AnswerMessage(ModalResult::No, question);
  Restart();
  EXPECT_EQ(windows(), 0);
  EXPECT_EQ(Files().size(), 2u);
  backend.AnswerMessage(ModalResult::Yes, question);
  Restart();
  EXPECT_EQ(windows(), 2);
}

TEST_F(RecoveryTest, ASecondEndRewritesTheSameFileAndNothingUnmodifiedIsKept) {
  Launch();
  ASSERT_NE(OpenWith("clean.txt", "c"), nullptr);
  ASSERT_NE(OpenWith("a.txt", "a"), nullptr);
  const std::string a_name = active()->FullFileName();
  active()->Memo->ReplaceSel("1");
  app->EndSession();
  ASSERT_EQ(Files().size(), 1u);
  backend.AnswerMessage(ModalResult::Yes, "1 unsaved text was recovered from the end of the last session. Open it?");
  Restart();
  ASSERT_EQ(windows(), 1);
  active()->Memo->ReplaceSel("2");
  // The session of the recovered window ends again: its one file holds the newer text.
  app->EndSession();
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 1u);
  const std::string bytes = platform::Files().ReadFile(RecoveryFolder() + "/" + files[0]);
  EXPECT_EQ(bytes, RecoveryHeader(a_name) + "21a");
}

TEST_F(RecoveryTest, OnlyTheUserReadsTheTextsPutAsideAndAWideOldFolderIsNarrowed) {
  ::umask(022);
  EndSessionWithTwoUnsavedTexts();
  ExpectPrivate(RecoveryFolder(), 2);
  // What an older version left: a folder and a file that others could read.
  ::chmod(RecoveryFolder().c_str(), 0755);
  for (const std::string& file : Files()) ::chmod((RecoveryFolder() + "/" + file).c_str(), 0644);
  backend.AnswerMessage(ModalResult::Yes, "2 unsaved texts were recovered from the end of the last session. Open them?");
  Restart();
  app->EndSession();
  ExpectPrivate(RecoveryFolder(), 2);
}

TEST_F(RecoveryTest, AStateFolderThatCannotBeWrittenSendsTheTextsToTheFallback) {
  // A file where the folder should be cannot be written, not even by root.
  SetRecoveryFolder(settings.Write("blocked", "x") + "/penna");
  SetFallbackRecoveryFolders({settings.Path("runtime/penna"), settings.Path("tmp/penna-0")});
  EndSessionWithTwoUnsavedTexts();
  ExpectPrivate(settings.Path("runtime/penna"), 2);
  EXPECT_FALSE(settings.Has("tmp/penna-0"));
  // The next start finds them there.
  backend.AnswerMessage(ModalResult::Yes, "2 unsaved texts were recovered from the end of the last session. Open them?");
  Restart();
  EXPECT_EQ(windows(), 2);
}

TEST_F(RecoveryTest, NowhereToWriteIsSaidOnTheStandardErrorAndTheEndFails) {
  SetRecoveryFolder(settings.Write("blocked", "x") + "/penna");
  SetFallbackRecoveryFolders({settings.Path("blocked/runtime")});
  Launch();
  ASSERT_NE(OpenWith("a.txt", "a"), nullptr);
  active()->Memo->ReplaceSel("1");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(app->EndSession());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("penna: the unsaved text of \"" + active()->FullFileName() + "\" could not be put aside: "),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("Not a directory"), std::string::npos) << said;
}

TEST_F(RecoveryTest, AFatalErrorWritesTheModifiedTextsAsTheyLiePrivately) {
  SetFallbackRecoveryFolders({settings.Path("fallback")});
  Launch();
  ASSERT_NE(OpenWith("named.txt", "old\n"), nullptr);
  const std::string named = active()->FullFileName();
  active()->Memo->SetSelStart(active()->Memo->TextLength());
  active()->Memo->ReplaceSel("mine\r\n\x01\xff");
  ASSERT_NE(OpenWith("clean.txt", "untouched"), nullptr);
  frame().FileNewClick();
  active()->Memo->ReplaceSel("draft");
  Idle();  // prepares what the handlers write
  // A change after the idle is written too: the text is read as it lies when the end comes.
  active()->Memo->ReplaceSel("!");
  EXPECT_EQ(platform::FatalSave::WriteAll(), 2);
  ExpectPrivate(RecoveryFolder(), 2);
  std::vector<std::string> contents;
  for (const std::string& file : Files()) contents.push_back(platform::Files().ReadFile(RecoveryFolder() + "/" + file));
  std::vector<std::string> expected{RecoveryHeader(named) + "old\r\nmine\r\n\x01\xff", RecoveryHeader("") + "draft!"};
  std::sort(contents.begin(), contents.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(contents, expected);

  // With the folder gone for good, the fallback takes them.
  platform::Files().Delete(RecoveryFolder() + "/" + Files()[0]);
  platform::Files().Delete(RecoveryFolder() + "/" + Files()[0]);
  ::rmdir(RecoveryFolder().c_str());
  settings.Write("recovery", "now a file");
  platform::FatalSave::SetFolders(RecoveryFolders());
  EXPECT_EQ(platform::FatalSave::WriteAll(), 2);
  ExpectPrivate(settings.Path("fallback"), 2);
}

TEST(PrivateFolderTest, MadeForTheUserAloneAndRefusedWhenAnotherOwnsIt) {
  test_support::TempDir dir;
  ::umask(022);
  platform::MakePrivateFolder(dir.Path("a/b"));
  EXPECT_EQ(ModeOf(dir.Path("a")), 0700u);
  EXPECT_EQ(ModeOf(dir.Path("a/b")), 0700u);
  // A symbolic link in its place could lead anywhere.
  ASSERT_EQ(::symlink(dir.Path("a/b").c_str(), dir.Path("link").c_str()), 0);
  EXPECT_THROW(platform::MakePrivateFolder(dir.Path("link")), platform::FileError);
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  ASSERT_EQ(::chown(dir.Path("a/b").c_str(), 65534, 65534), 0);
  EXPECT_THROW(platform::MakePrivateFolder(dir.Path("a/b")), platform::FileError);
}

TEST(RecoveryFileTest, ForeignOrDamagedFilesAreNotTaken) {
  const std::string good = RecoveryHeader("/x/a b\n.txt") + "text";
  const auto parsed = ParseRecoveryFile("f", good);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, "/x/a b\n.txt");
  EXPECT_EQ(parsed->text, "text");
  for (const std::string& bad : {std::string(), std::string("hello"), std::string("penna-recovery 1\n99\nshort\n"),
                                std::string("penna-recovery 1\nx\n\n"), std::string("penna-recovery 2\n0\n\n")}) {
    EXPECT_FALSE(ParseRecoveryFile("f", bad)) << bad;
  }
}

}  // namespace
}  // namespace penna
