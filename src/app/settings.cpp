// Reading the settings file at start-up and writing it at exit.
#include "app/settings.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "app/main_window.h"
#include "ui/application.h"
#include "util/short_str.h"
#include "util/string_routines.h"

namespace penna {

using platform::App;
using platform::IniFile;

namespace {

// Carries the options, default font, frame position, filename filters and histories between the
// main window and its settings file. LoadSettings gives every value a fallback, so an absent key
// leaves a usable setting, and it checks the font size and frame position before taking them.
// SaveSettings holds all its writes and commits them together. Lists are stored one entry per
// numbered key, and their sections are erased before writing because WriteIniList only adds or
// replaces keys.
constexpr int kMaxFontSize = 1000;

// Some part of the frame lies on one of the screens; with no screens known, any place does. A
// frame without a size of its own (0) gets one from the window system, so its corner counts.
bool ShowsOnAScreen(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                    const std::vector<platform::ScreenArea>& screens) {
  if (screens.empty()) return true;
  // A negative size is refused outright, whereas 0 is raised to 1 below so that the corner alone
  // can still overlap a screen.
  if (width < 0 || height < 0) return false;
  width = std::max<std::int64_t>(width, 1);
  height = std::max<std::int64_t>(height, 1);
  for (const platform::ScreenArea& screen : screens) {
    // The overlap of frame and screen, with right and bottom edges exclusive. On a screen from 0
    // to 1920, a frame at left 1900 and 800 wide gives x0 = 1900 and x1 = 1920, which shows; at
    // left 1920 both are 1920 and nothing does.
    const std::int64_t x0 = std::max<std::int64_t>(left, screen.left);
    const std::int64_t y0 = std::max<std::int64_t>(top, screen.top);
    // Added in 64 bits, so that an extreme position from the file cannot overflow the sum.
    const std::int64_t x1 = std::min<std::int64_t>(left + width, std::int64_t{screen.left} + screen.width);
    const std::int64_t y1 = std::min<std::int64_t>(top + height, std::int64_t{screen.top} + screen.height);
    if (x0 < x1 && y0 < y1) return true;
  }
  return false;
}

}  // namespace

// Appends in the order ReadSection returns the keys and does not clear the list, so a caller that
// reuses one must empty it first. Entries with an empty value are skipped.
void ReadIniList(const IniFile& ini, const std::string& section, std::vector<std::string>& list) {
  for (const std::string& key : ini.ReadSection(section)) {
    const std::string value = ini.ReadString(section, key, "");
    if (value.empty()) continue;
    list.push_back(util::ShortTextAfter(util::ShortStr(key + "=" + value), "=").str());
  }
}

// Keys count from 1: a list of "a" and "b" becomes 1=a and 2=b. Nothing is erased here, so over an
// older list of three, key 3 would survive unless the caller erased the section first.
void WriteIniList(IniFile& ini, const std::string& section, const std::vector<std::string>& list) {
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) pairs.emplace_back(std::to_string(i + 1), list[i]);
  // One rewrite of the file for the whole list.
  if (!pairs.empty()) ini.WriteStrings(section, pairs);
}

bool SettingsCanHold(std::string_view value) {
  if (value.size() > IniFile::kMaxValueLength) return false;
  // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
  // end before it.
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (!value.empty() && (blank(value.front()) || blank(value.back()))) return false;
  // Only a matching pair around the whole value counts: "abc" in double quotes is refused, while a
  // lone quote, or one at the start only, passes.
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return !quoted;
}

// Drops the entries that SettingsCanHold refuses before any numbering is done, so the keys stay
// without gaps: when the second of three is refused, the others become 1 and 2.
void WriteHistoryList(IniFile& ini, const std::string& section, const std::vector<std::string>& list) {
  std::vector<std::string> kept;
  kept.reserve(list.size());
  for (const std::string& entry : list)
    if (SettingsCanHold(entry)) kept.push_back(entry);
  WriteIniList(ini, section, kept);
}

std::string TMainWindow::SettingsFileName() const { return IniBaseName + (kSixteenBit ? ".INI" : ".ini"); }

