// The Preferences dialog: its two pages, the loading and storing of the options, and the filter list commands.
#include "app/preferences_dialog.h"

#include <utility>
#include <vector>

#include "ui/application.h"
#include "util/build_variant.h"
#include "util/short_str.h"
#include "util/string_routines.h"

namespace penna {

using platform::Button;
using platform::CheckBox;
using platform::Label;
using platform::ModalResult;

namespace {

// Limit on the joined filter list, bars included, enforced only where kSixteenBit is set. The
// caption of LblMaxChars spells the number out again, so the two have to change together.
constexpr int kMaxFilterChars = 255;
constexpr platform::Color kRed = platform::RgbColor(255, 0, 0);

}  // namespace

// Builds the controls and wires the handlers; no option is read here. The values come in with
// FormShow, so Options has to be filled before the dialog is shown.
TPreferencesDialog::TPreferencesDialog() : Form("PreferencesDialog") {
  caption = "Preferences";
  border_style = platform::BorderStyle::Dialog;
  centered = true;
  width = 408;
  height = 318;

  PnlButtons = Make<platform::Panel>(this, "PnlButtons");
  PnlButtons->align = platform::Align::Bottom;
  PnlButtons->height = 41;
  PnlButtons->bevel_outer = platform::Bevel::None;
  // The parent is a parameter because the bottom panel and the Filters page both take their
  // buttons from here.
  auto button = [this](platform::Control* parent, const char* name, const char* text, int l, int t, int w) {
    return MakeAt<Button>(parent, name, text, l, t, w, 25);
  };
  BtnOk = button(PnlButtons, "BtnOk", "Ok", 150, 8, 77);
  BtnOk->is_default = true;
  BtnOk->modal_result = ModalResult::Ok;
  BtnOk->OnClick = [this] { BtnOkClick(); };
  BtnCancel = button(PnlButtons, "BtnCancel", "Cancel", 234, 8, 77);
  BtnCancel->is_cancel = true;
  BtnCancel->modal_result = ModalResult::Cancel;
  BtnCancel->OnClick = [this] { BtnCancelClick(); };
  BtnHelp = button(PnlButtons, "BtnHelp", "Help", 318, 8, 77);
  // help_context is read at the click, so the value FormCreate sets later is the one used.
  BtnHelp->OnClick = [this] { platform::App().context().help.Context(help_context); };

  NbkPages = Make<platform::TabbedNotebook>(this, "NbkPages");
  NbkPages->align = platform::Align::Client;
  PageGeneral = Make<platform::NotebookPage>(NbkPages, "PageGeneral");
  PageGeneral->caption = "&General";
  PageFilters = Make<platform::NotebookPage>(NbkPages, "PageFilters");
  PageFilters->caption = "&Filters";

  // Two columns of check boxes: what is shown on the left, what is kept on the right.
  auto check = [this](const char* name, const char* text, int column, int row) {
    // Column and row become a grid position: column 1, row 2 lands at 16 + 190 = 206 across and 14
    // + 52 = 66 down.
    return MakeAt<CheckBox>(PageGeneral, name, text, 16 + column * 190, 14 + row * 26, 180, 20);
  };
  ChkBackup = check("ChkBackup", "&Backup", 0, 0);
  ChkToolBar = check("ChkToolBar", "&Tool Bar", 0, 1);
  ChkStatusBar = check("ChkStatusBar", "&Status Bar", 0, 2);
  ChkHints = check("ChkHints", "&Hints", 0, 3);
  ChkGrayRO = check("ChkGrayRO", "&Gray Read Only", 0, 4);
  ChkInitialWin = check("ChkInitialWin", "Initial &Window", 0, 5);
  ChkPath = check("ChkPath", "&Path in Caption", 1, 0);
  ChkROMod = check("ChkROMod", "Allow &Read Only if Modified", 1, 1);
  ChkSaveFileHist = check("ChkSaveFileHist", "Save &File History", 1, 2);
  ChkSaveFindHist = check("ChkSaveFindHist", "Save F&ind/Replace History", 1, 3);
  ChkSavePosition = check("ChkSavePosition", "S&ave Position and Size", 1, 4);
  ChkBackupWholeName = check("ChkBackupWholeName", "Backup keeps the whole &name (notes.txt.bak)", 0, 6);
  // Wider than one column's 180 for the long caption. Row 6 is free on the right, where the boxes
  // end at row 4, so nothing is overlapped.
  ChkBackupWholeName->width = 370;
  // The 16-bit platform's names are 8.3: a backup cannot keep the whole name there.
  ChkBackupWholeName->enabled = !kSixteenBit;

  auto label = [this](const char* name, const char* text, int l, int t, int w) {
    return MakeAt<Label>(PageFilters, name, text, l, t, w, 16);
  };
  LblFilters = label("LblFilters", "&Filename filters", 8, 8, 200);
  TxtFilters = Make<platform::ListBox>(PageFilters, "TxtFilters");
  TxtFilters->SetBounds(8, 26, 226, 192);
  TxtFilters->OnClick = [this] { TxtFiltersClick(); };
  LblFilters->focus_control = TxtFilters;

  LblDescription = label("LblDescription", "&Description", 244, 8, 140);
  TxtDescription = Make<platform::Edit>(PageFilters, "TxtDescription");
  TxtDescription->SetBounds(244, 26, 146, 22);
  TxtDescription->OnEnter = [this] { DescriptionChanged = false; };
  // A change counts as an edit only while the field has the focus. Text that ShowSelectedFilter
  // puts in after a click in the list is therefore not taken for typing, and looking through the
  // filters rewrites none of them.
  TxtDescription->OnChange = [this] { DescriptionChanged = TxtDescription->Focused(); };
  TxtDescription->OnExit = [this] { StoreSelectedFilter(); };
  LblDescription->focus_control = TxtDescription;

  LblWildCards = label("LblWildCards", "&Wildcards", 244, 56, 140);
  TxtWildcards = Make<platform::Edit>(PageFilters, "TxtWildcards");
  TxtWildcards->SetBounds(244, 74, 146, 22);
  TxtWildcards->OnEnter = [this] { WildcardsChanged = false; };
  TxtWildcards->OnChange = [this] { WildcardsChanged = TxtWildcards->Focused(); };
  TxtWildcards->OnExit = [this] { StoreSelectedFilter(); };
  LblWildCards->focus_control = TxtWildcards;

  BtnUp = button(PageFilters, "BtnUp", "&Up", 244, 108, 70);
  BtnUp->OnClick = [this] { BtnUpClick(); };
  BtnDown = button(PageFilters, "BtnDown", "D&own", 320, 108, 70);
  BtnDown->OnClick = [this] { BtnDownClick(); };
  BtnNew = button(PageFilters, "BtnNew", "&New", 244, 140, 70);
  BtnNew->OnClick = [this] { BtnNewClick(); };
  BtnDelete = button(PageFilters, "BtnDelete", "D&elete", 320, 140, 70);
  BtnDelete->OnClick = [this] { BtnDeleteClick(); };

  LblMaxChars = label("LblMaxChars", "Max 255 characters.", 244, 180, 146);
  LblCharCount = label("LblCharCount", "Now:", 244, 200, 36);
  TxtCharCount = label("TxtCharCount", "255", 282, 200, 60);

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };
}

