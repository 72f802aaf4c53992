// The edit window: creation, name and caption, modes, the close query and the editing commands.
#include "editor/file_window.h"

#include "ui/application.h"
#include "platform/os/file_system.h"
#include "platform/os/short_names.h"
#include "util/build_variant.h"
#include "util/string_routines.h"
#include "util/text_compare.h"

namespace penna {

using platform::App;

// MnuPopup has to exist before BuildPopupMenu, which fills it by way of the window passed in, and
// before it is hung on the Memo. The dialogs and work areas are made without a parent, while the
// Memo is a child that fills the client area.
TFileWindow::TFileWindow(TEditFrame& frame) : Form("FileWindow", platform::FormStyle::MdiChild), frame_(frame) {
  width = 500;
  height = 417;
  Memo = Make<platform::Memo>(this, "Memo");
  Memo->align = platform::Align::Client;
  DlgFileSave = Make<platform::SaveDialog>(nullptr, "DlgFileSave");
  DlgFileSave->overwrite_prompt = true;
  DlgFileSave->show_read_only = false;
  DlgFileSave->path_must_exist = true;
  DlgFileSave->no_read_only_return = true;
  DlgFilePrint = Make<platform::PrintDialog>(nullptr, "DlgFilePrint");
  DlgFilePrint->allow_selection = true;
  DlgFilePrint->warn_if_no_printer = true;
  DlgFilePrint->show_help = true;
  DlgCurFont = Make<platform::FontDialog>(nullptr, "DlgCurFont");
  DlgCurFont->help_context = 93;
  DlgCurFont->show_apply = true;
  // Apply sets the font while the dialog is still open, through the same ApplyCurFont as OK.
  // Cancelling after an Apply therefore does not bring the old font back.
  DlgCurFont->OnApply = [this] { DlgCurFontApply(); };

  MnuPopup = MakePopupMenu("MnuPopup");
  frame_.BuildPopupMenu(*this);
  MnuPopup->OnPopup = [this] { MnuPopupClick(); };
  Memo->popup_menu = MnuPopup;
  Memo->OnKeyPress = [this](char32_t key) { MemoKeyPress(key); };
  Memo->OnPasteDropped = [this](std::size_t dropped) { PasteDropped(dropped); };

  // Work areas of block transfer: never shown, so they sit on no form.
  TmpClip = Make<platform::Memo>(nullptr, "TmpClip");
  TmpText = Make<platform::Memo>(nullptr, "TmpText");

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };
  OnClose = [this](platform::CloseAction& action) { FormClose(action); };
  // No file is asked about during activation itself: CheckDiskFile looks at disk_check_due_ and
  // leaves it standing while a modal dialog is open, so the question comes once that dialog is
  // gone.
  OnActivate = [this] { NoteDiskCheckDue(); };
}

TFileWindow::~TFileWindow() = default;

// The frame must have set DlgFileOpen by now, since its filter is read here; the pointer starts
// out null in TEditFrame.
void TFileWindow::FormCreate() {
  DlgFilePrint->help_context = 40;
  DlgFileSave->filter = frame_.DlgFileOpen->filter;
  Memo->SetFont(frame_.DefaultFont());
  LeftMargin = DefaultLeftMargin;
  UpdateCaption();
  if constexpr (kSixteenBit) {
    DlgFileSave->name_field_lists_history = true;
    DlgFileSave->max_file_name = kMaxDialogFileName16;
  }
}

void TFileWindow::FormShow() { SetWordWrap(frame_.WordWrapAll); }

