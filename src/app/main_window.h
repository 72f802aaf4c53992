// The frame window: its fields, controls and handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/common_dialogs.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "editor/edit_frame.h"
#include "app/program.h"
#include "search/search_commands.h"

namespace penna {

class TFileWindow;
enum class CommandRule : std::uint8_t;

// A snapshot of the active edit window, taken by every UpdateStatus.
struct T_CommandState {
  bool HasWindow = false;
  bool HasText = false;
  bool HasSelection = false;
  bool ActiveWordWrap = false;
  bool ActiveModified = false;
  bool ActiveReadOnly = false;
  bool CanUndo = false;
  std::int32_t StartRow = 0;
  std::int32_t StartCol = 0;
  std::int32_t EndRow = 0;
  std::int32_t EndCol = 0;
  bool CanSearchAgain = false;
  bool ClipboardHasText = false;
  bool operator==(const T_CommandState&) const = default;
};

// The frame's handlers that run the handler of the active edit window, and nothing without one:
// (frame handler, edit window handler).
#define PENNA_FORWARDED_COMMANDS(X)           \
  X(FileSaveAsClick, FileSaveAsClick)         \
  X(FilePageSetupClick, FilePageSetupClick)   \
  X(FilePrintClick, FilePrintClick)           \
  X(FilePrintBtnClick, FilePrintBtnClick)     \
  X(EditUndoClick, EditUndoClick)             \
  X(EditCutClick, EditCutClick)               \
  X(EditCopyClick, EditCopyClick)             \
  X(EditPasteClick, EditPasteClick)           \
  X(EditDeleteClick, EditDeleteClick)         \
  X(EditCutToClick, EditCutToClick)           \
  X(EditCopyToClick, EditCopyToClick)         \
  X(EditPasteFromClick, EditPasteFromClick)   \
  X(EditChangeCaseClick, EditChangeCaseClick) \
  X(EditSelectAllClick, EditSelectAllClick)   \
  X(FindClick, FindClick)                     \
  X(FindReplaceClick, FindReplaceClick)       \
  X(FindAgainClick, FindAgainClick)           \
  X(FindLineClick, FindLineClick)             \
  X(KeyDeleteLineClick, DeleteCurrentLine)    \
  X(KeyInsertLineClick, InsertEmptyLine)      \
  X(WinCloseClick, WinCloseClick)             \
  X(OptCurFontClick, OptFontClick)

// The multiple-document frame: menus, tool bar, status bar, and the program-wide options.
class TMainWindow : public platform::Form, public TEditFrame {
 public:
  // Becomes the program's MainWindow until it goes.
  explicit TMainWindow(TProgram& program);
  ~TMainWindow() override;

  // The objects of the run: the dialogs, the search state, the help file.
  TProgram& program() const { return program_; }

  // Controls.
  platform::Panel* PnlToolBar = nullptr;
  platform::Panel* PnlStatusBar = nullptr;
  platform::SpeedButton *BtnFileExit, *BtnFileNew, *BtnFileOpen, *BtnFileSave, *BtnFileSaveAll, *BtnFilePrint,
      *BtnEditCut, *BtnEditCopy, *BtnEditPaste, *BtnEditChangeCase, *BtnFind, *BtnFindReplace, *BtnFindAgain,
      *BtnOptFont, *BtnOptWordWrap, *BtnOptReadOnly, *BtnOptROAll;
  platform::Panel *PnlStatusCurPos, *PnlStatusMessage, *PnlStatusWordWrap, *PnlChildCount, *PnlStatusBackup,
      *PnlStatusReadOnly, *PnlStatusModified, *PnlStatusInsert;
  platform::MainMenu* MnuMainWindow = nullptr;
  platform::MenuItem *MnuFile, *MnuFileNew, *MnuFileOpen, *MnuFileView, *MnuFileSave,
      *MnuFileSaveAll, *MnuFileSep1, *MnuFilePageSetup, *MnuFilePrintSetup, *MnuFileSep2,
      *MnuFileExit;
  platform::MenuItem *MnuEdit, *MnuEditUndo, *MnuEditSep1, *MnuEditCut, *MnuEditCopy, *MnuEditPaste, *MnuEditDelete,
      *MnuEditSep2, *MnuEditSep3, *MnuEditChangeCase,
      *MnuEditSelectAll;
  platform::MenuItem *MnuSearch, *MnuFindAgain, *MnuFindSep1, *MnuFindBrLft, *MnuFindBrRgt;
  platform::MenuItem *MnuOptions, *MnuOptPreferences, *MnuOptClearFileHist, *MnuOptDflFont, *MnuOptWordWrapAll,
      *MnuOptReadOnlyAll, *MnuOptSep1, *MnuOptWordWrap, *MnuOptReadonly;
  platform::MenuItem *MnuWindow, *MnuWinTileDown, *MnuWinTileAcross, *MnuWinCascade, *MnuWinMinimizeAll,
      *MnuWinArrangeIcons, *MnuWinSep1, *MnuWinNext, *MnuWinPrevious, *MnuWinSep2, *MnuWinClose, *MnuWinCloseAll;
  platform::MenuItem *MnuHelp, *MnuHelpIndex, *MnuHelpGeneral, *MnuHelpUsage, *MnuHelpSearch, *MnuHelpPrint,
      *MnuHelpSep1, *MnuHelpKeys, *MnuKeyCtrlQ, *MnuKeyFindAgain, *MnuKeyDeleteLine, *MnuKeyInsertLine,
      *MnuKeyInsert, *MnuHelpAbout;
  platform::PrinterSetupDialog* DlgPrintSetup = nullptr;
  platform::FontDialog* DlgDflFont = nullptr;