void TPreferencesDialog::FormCreate() {
  help_context = 13;
  // Without the limit ShowFilterCount returns at once, so the count label would stay at its
  // initial text if it were left visible.
  if (!kSixteenBit) {
    LblMaxChars->visible = false;
    LblCharCount->visible = false;
    TxtCharCount->visible = false;
  }
}

void TPreferencesDialog::FormShow() {
  BtnOk->SetFocus();
  ChkBackup->checked = Options.Backup;
  ChkToolBar->checked = Options.ToolBar;
  ChkStatusBar->checked = Options.StatusBar;
  ChkHints->checked = Options.Hints;
  ChkGrayRO->checked = Options.GrayReadOnly;
  ChkInitialWin->checked = Options.InitialWin;
  ChkPath->checked = Options.Path;
  ChkROMod->checked = Options.ROifModified;
  ChkSaveFileHist->checked = Options.SaveFileHist;
  ChkSaveFindHist->checked = Options.SaveFindHist;
  ChkSavePosition->checked = Options.SavePosition;
  ChkBackupWholeName->checked = Options.BackupWholeName;
  std::vector<std::string> items;
  util::SplitBarPairs(Options.FileFilter, items);
  TxtFilters->items = items;
  // An empty list has no selection, -1, which the other methods test for before they index the
  // list.
  TxtFilters->item_index = items.empty() ? -1 : 0;
  ShowSelectedFilter();
  // Cleared at each showing, or a dialog cancelled once would skip the length check the next time.
  CancelPressed = false;
}

