// The file history at the foot of the File menu: adding, reopening and clearing entries.
#include <memory>

#include "app/main_window.h"
#include "platform/os/paths.h"

namespace penna {

namespace {

// The File menu's own items: New to Exit.
constexpr int kFixedFileItems = 12;
// Where the first history entry sits, below its separator.
constexpr int kFirstHistoryItem = kFixedFileItems + 1;

}  // namespace

void TMainWindow::AddFileHistory(const std::string& name) {
  const int previous = FileHistory->Add(name);
  InsertFileMenuItem(name, previous);
}

void TMainWindow::InsertFileMenuItem(const std::string& name, int previous) {
  if (previous == 0) return;
  if (previous < 0) {
    if (MnuFile->Count() == kFixedFileItems)
      MnuFile->Insert(kFixedFileItems, std::make_unique<platform::MenuItem>("MnuFileHistSep", "-"));
    while (MnuFile->Count() > kFixedFileItems + FileHistory->Capacity) MnuFile->Delete(MnuFile->Count() - 1);
  } else {
    MnuFile->Delete(previous + kFirstHistoryItem);
  }
  // The caption is the name as given, as the system writes it: reopening reads it back from there.
  auto item = std::make_unique<platform::MenuItem>("MnuFileHistItem", platform::ShownPath(name));
  item->OnClick = [this](platform::MenuItem& sender) { FileHistoryClick(sender); };
  MnuFile->Insert(kFirstHistoryItem, std::move(item));
}

void TMainWindow::TrimFileMenu() {
  while (MnuFile->Count() > kFixedFileItems) MnuFile->Delete(MnuFile->Count() - 1);
}

void TMainWindow::FileHistoryClick(platform::MenuItem& sender) {
  // Opening the file moves its entry, which destroys sender: take the name first.
  const std::string name = platform::PathFromShown(sender.caption.get());
  OpenFileWindow(name, ReadOnlyAll);
}

void TMainWindow::OptClearFileHistClick() {
  FileHistory->Clear();
  TrimFileMenu();
}

}  // namespace penna