// Splits the expanded name at its last slash, which stays with the folder: "/home/notes.txt" gives
// FilePath "/home/" and FileName "notes.txt", so the two can simply be joined again. An empty name
// makes the window untitled, and Save then turns to SaveAs. StartNewFile must set history_on_save_
// after this call, because it is cleared here.
void TFileWindow::SetFileName(const std::string& name) {
  history_on_save_.clear();  // another name is Save As's, which enters it itself
  if (name.empty()) {
    FileName.clear();
    FilePath.clear();
  } else {
    const std::string full = platform::Files().ExpandFileName(name);
    const auto slash = full.find_last_of('/');
    FileName = slash == std::string::npos ? full : full.substr(slash + 1);
    FilePath = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    if constexpr (kSixteenBit) {
      // Fields of fixed size; a folder cut to fit still leads to this file and its backup.
      if (FileName.size() > kMaxFileName16) FileName.resize(kMaxFileName16);
      if (FilePath.size() > kMaxFilePath16) {
        // The full folder is kept before the cut, as AliasFolder needs both the shortened path and
        // the folder it is to lead to.
        const std::string folder = FilePath;
        FilePath.resize(kMaxFilePath16);
        platform::ShortNameFiles().AliasFolder(FilePath, folder);
      }
    }
  }
  UpdateCaption();
}

// CheckDiskFile puts this caption into its messages as the file's name, so the frame's Path option
// decides there too whether the folder is shown.
void TFileWindow::UpdateCaption() {
  if (FileName.empty()) caption = "Untitled";
  else caption = platform::ShownPath(frame_.Path ? FilePath + FileName : FileName);
}

// Wrapping is a matter of view, so the modified flag is put back as it was, whatever the control
// does to it on the way; otherwise closing could ask about text nobody changed. Wrapped lines need
// no horizontal scroll bar.
void TFileWindow::SetWordWrap(bool on) {
  const bool modified = Memo->Modified();
  Memo->SetWordWrap(on);
  Memo->SetScrollBars(on ? platform::MemoScrollBars::Vertical : platform::MemoScrollBars::Both);
  Memo->SetModified(modified);
}

// Refuses only one case: switching on for a writable, modified text while ROifModified is off.
// AskToClose puts no question for a read-only window, so the refusal keeps unsaved changes within
// its reach. Reload passes because ReadIntoMemo has cleared the modified flag by then. The colour
// is set after a refusal as well and follows the mode actually in force.
void TFileWindow::SetReadOnly(bool on) {
  if (!on || Memo->ReadOnly() || !Memo->Modified() || frame_.ROifModified) {
    Memo->SetReadOnly(on);
  } else {
    App().MessageBox(platform::MessageKind::Error,
                     "Cannot enter read-only mode for\r" + DisplayName() +
                         "\rText was modified. See Preferences in Options menu.",
                     platform::kButtonOk);
  }
  UpdateReadOnlyColor(frame_.GrayReadOnly);
}

void TFileWindow::UpdateReadOnlyColor(bool gray) {
  Memo->SetColor(gray && Memo->ReadOnly() ? platform::kSystemMenuColor : platform::kSystemWindowColor);
}

void TFileWindow::ApplyCurFont() { Memo->SetFont(DlgCurFont->font); }

// May be called repeatedly: the name is emptied and the lock released, so a second call finds
// nothing to do. That happens when a close query saves, since SaveToDisk calls it first and
// FormCloseQuery again.
void TFileWindow::DiscardRecovery() {
  if (!RecoveryFile.empty()) platform::Files().Delete(RecoveryFile);
  RecoveryFile.clear();
  // The lock file goes before the hold ends: one who takes it after finds no text behind it.
  if (RecoveryLock) platform::Files().Delete(RecoveryLock->path());
  RecoveryLock.reset();
}

void TFileWindow::FormCloseQuery(bool& can_close) {
  AskToClose(can_close);
  // Saved, or closed without saving on purpose: the put-aside copy is no longer wanted.
  if (can_close) DiscardRecovery();
}

