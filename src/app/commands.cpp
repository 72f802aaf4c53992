// The frame's command handlers: file opening, forwarding to the active window, windows, help, options.
#include "app/main_window.h"
#include "app/about_box.h"
#include "app/preferences_dialog.h"
#include "editor/file_window.h"
#include "search/bracket_match.h"

namespace penna {

using platform::App;

// Carries out the frame's commands at three levels: on the active edit window, on the open windows
// in turn, or on the frame's own switches. The two handlers that take the sending menu item use it
// to tell variants of one command apart, and a null sender gets the plain variant. The simple
// option handlers flip the present value instead of setting one, so a caller that wants a certain
// value must first know that the present one differs. The setters for all windows store the
// frame's switch and then pass it on to the windows open at that moment.
void TMainWindow::FileNewClick() { OpenFileWindow("", ReadOnlyAll); }

// View and Open share one dialog and are told apart by the sender; a tool-bar button passes
// nullptr and so gets Open. For View the read-only box is hidden and the file opens read-only
// regardless; for Open the box starts from ReadOnlyAll and the user's choice counts.
void TMainWindow::FileOpenClick(platform::MenuItem* sender) {
  const bool view = sender == MnuFileView;
  BusyScope busy(*this, ItemHint(view ? MnuFileView : MnuFileOpen), BusyScope::Cursor::Keep);
  DlgFileOpen->title = view ? "View" : "Open";
  DlgFileOpen->file_name.clear();
  DlgFileOpen->history_list = FileHistory->Items;
  DlgFileOpen->filter_index = FilterIndex;
  DlgFileOpen->show_help = true;
  DlgFileOpen->show_read_only = !view;
  DlgFileOpen->read_only = !view && ReadOnlyAll;
  if (DlgFileOpen->Execute()) {
    // The filter is kept only when the dialog is accepted, so a cancelled one leaves the next
    // starting on the old filter.
    FilterIndex = DlgFileOpen->filter_index;
    OpenFileWindow(DlgFileOpen->file_name, view || DlgFileOpen->read_only);
  }
}

// Makes one frame method for each pair in the list, which hands the command to the window method
// paired with it. The frame class must declare the method for a new pair to compile.
#define PENNA_DEFINE_FORWARDER(frame_handler, window_handler) \
  void TMainWindow::frame_handler() {                          \
    WithActive([](TFileWindow& w) { w.window_handler(); });    \
  }
PENNA_FORWARDED_COMMANDS(PENNA_DEFINE_FORWARDER)
#undef PENNA_DEFINE_FORWARDER

void TMainWindow::FileSaveClick() {
  WithActive([this](TFileWindow& w) {
    // The warning has to come before the save, since that save may already replace the other
    // file's backup.
    TellSharedBackup(w);
    w.FileSaveClick();
  });
}

void TMainWindow::TellSharedBackup(const TFileWindow& saving) {
  if (kSixteenBit || !Backup || BackupWholeName || saving.FileName.empty()) return;
  const std::string own = saving.FullFileName();
  const std::string backup = BackupFileName(own);
  // The set is keyed by the backup name, so files sharing one name cause a single message,
  // whichever of them is saved next.
  if (backup == own || told_backups_.contains(backup)) return;
  for (int i = 0; i < MdiChildCount(); ++i) {
    const TFileWindow* other = FileWindow(i);
    if (other == &saving || other->FileName.empty()) continue;
    const std::string theirs = other->FullFileName();
    // Two windows on the same file share a backup by right; only a different file with an equal
    // backup name counts.
    if (theirs == own || BackupFileName(theirs) != backup) continue;
    told_backups_.insert(backup);
    platform::App().MessageBox(
        platform::MessageKind::Information,
        "The backups of \"" + theirs + "\" and \"" + own + "\" have the same name, \"" + backup +
            "\": each save replaces the other's.\rTurn on \"Backup keeps the whole name\" in Preferences to keep both.",
        platform::kButtonOk);
    return;
  }
}

void TMainWindow::FileSaveAllClick() {
  // Window order can change while saving (a dialog); take it first.
  std::vector<TFileWindow*> windows;
  for (int i = 0; i < MdiChildCount(); ++i) windows.push_back(FileWindow(i));
  // The first Save that returns false ends the round, and the windows after it are not saved.
  for (TFileWindow* w : windows)
    if (!w->Save()) break;
}

void TMainWindow::FilePrintSetupClick() {
  BusyScope busy(*this, ItemHint(MnuFilePrintSetup), BusyScope::Cursor::Keep);
  DlgPrintSetup->Execute();
}

void TMainWindow::FindBrLftClick() { MatchBracket(false); }
void TMainWindow::FindBrRgtClick() { MatchBracket(true); }

void TMainWindow::KeyInsertClick() { InsertMode = !InsertMode; }

void TMainWindow::WinTileDownClick() { Arrange(platform::MdiArrangement::TileDown); }
void TMainWindow::WinTileAcrossClick() { Arrange(platform::MdiArrangement::TileAcross); }
void TMainWindow::WinCascadeClick() { Arrange(platform::MdiArrangement::Cascade); }
void TMainWindow::WinArrangeIconsClick() { Arrange(platform::MdiArrangement::ArrangeIcons); }

void TMainWindow::MnuWinMinimizeAllClick() {
  for (int i = MdiChildCount() - 1; i >= 0; --i) MdiChildren(i)->window_state = platform::WindowState::Minimized;
}

void TMainWindow::WinNextClick() { Next(); }
void TMainWindow::WinPreviousClick() { Previous(); }

void TMainWindow::HelpInfoClick(platform::MenuItem* sender) {
  BusyScope busy(*this, "");
  // A sender that matches none of the four items, nullptr included, falls through to the help
  // contents.
  if (sender == MnuHelpGeneral) program_.help.Context(10);
  else if (sender == MnuHelpUsage) program_.help.Context(20);
  else if (sender == MnuHelpSearch) program_.help.Context(30);
  else if (sender == MnuHelpPrint) program_.help.Context(40);
  else program_.help.Contents();
}

void TMainWindow::HelpAboutClick() {
  if (program_.AboutBox) program_.AboutBox->ShowModal();
}

// Options: one window or all of them.

void TMainWindow::OptWordWrapClick() {
  // An active window gets the command for itself alone; only without one does the frame-wide
  // switch flip.
  if (TFileWindow* w = ActiveFileWindow()) w->OptWordWrapClick();
  else SetWordWrapAll(!WordWrapAll);
}

void TMainWindow::OptReadOnlyClick() {
  if (TFileWindow* w = ActiveFileWindow()) w->OptReadOnlyClick();
  else SetReadOnlyAll(!ReadOnlyAll);
}

void TMainWindow::OptWordWrapAllClick() { SetWordWrapAll(!WordWrapAll); }
void TMainWindow::OptReadOnlyAllClick() { SetReadOnlyAll(!ReadOnlyAll); }
void TMainWindow::OptBackupClick() { Backup = !Backup; }
void TMainWindow::OptToolBarClick() { PnlToolBar->visible = !PnlToolBar->visible; }
void TMainWindow::OptStatusBarClick() { PnlStatusBar->visible = !PnlStatusBar->visible; }
void TMainWindow::OptHintsClick() { show_hint = !show_hint; }

void TMainWindow::OptPathClick() {
  Path = !Path;
  // Flipping the field alone would leave the captions already shown unchanged, so each open window
  // updates its own.
  for (int i = 0; i < MdiChildCount(); ++i) FileWindow(i)->UpdateCaption();
}

void TMainWindow::OptROModClick() { ROifModified = !ROifModified; }

void TMainWindow::OptDflFontClick() {
  BusyScope busy(*this, ItemHint(MnuOptDflFont), BusyScope::Cursor::Keep);
  DlgDflFont->Execute();
}

void TMainWindow::ApplyDefaultFont() {
  // Only the active window takes the font; the others keep theirs.
  if (TFileWindow* w = ActiveFileWindow()) w->Memo->SetFont(DlgDflFont->font);
}

void TMainWindow::BtnOptFontClick() {
  if (MdiChildCount() > 0) OptCurFontClick();
  else OptDflFontClick();
}

// Loads the dialog's options from the live settings, shows it, and applies the result only on Ok.
// Any other result leaves the frame's settings alone, and the next call overwrites whatever the
// dialog still holds.
void TMainWindow::OptPreferencesClick() {
  TPreferencesDialog* dialog = program_.PreferencesDialog;
  if (!dialog) return;
  T_Options& options = dialog->Options;
  options.Backup = Backup;
  options.ToolBar = PnlToolBar->visible;
  options.StatusBar = PnlStatusBar->visible;
  options.Hints = show_hint;
  options.GrayReadOnly = GrayReadOnly;
  options.InitialWin = InitialWin;
  options.Path = Path;
  options.ROifModified = ROifModified;
  options.SaveFileHist = SaveFileHist;
  options.SaveFindHist = SaveFindHist;
  options.SavePosition = SavePosition;
  options.BackupWholeName = BackupWholeName;
  options.FileFilter = DlgFileOpen->filter;
  // A real copy, while options refers to the dialog's own record, which holds the user's choices
  // after ShowModal.
  const T_Options before = options;

  platform::ModalResult result = platform::ModalResult::None;
  {
    // The inner block ends the busy scope before any setting is applied.
    BusyScope busy(*this, ItemHint(MnuOptPreferences), BusyScope::Cursor::Keep);
    result = dialog->ShowModal();
  }
  if (result != platform::ModalResult::Ok) return;

  // These handlers flip, so each runs only if its option changed: with Backup true before and
  // false after, one call turns it off, while an unconditional call would also flip an untouched
  // option.
  if (options.Backup != before.Backup) OptBackupClick();
  if (options.ToolBar != before.ToolBar) OptToolBarClick();
  if (options.StatusBar != before.StatusBar) OptStatusBarClick();
  if (options.Hints != before.Hints) OptHintsClick();
  if (options.Path != before.Path) OptPathClick();
  if (options.ROifModified != before.ROifModified) OptROModClick();
  if (options.GrayReadOnly != before.GrayReadOnly) SetGrayReadOnlyAll(options.GrayReadOnly);
  if (options.FileFilter != before.FileFilter) SetFileFilter(options.FileFilter);
  // These settings need nothing updated on screen, so they are assigned directly, changed or not.
  InitialWin = options.InitialWin;
  SaveFileHist = options.SaveFileHist;
  SaveFindHist = options.SaveFindHist;
  SavePosition = options.SavePosition;
  BackupWholeName = !kSixteenBit && options.BackupWholeName;
}

void TMainWindow::SetFileFilter(const std::string& filter) {
  // Paste from uses the open dialog; Save As, Cut to and Copy to each window's save dialog.
  DlgFileOpen->filter = filter;
  for (int i = 0; i < MdiChildCount(); ++i) FileWindow(i)->DlgFileSave->filter = filter;
}

void TMainWindow::SetWordWrapAll(bool on) {
  // Each open window takes the new value even if it had been set differently on its own.
  WordWrapAll = on;
  for (int i = 0; i < MdiChildCount(); ++i) FileWindow(i)->SetWordWrap(on);
}

void TMainWindow::SetReadOnlyAll(bool on) {
  ReadOnlyAll = on;
  for (int i = 0; i < MdiChildCount(); ++i) FileWindow(i)->SetReadOnly(on);
}

void TMainWindow::SetGrayReadOnlyAll(bool on) {
  GrayReadOnly = on;
  for (int i = 0; i < MdiChildCount(); ++i) FileWindow(i)->UpdateReadOnlyColor(on);
}

void TMainWindow::MatchBracket(bool forward) {
  if (TFileWindow* window = ActiveFileWindow()) TBracketMatch(*window->Memo).Jump(forward);
}

}  // namespace penna
