// The edit window: one text in an MDI child, its name and caption, modes, close query, reading and saving.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editor/edit_frame.h"
#include "ui/common_dialogs.h"
#include "platform/os/fatal_save.h"
#include "platform/os/file_system.h"
#include "platform/os/paths.h"
#include "ui/form.h"
#include "memo/memo.h"
#include "ui/menu.h"

namespace penna {

constexpr std::int32_t DefaultLeftMargin = 4;
// The 16-bit build keeps the file's name and its folder in fields of these sizes.
constexpr std::size_t kMaxFileName16 = 12;
constexpr std::size_t kMaxFilePath16 = 79;
// ... and its file dialogs take names of at most this many characters.
constexpr std::size_t kMaxDialogFileName16 = 79;

// What a print command prints: lines and columns from 0, up to (not including) LastCol of LastLine.
struct T_PrintRange {
  std::int32_t FirstLine = 0;
  std::int32_t FirstCol = 0;
  std::int32_t LastLine = 0;
  std::int32_t LastCol = 0;
  std::int32_t Copies = 1;
};

// The MDI child that shows and edits one text.
class TFileWindow : public platform::Form {
 public:
  explicit TFileWindow(TEditFrame& frame);
  ~TFileWindow() override;

  platform::Memo* Memo = nullptr;
  platform::SaveDialog* DlgFileSave = nullptr;
  platform::PrintDialog* DlgFilePrint = nullptr;
  platform::FontDialog* DlgCurFont = nullptr;
  platform::PopupMenu* MnuPopup = nullptr;
  platform::MenuItem *PopEditUndo, *PopEditCut, *PopEditCopy, *PopEditPaste, *PopEditDelete, *PopSep1,
      *PopEditSelectAll, *PopFind, *PopFindReplace, *PopFindAgain, *PopSep2, *PopOptFont, *PopOptWordWrap,
      *PopOptReadOnly;
  platform::Memo* TmpClip = nullptr;
  platform::Memo* TmpText = nullptr;
  std::string FileName;
  std::string FilePath;
  std::int32_t LeftMargin = DefaultLeftMargin;
  // Where the text was put aside when a session ended unsaved; it goes once the text is saved
  // or the window closed on purpose.
  std::string RecoveryFile;
  // This instance's hold on RecoveryFile, so that no other one offers the same text again.
  std::unique_ptr<platform::FileLock> RecoveryLock;
  void DiscardRecovery();
  // What the fatal-error handlers write of this text, prepared while the text is modified.
  std::unique_ptr<platform::FatalSave::Entry> FatalEntry;
  T_PrintRange PrintRange;

  // Name and caption.
  void SetFileName(const std::string& name);
  std::string FullFileName() const { return FilePath + FileName; }
  std::string DisplayName() const { return FileName.empty() ? "Untitled" : platform::ShownPath(FullFileName()); }
  void UpdateCaption();

  // Position queries, 0-based.
  std::int32_t LineStart(std::int32_t line) const { return Memo->LineStart(line); }
  std::int32_t LineOfPos(std::int32_t pos) const { return Memo->LineOfPos(pos); }
  std::int32_t ColumnOfPos(std::int32_t pos) const { return Memo->ColumnOfPos(pos); }
  std::int32_t SelStartLine() const { return Memo->SelStartLine(); }
  std::int32_t SelStartColumn() const { return Memo->SelStartColumn(); }
  std::int32_t SelEndLine() const { return Memo->SelEndLine(); }
  std::int32_t SelEndColumn() const { return Memo->SelEndColumn(); }
  std::int32_t CaretLine() const { return Memo->CaretLine(); }
  std::int32_t CaretLineStart() const { return Memo->CaretLineStart(); }
  std::int32_t CaretLineEnd() const { return Memo->CaretLineEnd(); }
  std::int32_t NextLineStart() const { return Memo->NextLineStart(); }
  void SelectCaretLine() { Memo->SelectCaretLine(); }

  // Modes and font.
  void SetWordWrap(bool on);
  void SetReadOnly(bool on);
  void UpdateReadOnlyColor(bool gray);
  void ApplyCurFont();

