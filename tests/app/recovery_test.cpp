// Unsaved texts put aside at the end of a session and offered at the next start.
#include "app/recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