void TMainWindow::LoadSettings() {
  BusyScope busy;
  const IniFile ini(SettingsFileName());

  Backup = ini.ReadBool("Options", "Backup", true);
  // A sixteen-bit build ignores the stored value and keeps this off.
  BackupWholeName = !kSixteenBit && ini.ReadBool("Options", "BackupWholeName", false);
  PnlToolBar->visible = ini.ReadBool("Options", "ToolBar", true);
  PnlStatusBar->visible = ini.ReadBool("Options", "StatusBar", true);
  show_hint = ini.ReadBool("Options", "Hints", true);
  Path = ini.ReadBool("Options", "Path", true);
  GrayReadOnly = ini.ReadBool("Options", "GrayReadOnly", true);
  InitialWin = ini.ReadBool("Options", "InitialWin", false);
  ROifModified = ini.ReadBool("Options", "ROifModified", false);
  SaveFileHist = ini.ReadBool("Options", "SaveFileHist", true);
  SaveFindHist = ini.ReadBool("Options", "SaveFindHist", false);
  SavePosition = ini.ReadBool("Options", "SavePosition", false);
  // Not a stored setting: each load turns insert mode on.
  InsertMode = true;

  // Works on a copy of the dialog's font, so each absent key keeps the value the font already has.
  platform::Font font = DlgDflFont->font;
  font.name = ini.ReadString("Font", "Name", font.name);
  // A size beyond 1000 points either way is no size a font is used at: taken as absent.
  if (const int size = ini.ReadInteger("Font", "Size", font.size); size >= -kMaxFontSize && size <= kMaxFontSize)
    font.size = size;
  font.color = static_cast<platform::Color>(ini.ReadInteger("Font", "Color", static_cast<int>(font.color)));
  font.bold = ini.ReadBool("Font", "Bold", font.bold);
  font.italic = ini.ReadBool("Font", "Italic", font.italic);
  DlgDflFont->font = font;

  // A place that would not show any part of the frame on a screen is taken as absent.
  const int new_top = ini.ReadInteger("Position", "Top", top);
  const int new_left = ini.ReadInteger("Position", "Left", left);
  const int new_width = ini.ReadInteger("Position", "Width", width);
  const int new_height = ini.ReadInteger("Position", "Height", height);
  // The four values are taken together or not at all, so a rejected place never leaves a mix of
  // stored and current coordinates.
  if (ShowsOnAScreen(new_left, new_top, new_width, new_height, App().backend().Screens())) {
    top = new_top;
    left = new_left;
    width = new_width;
    height = new_height;
  }

  std::vector<std::string> list;
  ReadIniList(ini, "FileFilter", list);
  if (list.empty()) DlgFileOpen->filter = kDefaultFileFilter;
  else if (kSixteenBit) DlgFileOpen->filter = util::ShortStr(util::JoinBarList(list)).str();
  else DlgFileOpen->filter = util::JoinBarList(list);

  // The same list held the filters until now, and ReadIniList would append to them.
  list.clear();
  ReadIniList(ini, "FileHistory", list);
  // Added from last to first, so the entry stored under key 1 is the last one added.
  for (auto name = list.rbegin(); name != list.rend(); ++name) AddFileHistory(*name);

  // Read straight into the histories' own items, after whatever they already hold.
  ReadIniList(ini, "FindHistory", program().SearchOptions->FindHistory.Items);
  ReadIniList(ini, "ReplaceHistory", program().SearchOptions->ReplaceHistory.Items);
}

// True tells the caller to go on: the settings were saved, or the user answered the error box with
// OK. Cancel gives false.
bool TMainWindow::SaveSettings() {
  std::string failure;
  // Kept apart from the text, so a failure with an empty message still counts as one.
  bool failed = false;
  {
    BusyScope busy;
    try {
      IniFile ini(SettingsFileName());
      // One save at the end: an ending or a failure on the way leaves the old file whole.
      ini.Hold();
      ini.WriteBool("Options", "Backup", Backup);
      ini.WriteBool("Options", "ToolBar", PnlToolBar->visible);
      ini.WriteBool("Options", "StatusBar", PnlStatusBar->visible);
      ini.WriteBool("Options", "Hints", show_hint);
      ini.WriteBool("Options", "Path", Path);
      ini.WriteBool("Options", "GrayReadOnly", GrayReadOnly);
      ini.WriteBool("Options", "InitialWin", InitialWin);
      ini.WriteBool("Options", "ROifModified", ROifModified);
      ini.WriteBool("Options", "SaveFileHist", SaveFileHist);
      ini.WriteBool("Options", "SaveFindHist", SaveFindHist);
      ini.WriteBool("Options", "SavePosition", SavePosition);
      ini.WriteBool("Options", "BackupWholeName", BackupWholeName);

      const platform::Font& font = DefaultFont();
      ini.WriteString("Font", "Name", font.name);
      ini.WriteInteger("Font", "Size", font.size);
      ini.WriteInteger("Font", "Color", static_cast<int>(font.color));
      ini.WriteBool("Font", "Bold", font.bold);
      ini.WriteBool("Font", "Italic", font.italic);

      // Erased even when the option is off, so that the next load finds no old place and keeps the
      // frame's own.
      ini.EraseSection("Position");
      if (SavePosition) {
        ini.WriteInteger("Position", "Top", top);
        ini.WriteInteger("Position", "Left", left);
        ini.WriteInteger("Position", "Width", width);
        ini.WriteInteger("Position", "Height", height);
      }

      ini.EraseSection("FileFilter");
      std::vector<std::string> filters;
      // Turns the dialog's "|"-joined filter back into the separate fields that LoadSettings joins
      // again.
      util::SplitBarPairs(DlgFileOpen->filter, filters);
      WriteIniList(ini, "FileFilter", filters);

      // Erasing stands outside the condition: turning the option off also removes the names stored
      // earlier.
      ini.EraseSection("FileHistory");
      if (SaveFileHist) WriteHistoryList(ini, "FileHistory", FileHistory->Items);

      ini.EraseSection("FindHistory");
      ini.EraseSection("ReplaceHistory");
      if (SaveFindHist) {
        WriteHistoryList(ini, "FindHistory", program().SearchOptions->FindHistory.Items);
        WriteHistoryList(ini, "ReplaceHistory", program().SearchOptions->ReplaceHistory.Items);
      }
      // Inside the try block, so an error while committing is reported like one from the writes
      // above.
      ini.Commit();
    } catch (const std::exception& error) {
      failure = platform::FailureText(error);
      failed = true;
    }
  }
  // The box comes after the cursor is back, so the user does not answer it under an hourglass.
  if (!failed) return true;
  return App().MessageBox(platform::MessageKind::Error, failure, platform::kButtonOk | platform::kButtonCancel) ==
         platform::ModalResult::Ok;
}

}  // namespace penna
