// Unsaved texts put aside at the end of a session and offered at the next start.
#include "app/recovery.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/fatal_save.h"
#include "platform/os/file_system.h"
#include "platform/os/paths.h"
#include "support/penna_fixture.h"
#include "support/per_system.h"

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
  // The recovery files of the folder (their lock files aside).
  std::vector<std::string> Files() {
    std::vector<std::string> found;
    for (const std::string& name : platform::Files().ListFiles(RecoveryFolder()))
      if (name.ends_with(".recovery")) found.push_back(name);
    return found;
  }
  std::string named_name;
};

#ifndef _WIN32
unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}
#endif

// Each recovery file of the folder, 0600, and the folder 0700. On Windows the folder lies in the
// user's own profile, whose rights it inherits: there the files are counted only.
void ExpectPrivate(const std::string& folder, std::size_t count) {
#ifndef _WIN32
  EXPECT_EQ(ModeOf(folder), 0700u) << folder;
#endif
  const std::vector<std::string> files = platform::Files().ListFiles(folder);
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.ends_with(".recovery"); }),
            static_cast<std::ptrdiff_t>(count))
      << folder;
#ifndef _WIN32
  // Their lock files too.
  for (const std::string& file : files) EXPECT_EQ(ModeOf(folder + "/" + file), 0600u) << file;
#endif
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
  EXPECT_EQ(dir.Read("named.txt"), "old\nmine\n\x01\xff") << "in the file's own line breaks";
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
  EXPECT_EQ(bytes, RecoveryHeader(a_name, platform::kNativeLineBreaks, platform::Files().Inspect(a_name)) + "21a");
}

// Another program appends to the file after its text was put aside: Save of the recovered text
// asks as for any outside change, and No leaves the newer file alone.
TEST_F(RecoveryTest, SavingARecoveredTextAsksWhenTheFileChangedMeanwhile) {
  Launch();
  ASSERT_NE(OpenWith("f.txt", "line\n"), nullptr);
  const std::string name = active()->FullFileName();
  active()->Memo->ReplaceSel("X");
  app->EndSession();
  dir.Write("f.txt", "line\nappended by another program\n");
  backend.AnswerMessage(ModalResult::Yes, "1 unsaved text was recovered from the end of the last session. Open it?");
  Restart();
  ASSERT_EQ(windows(), 1);
  const std::string question = "The file " + platform::ShownPath(name) + " has been changed by another program. Save anyway?";
  backend.AnswerMessage(ModalResult::No, question);
  EXPECT_FALSE(active()->Save());
  EXPECT_EQ(dir.Read("f.txt"), "line\nappended by another program\n");
  backend.AnswerMessage(ModalResult::Yes, question);
  EXPECT_TRUE(active()->Save());
  EXPECT_EQ(dir.Read("f.txt"), "Xline\n");
}

TEST_F(RecoveryTest, AnUnchangedFileIsSavedWithoutAQuestion) {
  Launch();
  ASSERT_NE(OpenWith("f.txt", "a\r\nb\r\n"), nullptr);
  active()->Memo->ReplaceSel("X");
  app->EndSession();
  backend.AnswerMessage(ModalResult::Yes, "1 unsaved text was recovered from the end of the last session. Open it?");
  Restart();
  ASSERT_EQ(windows(), 1);
  EXPECT_TRUE(active()->Save());
  EXPECT_EQ(dir.Read("f.txt"), "Xa\r\nb\r\n");
}

// A second instance that starts while the first holds the texts finds none to offer.
TEST_F(RecoveryTest, ARecoveryFileIsOfferedByOneInstanceAtATime) {
  EndSessionWithTwoUnsavedTexts();
  EXPECT_TRUE(ReadRecoveryFiles().empty()) << "held by the instance that wrote them while it lives";
  app.reset();
  std::vector<RecoveredText> first = ReadRecoveryFiles();
  EXPECT_EQ(first.size(), 2u);
  EXPECT_TRUE(ReadRecoveryFiles().empty());
  first.clear();
  EXPECT_EQ(ReadRecoveryFiles().size(), 2u);

  backend.AnswerMessage(ModalResult::Yes, "2 unsaved texts were recovered from the end of the last session. Open them?");
  Launch();
  ASSERT_EQ(windows(), 2);
  EXPECT_TRUE(ReadRecoveryFiles().empty()) << "the recovered windows hold their files";
  // The texts this instance puts aside at its own end are its own until it ends.
  frame().FileNewClick();
  active()->Memo->ReplaceSel("third");
  app->EndSession();
  EXPECT_EQ(Files().size(), 3u);
  EXPECT_TRUE(ReadRecoveryFiles().empty());
  for (int i = windows() - 1; i >= 0; --i) {
    backend.AnswerMessage(ModalResult::No, "Save changes to file \"" + window(i)->DisplayName() + "\"?");
    window(i)->Close();
  }
  EXPECT_TRUE(platform::Files().ListFiles(RecoveryFolder()).empty()) << "lock files go with their texts";
}