  // Events and commands.
  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& can_close);
  void AskToClose(bool& can_close);  // the question of the close query
  void FormClose(platform::CloseAction& action);
  void MnuPopupClick();
  void OptWordWrapClick();
  void OptReadOnlyClick();
  void OptFontClick();
  void DlgCurFontApply();
  void WinCloseClick();

  // Reading and saving.
  bool LoadFile(const std::string& name);
  // An empty text under the name of a file that does not exist yet; its first save enters the
  // name into the file history, as Save As would.
  void StartNewFile(const std::string& name);
  // The caret to the start of line n (from 1) as the file counts lines, clamped to the last.
  void MoveCaretToFileLine(std::int32_t n);
  // Another program's change to the file is looked for once the window has become active.
  void NoteDiskCheckDue() { disk_check_due_ = true; }
  bool DiskCheckDue() const { return disk_check_due_; }
  // Asks, once per change, whether to read the file again, or says that it is gone; does
  // nothing while a modal loop runs (the check stays due).
  void CheckDiskFile();
  // Reads the file again in place of the text, keeping the caret's line; false when the
  // reading failed (reported, the text kept).
  bool Reload();
  // name is the name as LoadFile was given it.
  void ReportLoadError(const std::string& message, const std::string& name);
  bool Save();
  // Writes the text with its backup (made inside the save, see platform::SaveFile).
  bool SaveToDisk();
  bool SaveAs();
  bool FileSaveClick() { return Save(); }
  // The file as it was on disk when the text was last read or saved, if that is known for the
  // file's present name; a recovered text takes the state its recovery file kept, so that Save
  // still sees another program's change.
  std::optional<platform::FileInfo> DiskState() const;
  void RememberDiskState(const platform::FileInfo& state);
  bool FileSaveAsClick() { return SaveAs(); }

  // Editing commands reached through the Edit menu, its keys and the pop-up menu.
  void EditUndoClick();
  void EditCutClick();
  void EditCopyClick();
  void EditPasteClick();
  void EditDeleteClick();
  void EditSelectAllClick();
  void EditChangeCaseClick();
  void MemoKeyPress(char32_t key);
  // A paste left out characters the text's character set lacks: a beep and a word in the status line.
  void PasteDropped(std::size_t dropped);
  void DeleteCurrentLine();
  void InsertEmptyLine();
  // Go to Line: asks for a number and puts the caret at the start of that line.
  void FindLineClick();

  // Block transfer to and from files.
  void EditCutToClick();
  void EditCopyToClick();
  void EditPasteFromClick();
  bool WriteSelection(const std::string& name);
  bool InsertFile(const std::string& name);

  // Search and replace with the shared search state, carried out by the frame's search commands;
  // true when an occurrence was found and selected.
  bool FindNext();
  bool SearchForward();
  bool SearchBackward();
  void ReplaceOccurrences();
  void FindClick();
  void FindReplaceClick();
  void FindAgainClick();

  // Printing and page setup.
  void FilePrintClick();
  void FilePrintBtnClick();
  void FilePageSetupClick();
  void PrintText();
  std::string PrintLineText(std::int32_t i) const;

  TEditFrame& frame() const { return frame_; }

 private:
  // Prepares and runs the save dialog; when confirmed, keeps its filter index and clears the message.
  bool RunSaveDialog(const char* title);
  void BlockToFile(bool cut);
  // What the file on disk was when it was last read or saved, to see another program's change.
  void RememberDiskState();
  // FullFileName into Memo, the caret at the start, not modified; the failure's message or "".
  std::string ReadIntoMemo();
  bool ChangedOnDisk() const;
  void SetWholeTextRange();

  TEditFrame& frame_;
  std::string history_on_save_;  // a new file's name, for the history once it is written
  std::string disk_state_name_;
  platform::FileInfo disk_state_;
  bool disk_check_due_ = false;
  bool disk_read_only_ = false;  // the file was read-only on disk when it was read
  // The disk state last asked or told about, so that one change is asked about once.
  bool asked_valid_ = false;
  platform::FileInfo asked_state_;
};

// The backup name of a file: its extension (from the last "." of its last part) replaced by ".bak",
// or with whole_name the whole name followed by ".bak", which no other file's backup shares; in the
// 16-bit build always the short form of its name with ".BAK", so "notes.text" keeps "NOTES.BAK".
std::string BackupFileName(const std::string& full_name, bool whole_name = false);

}  // namespace penna
