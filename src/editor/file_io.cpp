// Reading a file into an edit window and saving it, with backups and Save As.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "editor/file_window.h"
#include "ui/application.h"
#include "platform/os/file_system.h"
#include "platform/os/paths.h"
#include "platform/os/safe_save.h"

namespace penna {

using platform::App;
using platform::Cursor;

namespace {

// The same file, unchanged: identity, size and modification time.
bool SameDiskState(const platform::FileInfo& a, const platform::FileInfo& b) {
  return a.kind == b.kind && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified_ns == b.modified_ns;
}

}  // namespace

bool TFileWindow::LoadFile(const std::string& name) {
  bool result = name.empty();
  std::string failure;
  {
    BusyScope busy(frame_, "Reading..");
    SetFileName(name);
    // A missing name and a folder are no file and say nothing; anything else that is not a
    // regular file, or cannot be reached or read, is reported here, once per file.
    const platform::FileInfo info = name.empty() ? platform::FileInfo() : platform::Files().Inspect(FullFileName());
    switch (info.kind) {
      case platform::FileInfo::Kind::Missing:
      case platform::FileInfo::Kind::Directory: break;
      case platform::FileInfo::Kind::Unreachable: failure = std::strerror(info.error); break;
      case platform::FileInfo::Kind::Other: failure = "Not a regular file"; break;
      case platform::FileInfo::Kind::Regular:
        failure = ReadIntoMemo();
        result = failure.empty();
        break;
    }
  }
  if (!failure.empty()) ReportLoadError(failure, name);
  return result;
}

std::string TFileWindow::ReadIntoMemo() {
  try {
    Memo->LoadFile(FullFileName());
  } catch (const platform::MemoCapacityError& error) {
    return error.what();
  } catch (const platform::FileError& error) {
    return error.what();
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  }
  Memo->SetSelStart(0);
  Memo->SetModified(false);
  RememberDiskState();
  disk_read_only_ = platform::Files().IsReadOnly(FullFileName());
  return {};
}

void TFileWindow::CheckDiskFile() {
  if (!disk_check_due_ || App().ModalOpen()) return;
  disk_check_due_ = false;
  if (disk_state_name_.empty() || disk_state_name_ != FullFileName()) return;
  const platform::FileInfo now = platform::Files().Inspect(disk_state_name_);
  if (SameDiskState(now, disk_state_) || (asked_valid_ && SameDiskState(now, asked_state_))) return;
  asked_state_ = now;
  asked_valid_ = true;
  const std::string& name = caption;
  if (!now.exists()) {
    if (!disk_state_.exists()) return;  // a new file that was never made
    App().MessageBox(platform::MessageKind::Information,
                     "The file " + name + " has been deleted by another program.", platform::kButtonOk);
    Memo->SetModified(true);  // only this window holds the text now: closing offers to save it
    return;
  }
  const std::string question = "The file " + name + " has been changed by another program. " +
                               (Memo->Modified() ? "Reload it and lose your changes?" : "Reload it?");
  if (App().MessageBox(platform::MessageKind::Confirmation, question, platform::kButtonYes | platform::kButtonNo) ==
      platform::ModalResult::Yes)
    Reload();
}

bool TFileWindow::Reload() {
  const platform::Memo::Pos line = Memo->UnwrappedLineOfPos(Memo->Caret());
  const bool read_only_from_disk = disk_read_only_;
  std::string failure;
  {
    BusyScope busy(frame_, "Reading..");
    failure = ReadIntoMemo();
  }
  if (!failure.empty()) {
    ReportLoadError(failure, FullFileName());
    return false;
  }
  Memo->SetSelStart(Memo->UnwrappedLineStart(line, true));
  Memo->SetSelLength(0);
  // Read-only as the file now is; a mode the user chose stays.
  if (disk_read_only_) SetReadOnly(true);
  else if (read_only_from_disk && Memo->ReadOnly()) SetReadOnly(false);
  DiscardRecovery();
  return true;
}

void TFileWindow::StartNewFile(const std::string& name) {
  SetFileName(name);
  RememberDiskState();
  history_on_save_ = name;
}

void TFileWindow::MoveCaretToFileLine(std::int32_t n) {
  Memo->SetSelStart(Memo->UnwrappedLineStart(std::max(n, 1) - 1));
  Memo->SetSelLength(0);  // into view
}

void TFileWindow::ReportLoadError(const std::string& message, const std::string& name) {
  App().SetCursor(Cursor::Default);
  frame_.ShowStatusMessage("");
  App().MessageBox(platform::MessageKind::Error, "Unable to load \"" + platform::ShownPath(name) + "\"\r" + message, platform::kButtonOk);
}

bool TFileWindow::Save() { return FileName.empty() ? SaveAs() : SaveToDisk(); }

bool TFileWindow::SaveToDisk() {
  const std::string full = FullFileName();
  if (platform::Files().Exists(full) && platform::Files().IsReadOnly(full)) {
    App().MessageBox(platform::MessageKind::Error,
                     "Unable to save as \"" + platform::ShownPath(full) + "\"\rDiskfile is read-only. Use a different filename.",
                     platform::kButtonOk);
    return false;
  }
  platform::SaveOptions options;
  if (frame_.Backup)
    options.backup_name = [whole = frame_.BackupWholeName](const std::string& name) { return BackupFileName(name, whole); };
  // Where the old text waits while a file that cannot be replaced is written in place.
  options.copy_folder = [this] { return frame_.SafetyCopyFolder(); };
  bool ask = ChangedOnDisk();
  for (;;) {
    if (ask && App().MessageBox(platform::MessageKind::Confirmation,
                                "The file " + platform::ShownPath(full) + " has been changed by another program. Save anyway?",
                                platform::kButtonYes | platform::kButtonNo) != platform::ModalResult::Yes) {
      return false;
    }
    // The file as this check saw it: a write after the check is asked about as well.
    options.expected = !ask && disk_state_name_ == full ? disk_state_ : platform::Files().Inspect(full);
    try {
      BusyScope busy(frame_, "Saving...");
      // The one place the saved bytes come from.
      platform::SaveFile(
          platform::Files(), full,
          [this](const platform::FileSystem::ChunkSink& sink) {
            Memo->ForEachFileChunk(sink);  // in the line-break style the file had
          },
          options);
      break;
    } catch (const platform::FileChangedError&) {
      ask = true;
    }
  }
  Memo->SetModified(false);
  RememberDiskState();
  DiscardRecovery();
  if (!history_on_save_.empty()) frame_.AddFileHistory(std::exchange(history_on_save_, std::string()));
  return true;
}

void TFileWindow::RememberDiskState() {
  disk_state_name_ = FullFileName();
  disk_state_ = platform::Files().Inspect(disk_state_name_);
  asked_valid_ = false;
}

std::optional<platform::FileInfo> TFileWindow::DiskState() const {
  if (disk_state_name_.empty() || disk_state_name_ != FullFileName()) return std::nullopt;
  return disk_state_;
}

void TFileWindow::RememberDiskState(const platform::FileInfo& state) {
  disk_state_name_ = FullFileName();
  disk_state_ = state;
}

bool TFileWindow::ChangedOnDisk() const {
  if (disk_state_name_.empty() || disk_state_name_ != FullFileName()) return false;
  const platform::FileInfo now = platform::Files().Inspect(disk_state_name_);
  // A file deleted meanwhile is simply written anew.
  if (!now.exists()) return false;
  return !SameDiskState(now, disk_state_);
}

bool TFileWindow::RunSaveDialog(const char* title) {
  DlgFileSave->title = title;
  DlgFileSave->initial_dir = FilePath;
  DlgFileSave->history_list = frame_.FileHistory->Items;
  DlgFileSave->filter_index = frame_.FilterIndex;
  if (!DlgFileSave->Execute()) return false;
  frame_.FilterIndex = DlgFileSave->filter_index;
  frame_.ShowStatusMessage("");
  return true;
}

bool TFileWindow::SaveAs() {
  bool result = false;
  BusyScope busy(frame_, ItemHint(frame_.MnuFileSaveAs), BusyScope::Cursor::Keep);
  if (RunSaveDialog("Save As")) {
    const std::string chosen = DlgFileSave->file_name;
    SetFileName(chosen);
    if (SaveToDisk()) {
      frame_.AddFileHistory(chosen);
      result = true;
    }
  }
  return result;
}

}  // namespace penna