TEST(RecoveryFileTest, TheLineBreakStyleAndTheFileStateComeBack) {
  platform::FileInfo file;
  file.kind = platform::FileInfo::Kind::Regular;
  file.device = 2049;
  file.inode = 18446744073709551615u;
  file.size = 12;
  file.modified_ns = 1767000000123456789;
  platform::FileInfo missing;
  struct Case {
    platform::LineBreakStyle breaks;
    std::optional<platform::FileInfo> state;
  };
  const Case cases[] = {{platform::LineBreakStyle::CrLf, std::nullopt},
                        {platform::LineBreakStyle::Lf, missing},
                        {platform::LineBreakStyle::Cr, file}};
  for (const Case& c : cases) {
    const auto parsed = ParseRecoveryFile("f", RecoveryHeader("/a.txt", c.breaks, c.state) + "a\r\nb");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "/a.txt");
    EXPECT_EQ(parsed->text, "a\r\nb");
    EXPECT_EQ(parsed->breaks, c.breaks);
    ASSERT_EQ(parsed->disk_state.has_value(), c.state.has_value());
    if (!c.state) continue;
    EXPECT_EQ(parsed->disk_state->kind, c.state->kind);
    EXPECT_EQ(parsed->disk_state->device, c.state->device);
    EXPECT_EQ(parsed->disk_state->inode, c.state->inode);
    EXPECT_EQ(parsed->disk_state->size, c.state->size);
    EXPECT_EQ(parsed->disk_state->modified_ns, c.state->modified_ns);
  }
  // A file of the first form: CR LF breaks, as it was saved then, and no state.
  const auto old = ParseRecoveryFile("f", "penna-recovery 1\n6\n/a.txt\nx\r\n");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->text, "x\r\n");
  EXPECT_EQ(old->breaks, platform::LineBreakStyle::CrLf);
  EXPECT_FALSE(old->disk_state);
}

TEST_F(RecoveryTest, OnlyTheUserReadsTheTextsPutAsideAndAWideOldFolderIsNarrowed) {
#ifdef _WIN32
  GTEST_SKIP() << "permission bits are POSIX ones; on Windows the rights of the profile apply";
#else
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
#endif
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
  EXPECT_NE(said.find("penna: the unsaved text of \"" + platform::ShownPath(active()->FullFileName()) + "\" could not be put aside: "),
            std::string::npos)
      << said;
  EXPECT_NE(said.find(test_support::NotAFolderReason()), std::string::npos)
      << said;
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
  std::vector<std::string> expected{RecoveryHeader(named, platform::LineBreakStyle::Lf, platform::Files().Inspect(named)) + "old\r\nmine\r\n\x01\xff", RecoveryHeader("") + "draft!"};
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
#ifdef _WIN32
  GTEST_SKIP() << "permission bits, owners and symbolic links are POSIX ones";
#else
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
#endif
}

TEST(RecoveryFileTest, ForeignOrDamagedFilesAreNotTaken) {
  const std::string good = RecoveryHeader("/x/a b\n.txt") + "text";
  const auto parsed = ParseRecoveryFile("f", good);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, "/x/a b\n.txt");
  EXPECT_EQ(parsed->text, "text");
  for (const std::string& bad : {std::string(), std::string("hello"), std::string("penna-recovery 1\n99\nshort\n"),
                                std::string("penna-recovery 1\nx\n\n"), std::string("penna-recovery 2\n0\n\n"),
                                std::string("penna-recovery 2\n1\na\nlf file 1 2\ntext"),
                                std::string("penna-recovery 2\n1\na\nlf file 1 2 3 x\ntext"),
                                std::string("penna-recovery 2\n1\na\ncrcr -\ntext"),
                                std::string("penna-recovery 2\n1\na\nlf\ntext"),
                                std::string("penna-recovery 3\n1\na\nlf -\ntext")}) {
    EXPECT_FALSE(ParseRecoveryFile("f", bad)) << bad;
  }
}

}  // namespace
}  // namespace penna
