// What an edit window needs of the frame that holds it: its status line, the options and the
// file history the windows share, and the commands whose hints their dialogs show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/busy_scope.h"
#include "ui/common_dialogs.h"
#include "ui/font.h"
#include "ui/hist_list.h"
#include "ui/menu.h"

namespace penna {

namespace platform {
class Memo;
}

class TFileWindow;

// The search commands of an edit window, carried out on its text with the search state the
// windows share; the frame hands them over, search/ implements them.
class TWindowSearch {
 public:
  // True when an occurrence was found and selected.
  virtual bool FindNext(platform::Memo& memo) = 0;
  virtual bool SearchForward(platform::Memo& memo) = 0;
  virtual bool SearchBackward(platform::Memo& memo) = 0;
  virtual void ReplaceOccurrences(platform::Memo& memo) = 0;
  // The commands: Find, Replace, Search Again and Go to Line.
  virtual void FindClick(platform::Memo& memo) = 0;
  virtual void FindReplaceClick(platform::Memo& memo) = 0;
  virtual void FindAgainClick(platform::Memo& memo) = 0;
  virtual void FindLineClick(platform::Memo& memo) = 0;

 protected:
  ~TWindowSearch() = default;
};

// How the close query of a modified, writable edit window behaves.
enum : std::uint8_t {
  CloseSingle = 0,
  CloseAskEach = 1,
  CloseSaveAll = 2,
  CloseCancelled = 3,
};

// The frame as its edit windows see it; the main window is one.
class TEditFrame : public platform::StatusLine {
 public:
  // Options every edit window follows.
  bool Backup = true;
  bool BackupWholeName = false;  // notes.txt.bak rather than notes.bak
  bool Path = true;
  bool InsertMode = true;
  bool GrayReadOnly = true;
  bool ROifModified = false;
  bool WordWrapAll = false;
  std::int32_t FilterIndex = 1;
  std::unique_ptr<T_HistList> FileHistory;
  std::uint8_t CloseAllState = CloseSingle;
  platform::OpenDialog* DlgFileOpen = nullptr;
  // The commands whose hints stand in the status line while their dialogs are open.
  platform::MenuItem *MnuFileSaveAs = nullptr, *MnuFilePrint = nullptr, *MnuEditCutTo = nullptr,
                     *MnuEditCopyTo = nullptr, *MnuEditPasteFrom = nullptr, *MnuOptCurFont = nullptr,
                     *MnuFind = nullptr, *MnuFindReplace = nullptr, *MnuFindLine = nullptr;

  virtual const platform::Font& DefaultFont() const = 0;
  virtual void UpdateStatus(bool menu_refresh) = 0;
  virtual void AddFileHistory(const std::string& name) = 0;
  // The selected text of the active edit window, as the search dialogs take it.
  virtual std::string GetSelectionText() = 0;
  // A folder, made ready, where a file's old text waits while the file is written in place;
  // throws FileError.
  virtual std::string SafetyCopyFolder() = 0;
  // Fills the window's pop-up menu with the frame's commands that it offers.
  virtual void BuildPopupMenu(TFileWindow& window) = 0;
  // The search commands the windows run on their texts.
  virtual TWindowSearch& Search() = 0;

 protected:
  ~TEditFrame() = default;
};

// The frame's busy scope and hints are the layer's; these names read as the program's own.
using platform::BusyScope;
using platform::ItemHint;

}  // namespace penna
