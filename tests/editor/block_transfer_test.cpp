// Cut to, Copy to and Paste from: the files written and read, the clipboard afterwards, the history, failures.
#include <gtest/gtest.h>

#include "support/faulty_file_system.h"
#include "support/penna_fixture.h"
#include "support/per_build.h"
#include "support/per_build.h"
#include "support/per_system.h"

namespace penna {
namespace {

using test_support::Made;
using test_support::PerBuild;
using test_support::OnScreen;
using test_support::Shown;
using platform::DialogKind;
using platform::ModalResult;
using platform::OpenDialog;
using platform::SaveDialog;
using test_support::FaultyFileSystem;
using test_support::FileOp;
using test_support::PennaTest;
using test_support::ScopedFileSystem;

// Drives the three block commands of an edit window through a simulated backend: the selection
// written to a file, with or without being removed, and a file inserted at the caret. Each test
// loads the control, scripts the answers for the dialogs and message boxes it expects, and then
// runs the command on the frame, so answers must be queued before the click that uses them. The
// scripted dialogs also check how the command prepared them. Afterwards the tests compare the
// file, the control's text and selection, the clipboard, the file history and the status line.
// Several tests run on a fault-injecting file system or expect different results in the 16-bit and
// 32-bit builds.
class BlockTransferTest : public PennaTest {
 protected:
  void SetUp() override {
    Launch();
    frame().FileNewClick();
    w = active();
  }
  // Positions count a line break as two, CR and LF, so in "one\r\ntwo" the second line starts at
  // 5. The selection start is set before the length because the length extends from it; length 0
  // leaves a bare caret.
  void Load(const std::string& text, int start, int length = 0) {
    w->Memo->LoadText(text);
    w->Memo->SetSelStart(start);
    w->Memo->SetSelLength(length);
  }
  // The save dialog answered with name (in the test folder), checking how it was prepared.
  void AnswerSave(const std::string& name, const char* title, int filter_index = 2) {
    // The checks run while the command is waiting in its dialog, when the status line still shows
    // the command's hint; ExpectIdle finds it blank afterwards. The callback runs after this
    // helper has returned, so it captures the arguments by copy.
    backend.AnswerDialog<SaveDialog>(DialogKind::Save, [=, this](SaveDialog& d) {
      EXPECT_EQ(d.title, title);
      EXPECT_EQ(d.file_name, "");
      EXPECT_EQ(d.filter_index, frame().FilterIndex);
      EXPECT_EQ(d.history_list, frame().FileHistory->Items);
      EXPECT_EQ(frame().PnlStatusMessage->caption,
                std::string(title) == "Cut to" ? "Cut selected text to disk, specifying a filename"
                                               : "Copy selected text to disk, specifying a filename");
      d.file_name = dir.Path(name);
      d.filter_index = filter_index;
      return true;
    });
  }
  // Queues the answer for one open dialog and, as in AnswerSave, tests the prepared fields from
  // inside the callback. The named file does not have to exist: one test answers with a missing
  // file to provoke the read error.
  void AnswerOpen(const std::string& name) {
    backend.AnswerDialog<OpenDialog>(DialogKind::Open, [=, this](OpenDialog& d) {
      EXPECT_EQ(d.title, "Paste from");
      EXPECT_EQ(d.file_name, "");
      EXPECT_FALSE(d.show_help);
      EXPECT_FALSE(d.show_read_only);
      EXPECT_EQ(frame().PnlStatusMessage->caption, "Insert text from an external file");
      d.file_name = dir.Path(name);
      return true;
    });
  }
  // Every command must restore the cursor and clear its status hint however it ends, so the tests
  // of failed and cancelled commands call this as well.
  void ExpectIdle() {
    EXPECT_EQ(app->cursor(), platform::Cursor::Default);
    EXPECT_EQ(frame().PnlStatusMessage->caption, "");
  }
  TFileWindow* w = nullptr;
};

TEST_F(BlockTransferTest, CopyToWritesExactlyTheSelectedBytes) {
  struct Case {
    int start, length;
    const char* file;
  } cases[] = {
      {0, 10, "one\r\ntwo\r\n"},  // two whole lines and their breaks
      {5, 6, "two\r\nt"},         // stops inside a line: no final break
      {1, 1, "n"},
  };
  // The second case starts at 5, the "t" of "two", and takes 6 positions: three letters, CR, LF
  // and the "t" of "three". The file must end there, with no break added. All cases write the same
  // name, so the later ones also replace an existing file.
  for (const Case& c : cases) {
    Load("one\r\ntwo\r\nthree", c.start, c.length);
    AnswerSave("block.txt", "Copy to");
    frame().EditCopyToClick();
    EXPECT_EQ(dir.Read(Made("block.txt")), c.file);
    EXPECT_EQ(w->Memo->Text(), "one\r\ntwo\r\nthree");
    EXPECT_FALSE(w->Memo->Modified());
  }
  // The filter picked in the dialog is remembered by the frame. Three copies to one name leave a
  // single history entry, not three.
  EXPECT_EQ(frame().FilterIndex, 2);
  EXPECT_EQ(frame().FileHistory->Items, std::vector<std::string>{Shown(dir.Path("block.txt"))});
  ExpectIdle();
}

TEST_F(BlockTransferTest, TheClipboardKeepsItsTextOrTakesTheBlockWhenItHadNone) {
  Load("alpha\r\nbeta", 0, 7);
  backend.clipboard().SetText("kept\nas it was");
  AnswerSave("a.txt", "Copy to");
  frame().EditCopyToClick();
  EXPECT_EQ(backend.clipboard().Text(), "kept\nas it was");

  // With an empty clipboard the block is placed there as well as in the file. The length of 7
  // covers "alpha" and its CR LF, so the cut leaves "beta" with the caret at 0.
  backend.clipboard().Clear();
  AnswerSave("b.txt", "Cut to");
  frame().EditCutToClick();
  EXPECT_EQ(dir.Read(Made("b.txt")), "alpha\r\n");
  EXPECT_TRUE(backend.clipboard().HasText());
  // Other programs get LF breaks; a paste here gets the block's own bytes back.
  EXPECT_EQ(backend.clipboard().Text(), "alpha\n");
  // Pasting at the caret the cut left behind must rebuild the original text, which shows that the
  // LF form seen by other programs is turned back into CR LF.
  w->EditPasteClick();
  EXPECT_EQ(w->Memo->Text(), "alpha\r\nbeta");
  // The newest file comes first, and both Cut to and Copy to add to the history.
  EXPECT_EQ(frame().FileHistory->Items, (std::vector<std::string>{Shown(dir.Path("b.txt")), Shown(dir.Path("a.txt"))}));
}

TEST_F(BlockTransferTest, CutToRemovesTheBlockAsAnUndoableChange) {
  Load("keep cut keep", 5, 4);
  AnswerSave("cut.txt", "Cut to");
  frame().EditCutToClick();
  EXPECT_EQ(dir.Read(Made("cut.txt")), "cut ");
  EXPECT_EQ(w->Memo->Text(), "keep keep");
  EXPECT_TRUE(w->Memo->Modified());
  // The removal has to go through the control's undo, since a single undo must bring the block
  // back.
  w->EditUndoClick();
  EXPECT_EQ(w->Memo->Text(), "keep cut keep");
}

TEST_F(BlockTransferTest, AFailedWriteLosesNothingAndReportsTheSystemsReason) {
  FaultyFileSystem faulty;
  // Declared after the file system it installs, so it is destroyed first and does not outlive the
  // object it refers to.
  ScopedFileSystem installed(faulty);
  dir.Write("full.txt", "old block");
  // Both clipboard states matter: a failed cut must neither replace text that was there nor leave
  // the block on an empty clipboard.
  for (bool clipboard_had_text : {true, false}) {
    faulty.FailNext(FileOp::kWrite, 1, "No space left on device");
    Load("keep cut keep", 5, 4);
    if (clipboard_had_text) backend.clipboard().SetText("before");
    else backend.clipboard().Clear();
    AnswerSave("full.txt", "Cut to");
    backend.AnswerMessage(ModalResult::Ok, "No space left on device");
    // Guard turns the error that leaves the command into the message box scripted above; without
    // it the exception would end the test.
    app->Guard([&] { frame().EditCutToClick(); });
    EXPECT_EQ(w->Memo->Text(), "keep cut keep");
    // The selection survives too, so the user can repeat the cut at once with another name.
    EXPECT_EQ(w->Memo->SelText(), "cut ");
    EXPECT_EQ(backend.clipboard().HasText(), clipboard_had_text);
    if (clipboard_had_text) {
      EXPECT_EQ(backend.clipboard().Text(), "before");
    }
    EXPECT_TRUE(frame().FileHistory->Items.empty());
    // The target existed before the command, and the failed write must not have truncated it.
    EXPECT_EQ(dir.Read("full.txt"), "old block");
    ExpectIdle();
  }
}

TEST_F(BlockTransferTest, NothingIsWrittenWithoutASelectionOrWhenTheDialogIsCancelled) {
  Load("text", 2);
  frame().EditCopyToClick();  // no dialog is scripted: none may appear
  frame().EditCutToClick();
  Load("text", 0, 2);
  // Returning false is the user's Cancel. The block is selected this time, so the dialog does
  // appear, but file, text, clipboard and history all stay as they were.
  backend.AnswerDialog<SaveDialog>(DialogKind::Save, [](SaveDialog&) { return false; });
  frame().EditCutToClick();
  EXPECT_EQ(w->Memo->Text(), "text");
  EXPECT_FALSE(backend.clipboard().HasText());
  EXPECT_TRUE(frame().FileHistory->Items.empty());
  ExpectIdle();
}

TEST_F(BlockTransferTest, PasteFromInsertsTheFileWithCrLfBreaksInPlaceOfTheSelection) {
  struct Case {
    const char* file;
    int start, length;
    const char* after;
  } cases[] = {
      {"x\ny\n", 1, 0, "ax\r\ny\r\nbc"},        // LF only, at the caret
      {"x\ry", 1, 1, "ax\r\nyc"},               // CR only, replacing the selection
      {"x\r\n\ny\r", 0, 3, "x\r\n\r\ny\r\n"},  // mixed, replacing everything
  };
  // Each break of the file, whether LF, CR or CR LF, becomes one CR LF. In the last case
  // "x\r\n\ny\r" holds three breaks, CR LF, LF and CR, so three come out. One undo must take back
  // both the insertion and the replaced selection.
  for (const Case& c : cases) {
    dir.Write("in.txt", c.file);
    Load("abc", c.start, c.length);
    AnswerOpen("in.txt");
    frame().EditPasteFromClick();
    EXPECT_EQ(w->Memo->Text(), c.after) << c.file;
    EXPECT_TRUE(w->Memo->Modified());
    w->EditUndoClick();
    EXPECT_EQ(w->Memo->Text(), "abc");
  }
  // Unlike the two writing commands, Paste from does not enter its file in the history.
  EXPECT_TRUE(frame().FileHistory->Items.empty());
  ExpectIdle();
}

TEST_F(BlockTransferTest, PasteFromLeavesTheClipboardsTextOrPutsTheFilesTextOnAnEmptyOne) {
  dir.Write("in.txt", "file\n");
  Load("", 0);
  backend.clipboard().SetText("mine");
  AnswerOpen("in.txt");
  frame().EditPasteFromClick();
  EXPECT_EQ(backend.clipboard().Text(), "mine");
  backend.clipboard().Clear();
  AnswerOpen("in.txt");
  frame().EditPasteFromClick();
  // Both pastes went into the text, although the first found the clipboard occupied and the second
  // found it empty.
  EXPECT_EQ(w->Memo->Text(), "file\r\nfile\r\n");
  EXPECT_EQ(backend.clipboard().Text(), "file\n");
}

TEST_F(BlockTransferTest, PasteFromAnEmptyFileChangesNothing) {
  dir.Write("empty.txt", "");
  for (bool clipboard_had_text : {true, false}) {
    Load("abc", 1, 1);
    if (clipboard_had_text) backend.clipboard().SetText("clip");
    else backend.clipboard().Clear();
    AnswerOpen("empty.txt");
    frame().EditPasteFromClick();
    // An empty file does not even delete the selection: "b" is still there and still selected, and
    // the text does not count as modified.
    EXPECT_EQ(w->Memo->Text(), "abc");
    EXPECT_EQ(w->Memo->SelStart(), 1);
    EXPECT_EQ(w->Memo->SelLength(), 1);
    EXPECT_FALSE(w->Memo->Modified());
    EXPECT_EQ(backend.clipboard().HasText(), clipboard_had_text);
  }
}

TEST_F(BlockTransferTest, PasteFromAFileOfMoreThan32758BytesFailsInThe16BitBuild) {
  Load("abc", 1);
  dir.Write("big.txt", std::string(32759, 'z'));
  AnswerOpen("big.txt");
  if (kSixteenBit) backend.AnswerMessage(ModalResult::Ok, "Unable to load " + OnScreen(dir.Path("big.txt")) + "\rText greater than 32K");
  frame().EditPasteFromClick();
  // The first value of a PerBuild is for the 32-bit build, the second for the 16-bit one. Here the
  // file is over the limit by itself, so the 16-bit build keeps the 3 characters of "abc".
  EXPECT_EQ(w->Memo->TextLength(), (PerBuild<int>{3 + 32759, 3}()));
  ExpectIdle();
}

TEST_F(BlockTransferTest, PasteFromAFileThatCannotBeReadOrDoesNotFitChangesNothing) {
  Load("abc", 1);
  backend.clipboard().SetText("clip");
  AnswerOpen("missing.txt");
  // No text is given for this box because the reason differs between systems; the parts that
  // matter are searched for below.
  backend.AnswerMessage(ModalResult::Ok);
  app->Guard([&] { frame().EditPasteFromClick(); });
  ASSERT_EQ(backend.MessageTexts().size(), 1u);
  EXPECT_NE(backend.MessageTexts()[0].find(Made("missing.txt")), std::string::npos);
  EXPECT_NE(backend.MessageTexts()[0].find(test_support::MissingFileReason()), std::string::npos);
  EXPECT_EQ(w->Memo->Text(), "abc");
  EXPECT_EQ(backend.clipboard().Text(), "clip");
  ExpectIdle();

  dir.Write("big.txt", "0123456789");
  // Set after loading: the 3 characters of "abc" are within 8, while the 10 bytes of the file are
  // not.
  w->Memo->SetCapacity(8);
  AnswerOpen("big.txt");
  backend.AnswerMessage(ModalResult::Ok, "Unable to load " + OnScreen(dir.Path("big.txt")) + "\r" + w->Memo->CapacityMessage());
  frame().EditPasteFromClick();
  EXPECT_EQ(w->Memo->Text(), "abc");
  // The window's second text control must not keep any of the refused file.
  EXPECT_EQ(w->TmpText->TextLength(), 0);
  ExpectIdle();
}

// The 16-bit control takes at most 32758 bytes of file; the 32-bit one takes this file whole.
TEST_F(BlockTransferTest, PasteFromAFileOverTheSixteenBitLimit) {
  dir.Write("over.txt", std::string(32759, 'a'));
  Load("", 0);
  AnswerOpen("over.txt");
  if (kSixteenBit) backend.AnswerMessage(ModalResult::Ok);
  frame().EditPasteFromClick();
  EXPECT_EQ(w->Memo->TextLength(), (test_support::PerBuild{32759, 0}()));
  if (kSixteenBit) {
    // The name as the dialog gave it back, in the variant's short form.
    ASSERT_EQ(backend.MessageTexts().size(), 1u);
    EXPECT_EQ(backend.MessageTexts()[0],
              "Unable to load " + platform::ShownPath(frame().DlgFileOpen->file_name) + "\rText greater than 32K");
  }
  ExpectIdle();
}

// A file of 32758 bytes with LF breaks is pasted whole into a text with LF breaks; one byte more
// on disk does not fit in the 16-bit build.
TEST_F(BlockTransferTest, PasteFromCountsTheBytesOfTheFileAndOfTheTextAsStored) {
  std::string bytes;
  for (int i = 0; i < 327; ++i) bytes += std::string(99, 'x') + "\n";
  // The file has 327 lines of 100 bytes and 56 more, 32756 in all. With the 2 stored bytes of
  // "a\n" that makes exactly 32758.
  bytes += std::string(56, 'y');
  dir.Write("lf.txt", bytes);
  dir.Write("one.txt", "!");
  Load("a\n", 3);  // 2 bytes on disk
  AnswerOpen("lf.txt");
  frame().EditPasteFromClick();
  // In the control each LF of the file takes two positions, hence the extra 327. The length is
  // thus well over 32758, yet nothing is refused, because the limit counts stored bytes.
  EXPECT_EQ(w->Memo->TextLength(), 3 + 32756 + 327);
  EXPECT_TRUE(backend.MessageTexts().empty());
  AnswerOpen("one.txt");
  if (kSixteenBit) backend.AnswerMessage(ModalResult::Ok, "Unable to load " + OnScreen(dir.Path("one.txt")) + "\rText greater than 32K");
  frame().EditPasteFromClick();
  EXPECT_EQ(w->Memo->TextLength(), (PerBuild<int>{3 + 32756 + 327 + 1, 3 + 32756 + 327}()));
  ExpectIdle();
}

}  // namespace
}  // namespace penna
