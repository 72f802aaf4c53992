// The Preferences dialog: the option flags and the editor of the filename filter list.
#pragma once

#include <string>

#include "ui/controls.h"
#include "ui/form.h"

namespace penna {

// The options exchanged between the frame and the Preferences dialog.
struct T_Options {
  bool Backup = true;
  bool ToolBar = true;
  bool StatusBar = true;
  bool Hints = true;
  bool GrayReadOnly = true;
  bool InitialWin = false;
  bool Path = true;
  bool ROifModified = false;
  bool SaveFileHist = true;
  bool SaveFindHist = false;
  bool SavePosition = false;
  bool BackupWholeName = false;
  // Description and wildcard fields in pairs, joined with "|".
  std::string FileFilter;
  bool operator==(const T_Options&) const = default;
};

// The modal dialog that edits the option flags and the filename filters; it applies nothing itself.
class TPreferencesDialog : public platform::Form {
 public:
  TPreferencesDialog();

  T_Options Options;
  bool DescriptionChanged = false;
  bool WildcardsChanged = false;
  bool CancelPressed = false;

  platform::TabbedNotebook* NbkPages = nullptr;
  platform::NotebookPage *PageGeneral = nullptr, *PageFilters = nullptr;
  platform::CheckBox *ChkBackup, *ChkToolBar, *ChkStatusBar, *ChkHints, *ChkGrayRO, *ChkInitialWin, *ChkPath,
      *ChkROMod, *ChkSaveFileHist, *ChkSaveFindHist, *ChkSavePosition, *ChkBackupWholeName;
  platform::Label *LblFilters, *LblDescription, *LblWildCards, *LblMaxChars, *LblCharCount, *TxtCharCount;
  platform::ListBox* TxtFilters = nullptr;
  platform::Edit *TxtDescription = nullptr, *TxtWildcards = nullptr;
  platform::Button *BtnUp, *BtnDown, *BtnNew, *BtnDelete;
  platform::Panel* PnlButtons = nullptr;
  platform::Button *BtnOk, *BtnCancel, *BtnHelp;

  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& can_close);
  void BtnOkClick();
  void BtnCancelClick();
  void TxtFiltersClick();
  void BtnUpClick();
  void BtnDownClick();
  void BtnNewClick();
  void BtnDeleteClick();
  void ShowSelectedFilter();
  void StoreSelectedFilter();
  // The length of the filter list as one "|"-joined text.
  int FilterListLength() const;

 private:
  void ShowFilterCount();
  void MoveSelected(int by);
};

}  // namespace penna