// Unmodified and read-only windows agree to close before CloseAllState is even looked at, so they
// do so after a cancel too. For the others the state decides whether to ask, to save unasked or to
// refuse.
void TFileWindow::AskToClose(bool& can_close) {
  can_close = true;
  if (!Memo->Modified() || Memo->ReadOnly()) return;
  const std::string question = "Save changes to file \"" + DisplayName() + "\"?";
  auto ask = [&](unsigned buttons) {
    return App().MessageBox(platform::MessageKind::Confirmation, question, buttons);
  };
  using platform::ModalResult;
  const unsigned yes_no_cancel = platform::kButtonYes | platform::kButtonNo | platform::kButtonCancel;
  // A reference, so that one window's answer steers the next. Take three modified windows starting
  // at CloseAskEach: "All" in the first saves it and sets CloseSaveAll, the second is saved
  // without a question, and if that save fails CloseCancelled makes the third refuse silently.
  std::uint8_t& state = frame_.CloseAllState;
  switch (state) {
    case CloseSingle:
      switch (ask(yes_no_cancel)) {
        case ModalResult::Yes: can_close = Save(); break;
        case ModalResult::No: can_close = true; break;
        default: can_close = false; break;
      }
      break;
    case CloseAskEach:
      switch (ask(yes_no_cancel | platform::kButtonAll)) {
        case ModalResult::Yes:
          can_close = Save();
          if (!can_close) state = CloseCancelled;
          break;
        case ModalResult::No: can_close = true; break;
        case ModalResult::All:
          can_close = Save();
          // "All" takes hold only if this window's own save succeeds; a cancelled Save As or a
          // read-only disk file ends the round instead.
          state = can_close ? CloseSaveAll : CloseCancelled;
          break;
        default:
          state = CloseCancelled;
          can_close = false;
          break;
      }
      break;
    case CloseSaveAll:
      can_close = Save();
      if (!can_close) state = CloseCancelled;
      break;
    default:
      can_close = false;
      break;
  }
}

void TFileWindow::FormClose(platform::CloseAction& action) { action = platform::CloseAction::Free; }

// The menu refresh works out the pop-up's enabled and checked items just before it appears, and
// returns before touching the status panels.
void TFileWindow::MnuPopupClick() { frame_.UpdateStatus(true); }

void TFileWindow::OptWordWrapClick() { SetWordWrap(!Memo->WordWrap()); }

void TFileWindow::OptReadOnlyClick() { SetReadOnly(!Memo->ReadOnly()); }

void TFileWindow::OptFontClick() {
  DlgCurFont->font = Memo->Font();
  BusyScope busy(frame_, ItemHint(frame_.MnuOptCurFont), BusyScope::Cursor::Keep);
  if (DlgCurFont->Execute()) ApplyCurFont();
}

void TFileWindow::DlgCurFontApply() { ApplyCurFont(); }

void TFileWindow::WinCloseClick() { Close(); }

// Editing commands.

void TFileWindow::EditUndoClick() { Memo->Undo(); }
void TFileWindow::EditCutClick() { Memo->CutToClipboard(); }
void TFileWindow::EditCopyClick() { Memo->CopyToClipboard(); }
void TFileWindow::EditPasteClick() { Memo->PasteFromClipboard(); }
void TFileWindow::EditSelectAllClick() { Memo->SelectAll(); }

void TFileWindow::PasteDropped(std::size_t dropped) {
  App().Beep();
  frame_.ShowStatusMessage(std::to_string(dropped) + (dropped == 1 ? " character" : " characters") +
                           " could not be pasted in Windows-1252, this text's character set");
}

// With nothing selected, the text after the caret is selected first. At a line's end that is the
// whole break: caret 10 and next line start 12 select 2, so CR and LF go together.
void TFileWindow::EditDeleteClick() {
  if (Memo->SelLength() == 0) {
    const std::int32_t caret = Memo->SelStart();
    if (caret == CaretLineEnd()) Memo->SetSelLength(NextLineStart() - caret);
    else Memo->SetSelLength(1);
  }
  Memo->ClearSelection();
}

