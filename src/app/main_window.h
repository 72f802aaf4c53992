// The frame window: its fields, controls and handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/menu.h"
#include "search/hist_list.h"
#include "search/search_options.h"

namespace penna {

class TFileWindow;

// How the close query of a modified, writable edit window behaves.
enum : std::uint8_t {
  CloseSingle = 0,
  CloseAskEach = 1,
  CloseSaveAll = 2,
  CloseCancelled = 3,
};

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

// The multiple-document frame: menus, tool bar, status bar, and the program-wide options.
class TMainWindow : public platform::Form {
 public:
  TMainWindow();
  ~TMainWindow() override;

  // Controls.
  platform::Panel* PnlToolBar = nullptr;
  platform::Panel* PnlStatusBar = nullptr;
  platform::SpeedButton *BtnFileExit, *BtnFileNew, *BtnFileOpen, *BtnFileSave, *BtnFileSaveAll, *BtnFilePrint,
      *BtnEditCut, *BtnEditCopy, *BtnEditPaste, *BtnEditChangeCase, *BtnFind, *BtnFindReplace, *BtnFindAgain,
      *BtnOptFont, *BtnOptWordWrap, *BtnOptReadOnly, *BtnOptROAll;
  platform::Panel *PnlStatusCurPos, *PnlStatusMessage, *PnlStatusWordWrap, *PnlChildCount, *PnlStatusBackup,
      *PnlStatusReadOnly, *PnlStatusModified, *PnlStatusInsert;
  platform::MainMenu* MnuMainWindow = nullptr;
  platform::MenuItem *MnuFile, *MnuFileNew, *MnuFileOpen, *MnuFileView, *MnuFileSave, *MnuFileSaveAs,
      *MnuFileSaveAll, *MnuFileSep1, *MnuFilePageSetup, *MnuFilePrintSetup, *MnuFilePrint, *MnuFileSep2,
      *MnuFileExit;
  platform::MenuItem *MnuEdit, *MnuEditUndo, *MnuEditSep1, *MnuEditCut, *MnuEditCopy, *MnuEditPaste, *MnuEditDelete,
      *MnuEditSep2, *MnuEditCutTo, *MnuEditCopyTo, *MnuEditPasteFrom, *MnuEditSep3, *MnuEditChangeCase,
      *MnuEditSelectAll;
  platform::MenuItem *MnuSearch, *MnuFind, *MnuFindReplace, *MnuFindAgain, *MnuFindSep1, *MnuFindLine,
      *MnuFindBrLft, *MnuFindBrRgt;
  platform::MenuItem *MnuOptions, *MnuOptPreferences, *MnuOptClearFileHist, *MnuOptDflFont, *MnuOptWordWrapAll,
      *MnuOptReadOnlyAll, *MnuOptSep1, *MnuOptCurFont, *MnuOptWordWrap, *MnuOptReadonly;
  platform::MenuItem *MnuWindow, *MnuWinTileDown, *MnuWinTileAcross, *MnuWinCascade, *MnuWinMinimizeAll,
      *MnuWinArrangeIcons, *MnuWinSep1, *MnuWinNext, *MnuWinPrevious, *MnuWinSep2, *MnuWinClose, *MnuWinCloseAll;
  platform::MenuItem *MnuHelp, *MnuHelpIndex, *MnuHelpGeneral, *MnuHelpUsage, *MnuHelpSearch, *MnuHelpPrint,
      *MnuHelpSep1, *MnuHelpKeys, *MnuKeyCtrlQ, *MnuKeyFindAgain, *MnuKeyDeleteLine, *MnuKeyInsertLine,
      *MnuKeyInsert, *MnuHelpAbout;
  platform::OpenDialog* DlgFileOpen = nullptr;
  platform::PrinterSetupDialog* DlgPrintSetup = nullptr;
  platform::FontDialog* DlgDflFont = nullptr;

  // Program-wide options and state.
  bool Backup = true;
  bool Path = true;
  bool InsertMode = true;
  bool GrayReadOnly = true;
  bool InitialWin = false;
  bool ROifModified = false;
  bool WordWrapAll = false;
  bool ReadOnlyAll = false;
  bool SaveFileHist = true;
  bool SaveFindHist = false;
  bool SavePosition = false;
  std::int32_t FilterIndex = 1;
  std::unique_ptr<T_HistList> FileHistory;
  T_CommandState CommandState;
  std::string IniBaseName;
  std::uint8_t CloseAllState = CloseSingle;
  const platform::Font& DefaultFont() const { return DlgDflFont->font; }

  // Operations other parts of the program call.
  bool OpenFileWindow(const std::string& name, bool read_only);
  void ShowStatusMessage(const std::string& text);
  void UpdateStatus(bool menu_refresh);
  std::string GetSelectionText();
  void AddFileHistory(const std::string& name);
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
  void WriteRecoveryFiles();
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
  void FileSaveAsClick();
  void FileSaveAllClick();
  void FilePageSetupClick();
  void FilePrintSetupClick();
  void FilePrintClick();
  void FilePrintBtnClick();
  void EditUndoClick();
  void EditCutClick();
  void EditCopyClick();
  void EditPasteClick();
  void EditDeleteClick();
  void EditCutToClick();
  void EditCopyToClick();
  void EditPasteFromClick();
  void EditChangeCaseClick();
  void EditSelectAllClick();
  void FindClick();
  void FindReplaceClick();
  void FindAgainClick();
  void FindLineClick();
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
  void WinCloseClick();
  void WinCloseAllClick();
  void HelpInfoClick(platform::MenuItem* sender);
  void HelpAboutClick();
  void KeyDeleteLineClick();
  void KeyInsertLineClick();
  void KeyInsertClick();
  void MnuKeyCtrlQClick() {}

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
  void OptCurFontClick();
  void BtnOptFontClick();
  void ApplyDefaultFont();
  void OptPreferencesClick();
  void SetWordWrapAll(bool on);
  void SetReadOnlyAll(bool on);
  void SetGrayReadOnlyAll(bool on);
  // A new filename filter list for the open dialog and every edit window's save dialog.
  void SetFileFilter(const std::string& filter);

 private:
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  // Runs fn on the active edit window, if there is one.
  template <class Fn>
  void WithActive(Fn fn) {
    if (TFileWindow* w = ActiveFileWindow()) fn(*w);
  }
};

// The objects that exist once for the whole run.
extern TMainWindow* MainWindow;
extern std::unique_ptr<T_SearchOptions> SearchOptions;

// The frame's text of the long hint of a menu item (the part after "|", or all of it).
std::string ItemHint(const platform::MenuItem* item);

}  // namespace penna