// Refuses to close while the filter list is too long: 255 characters pass, 256 do not. Cancel is
// let through, since the user must be able to leave without shortening the list first. The length
// is measured on the list box, not on Options.FileFilter, so the ShortStr conversion in BtnOkClick
// cannot hide an excess.
void TPreferencesDialog::FormCloseQuery(bool& can_close) {
  can_close = true;
  if (!kSixteenBit || CancelPressed || FilterListLength() <= kMaxFilterChars) return;
  platform::App().MessageBox(platform::MessageKind::Error, "Too many characters in filename filters",
                             platform::kButtonOk);
  can_close = false;
}

void TPreferencesDialog::BtnOkClick() {
  // Enter can press the default button while an edit field still has the focus, so its OnExit may
  // not have run. Without this call the last typed filter text would be missing from the list
  // joined below.
  StoreSelectedFilter();
  Options.Backup = ChkBackup->checked;
  Options.ToolBar = ChkToolBar->checked;
  Options.StatusBar = ChkStatusBar->checked;
  Options.Hints = ChkHints->checked;
  Options.GrayReadOnly = ChkGrayRO->checked;
  Options.InitialWin = ChkInitialWin->checked;
  Options.Path = ChkPath->checked;
  Options.ROifModified = ChkROMod->checked;
  Options.SaveFileHist = ChkSaveFileHist->checked;
  Options.SaveFindHist = ChkSaveFindHist->checked;
  Options.SavePosition = ChkSavePosition->checked;
  Options.BackupWholeName = ChkBackupWholeName->checked;
  Options.FileFilter = util::JoinBarList(TxtFilters->items);
  // The close check keeps a longer list from ever reaching the frame.
  if (kSixteenBit) Options.FileFilter = util::ShortStr(Options.FileFilter).str();
}

void TPreferencesDialog::BtnCancelClick() { CancelPressed = true; }

void TPreferencesDialog::TxtFiltersClick() { ShowSelectedFilter(); }

// Fills the two fields from the selected item, held as description, bar, wildcards: "Text|*.txt"
// shows as "Text" and "*.txt". With nothing selected both are emptied.
void TPreferencesDialog::ShowSelectedFilter() {
  const int i = TxtFilters->item_index;
  if (i < 0) {
    TxtDescription->text = std::string();
    TxtWildcards->text = std::string();
  } else {
    const std::string& item = TxtFilters->items->at(static_cast<std::size_t>(i));
    TxtDescription->text = util::TextBefore(item, "|");
    TxtWildcards->text = util::TextAfter(item, "|");
  }
  TxtFilters->item_index = i;
  ShowFilterCount();
}

// Writes the fields back into the selected item, if either was edited. It goes by the current
// selection, so it must run before the selection moves or the list is reordered. Clearing both
// flags makes a second call harmless, such as one from OnExit after a button has already stored
// the text. With no item selected the typed text is dropped.
void TPreferencesDialog::StoreSelectedFilter() {
  const int i = TxtFilters->item_index;
  if ((DescriptionChanged || WildcardsChanged) && i >= 0) {
    std::vector<std::string> items = TxtFilters->items;
    items.at(static_cast<std::size_t>(i)) = TxtDescription->text.get() + "|" + TxtWildcards->text.get();
    // The list is replaced as a whole, and the index is set again afterwards so that it refers to
    // the new contents.
    TxtFilters->items = items;
  }
  DescriptionChanged = false;
  WildcardsChanged = false;
  TxtFilters->item_index = i;
  ShowFilterCount();
}