// ToggleCase changes characters in place, so the text keeps its length and the old start and
// length select the same block again after ReplaceSel.
void TFileWindow::EditChangeCaseClick() {
  if (Memo->SelLength() == 0 || Memo->ReadOnly()) return;
  const std::int32_t start = Memo->SelStart();
  const std::int32_t length = Memo->SelLength();
  std::string text = Memo->SelText();
  for (char& c : text) util::ToggleCase(c);
  Memo->ReplaceSel(text);
  Memo->SetSelStart(start);
  Memo->SetSelLength(length);
}

void TFileWindow::MemoKeyPress(char32_t key) {
  // Overwrite mode: a printable character takes the place of the one after the caret,
  // but never of a line break.
  if (Memo->ReadOnly() || frame_.InsertMode || Memo->SelLength() != 0) return;
  const int byte = platform::UnicodeToCp1252(key);  // characters past Windows-1252 all print
  if (byte >= 0 && !util::IsPrintableChar(static_cast<unsigned char>(byte))) return;
  if (Memo->SelStart() >= CaretLineEnd()) return;
  // Nothing is inserted here: the character is only selected, and the key's own input then
  // replaces it. NextCharStart takes a multi-byte character whole, so a two-byte one at 5 gives
  // length 7 - 5 = 2.
  Memo->SetSelLength(Memo->NextCharStart(Memo->SelStart()) - Memo->SelStart());
}

void TFileWindow::DeleteCurrentLine() {
  if (Memo->ReadOnly() || Memo->LineCount() == 0) return;
  // Selecting the caret's line drops any other selection first.
  SelectCaretLine();
  Memo->ClearSelection();
}

void TFileWindow::InsertEmptyLine() {
  if (Memo->ReadOnly()) return;
  Memo->ReplaceSel("\r\n");
  // The caret stands behind the new CR LF, so two steps back put it on the empty line: from 10 it
  // goes to 12 and returns to 10.
  Memo->SetSelStart(Memo->SelStart() - 2);
}

std::string BackupFileName(const std::string& full_name, bool whole_name) {
  const auto slash = full_name.find_last_of('/');
  if constexpr (kSixteenBit) {
    // Saving hands over the file as it is named on disk; its backup takes the short form.
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string own = full_name.substr(start);
    const std::string short_part = platform::ShortPart(own);
    // Without a dot, find gives npos and substr takes the whole name.
    const std::string backup = short_part.substr(0, short_part.find('.')) + ".BAK";
    // If the backup would bear the file's own name, that name is returned unchanged, so a caller
    // can get back the name it passed in.
    return util::SameTextAZ(backup, own) ? full_name : full_name.substr(0, start) + backup;
  }
  if (whole_name) return full_name + ".bak";
  const auto dot = full_name.find_last_of('.');
  // A dot before the last slash belongs to a folder: in "/a.b/readme" the dot is at 2 and the
  // slash at 4, so the result is "/a.b/readme.bak". "/d/notes.txt" becomes "/d/notes.bak", or
  // "/d/notes.txt.bak" with whole_name.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return full_name + ".bak";
  return full_name.substr(0, dot) + ".bak";
}

// The window adds only its own Memo; the search state lies behind the frame's Search() and is
// shared between windows.
bool TFileWindow::FindNext() { return frame_.Search().FindNext(*Memo); }
bool TFileWindow::SearchForward() { return frame_.Search().SearchForward(*Memo); }
bool TFileWindow::SearchBackward() { return frame_.Search().SearchBackward(*Memo); }
void TFileWindow::ReplaceOccurrences() { frame_.Search().ReplaceOccurrences(*Memo); }
void TFileWindow::FindClick() { frame_.Search().FindClick(*Memo); }
void TFileWindow::FindReplaceClick() { frame_.Search().FindReplaceClick(*Memo); }
void TFileWindow::FindAgainClick() { frame_.Search().FindAgainClick(*Memo); }
void TFileWindow::FindLineClick() { frame_.Search().FindLineClick(*Memo); }

}  // namespace penna