  // Program-wide options and state (those the edit windows follow are the edit frame's).
  bool InitialWin = false;
  bool ReadOnlyAll = false;
  bool SaveFileHist = true;
  bool SaveFindHist = false;
  bool SavePosition = false;
  T_CommandState CommandState;
  std::string IniBaseName;
  const platform::Font& DefaultFont() const override { return DlgDflFont->font; }

  // Operations other parts of the program call.
  bool OpenFileWindow(const std::string& name, bool read_only);
  // An edit window with an empty text under the name of a file yet to be made.
  bool OpenNewFileWindow(const std::string& name);
  void ShowStatusMessage(const std::string& text) override;
  void UpdateStatus(bool menu_refresh) override;
  std::string GetSelectionText() override;
  void AddFileHistory(const std::string& name) override;
  std::string SafetyCopyFolder() override;  // the recovery folder
  void BuildPopupMenu(TFileWindow& window) override;
  TWindowSearch& Search() override { return *search_; }
  void FileExitClick();
  TFileWindow* ActiveFileWindow() const;
  TFileWindow* FileWindow(int index) const;

  // Life.
  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& can_close);
  void FormDestroy();
  void ProcessCommandLine();
  void MaximizeIfSingle();
  void CascadeIfMany();
  void OpenDroppedFiles(const std::vector<std::string>& files);
  bool AppMessage(platform::AppMessage& message);
  void AppHint();
  void AppIdle();
  std::string FormatPosition() const;

  // Unsaved texts at the end of a session, and at the next start.
  // false when a text could not be put aside anywhere (said on the standard error).
  bool WriteRecoveryFiles();
  // What the fatal-error handlers need of each modified text, made before they run.
  void PrepareFatalSave();
  void OfferRecovery();

  // Settings.
  void LoadSettings();
  bool SaveSettings();
  std::string SettingsFileName() const;

  // File history.
  void InsertFileMenuItem(const std::string& name, int previous);
  void TrimFileMenu();
  void FileHistoryClick(platform::MenuItem& sender);
  void OptClearFileHistClick();

  // Commands.
  void MnuHeaderClick();
  void FileNewClick();
  void FileOpenClick(platform::MenuItem* sender);
  void FileSaveClick();
  // Before F2 or Save: says once that this file's backup and another open file's share a name.
  void TellSharedBackup(const TFileWindow& saving);
  void FileSaveAllClick();
  void FilePrintSetupClick();
  void FindBrLftClick();
  void FindBrRgtClick();
  // Moves the active window's caret across the bracketed block at it.
  void MatchBracket(bool forward);
  void WinTileDownClick();
  void WinTileAcrossClick();
  void WinCascadeClick();
  void MnuWinMinimizeAllClick();
  void WinArrangeIconsClick();
  void WinNextClick();
  void WinPreviousClick();
  void WinCloseAllClick();
  void HelpInfoClick(platform::MenuItem* sender);
  void HelpAboutClick();
  void KeyInsertClick();
  void MnuKeyCtrlQClick() {}
#define PENNA_DECLARE_FORWARDER(frame_handler, window_handler) void frame_handler();
  PENNA_FORWARDED_COMMANDS(PENNA_DECLARE_FORWARDER)
#undef PENNA_DECLARE_FORWARDER

  // Options.
  void OptWordWrapClick();
  void OptReadOnlyClick();
  void OptWordWrapAllClick();
  void OptReadOnlyAllClick();
  void OptBackupClick();
  void OptToolBarClick();
  void OptStatusBarClick();
  void OptHintsClick();
  void OptPathClick();
  void OptROModClick();
  void OptDflFontClick();
  void BtnOptFontClick();
  void ApplyDefaultFont();
  void OptPreferencesClick();
  void SetWordWrapAll(bool on);
  void SetReadOnlyAll(bool on);
  void SetGrayReadOnlyAll(bool on);
  // A new filename filter list for the open dialog and every edit window's save dialog.
  void SetFileFilter(const std::string& filter);

 private:
  TProgram& program_;
  std::set<std::string> told_backups_;  // backup names already said to be shared
  // The states the refreshes set, each with its rule, gathered from the command table as the
  // menus and the tool bar are made, so that a refresh walks only what it sets.
  struct RuleBinding {
    platform::Property<bool>* property;
    CommandRule rule;
  };
  std::vector<RuleBinding> idle_rules_, menu_rules_, tool_bar_rules_;
  // The same for the active edit window's pop-up menu: the item's field, and checked or enabled.
  struct PopupBinding {
    platform::MenuItem* TFileWindow::*item;
    bool checked;
    CommandRule rule;
  };
  std::vector<PopupBinding> popup_idle_rules_, popup_menu_rules_;
  // The edit windows' search commands, on the search state; made and dropped with it.
  std::unique_ptr<TSearchCommands> search_;
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  // Runs fn on the active edit window, if there is one.
  template <class Fn>
  void WithActive(Fn fn) {
    if (TFileWindow* w = ActiveFileWindow()) fn(*w);
  }
};

}  // namespace penna