int TPreferencesDialog::FilterListLength() const {
  const std::vector<std::string>& items = TxtFilters->items;
  // One bar between neighbouring items; the bar inside an item is part of its own size.
  // "Text|*.txt" and "All|*.*" give 1 + 10 + 7 = 18. The empty list is handled apart, or it would
  // count as -1.
  int length = items.empty() ? 0 : static_cast<int>(items.size()) - 1;
  for (const std::string& item : items) length += static_cast<int>(item.size());
  return length;
}

// Runs when a filter is shown or stored, not at each keystroke, so the number lags behind while
// the user types.
void TPreferencesDialog::ShowFilterCount() {
  if (!kSixteenBit) return;
  const int length = FilterListLength();
  TxtCharCount->caption = std::to_string(length);
  platform::Font font;
  font.name = "MS Sans Serif";
  font.size = 8;
  // The font is built anew each time, so the labels turn black again once the list is back to 255
  // or less.
  font.color = length > kMaxFilterChars ? kRed : platform::kBlack;
  for (Label* label : {LblCharCount, TxtCharCount}) {
    label->font = font;
    label->has_font = true;
  }
}

// Swaps the selected item with the one "by" places away and keeps it selected: from index 2, -1
// swaps 2 with 1 and selects 1. Both indexes must be in range, which the callers check; otherwise
// at() throws. Pending edits are stored first so that they travel with their item, and the fields
// need no refill because the same item stays selected.
void TPreferencesDialog::MoveSelected(int by) {
  StoreSelectedFilter();
  const int i = TxtFilters->item_index;
  std::vector<std::string> items = TxtFilters->items;
  std::swap(items.at(static_cast<std::size_t>(i)), items.at(static_cast<std::size_t>(i + by)));
  TxtFilters->items = items;
  TxtFilters->item_index = i + by;
}

void TPreferencesDialog::BtnUpClick() {
  // Covers both the first item and no selection.
  if (TxtFilters->item_index <= 0) return;
  MoveSelected(-1);
}

void TPreferencesDialog::BtnDownClick() {
  const int i = TxtFilters->item_index;
  // The size is made an int before the subtraction, as an unsigned 0 - 1 would wrap. Of three
  // items, index 2 is the last and stays put.
  if (i < 0 || i >= static_cast<int>(TxtFilters->items->size()) - 1) return;
  MoveSelected(+1);
}

void TPreferencesDialog::BtnNewClick() {
  // Has to come before the selection moves to the new item, or the edit of the old one would be
  // lost.
  StoreSelectedFilter();
  std::vector<std::string> items = TxtFilters->items;
  // The closing bar leaves the wildcards empty for the user to fill in.
  items.push_back("New filter|");
  TxtFilters->items = items;
  TxtFilters->item_index = static_cast<int>(items.size()) - 1;
  ShowSelectedFilter();
  TxtDescription->SetFocus();
  // With the whole placeholder selected, the first key typed replaces it.
  TxtDescription->SelectAll();
}

void TPreferencesDialog::BtnDeleteClick() {
  const int i = TxtFilters->item_index;
  if (i < 0) return;
  // The item is about to go, but storing also clears the changed flags. Otherwise a later store
  // could write the deleted filter's text over the item that takes its place.
  StoreSelectedFilter();
  std::vector<std::string> items = TxtFilters->items;
  items.erase(items.begin() + i);
  TxtFilters->items = items;
  const int n = static_cast<int>(items.size());
  // The next item moves up into the selection; after the last one, its predecessor is chosen.
  // Deleting index 2 of three selects 1, and deleting the only item gives -1, for which
  // ShowSelectedFilter empties the fields.
  TxtFilters->item_index = i < n ? i : n - 1;
  ShowSelectedFilter();
}

}  // namespace penna
