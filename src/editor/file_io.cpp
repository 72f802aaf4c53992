// Reading a file into an edit window and saving it, with backups and Save As.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "editor/file_window.h"
#include "platform/application.h"
#include "platform/file_system.h"
#include "platform/safe_save.h"

namespace penna {

using platform::App;
using platform::Cursor;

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
        try {
          Memo->LoadFile(FullFileName());
          Memo->SetSelStart(0);
          Memo->SetModified(false);
          RememberDiskState();
          result = true;
        } catch (const platform::MemoCapacityError& error) {
          failure = error.what();
        } catch (const platform::FileError& error) {
          failure = error.what();
        } catch (const std::bad_alloc&) {
          failure = "Out of memory";
        }
        break;
    }
  }
  if (!failure.empty()) ReportLoadError(failure, name);
  return result;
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
  App().MessageBox(platform::MessageKind::Error, "Unable to load \"" + name + "\"\r" + message, platform::kButtonOk);
}

bool TFileWindow::Save() { return FileName.empty() ? SaveAs() : SaveToDisk(); }

bool TFileWindow::SaveToDisk() {
  const std::string full = FullFileName();
  if (platform::Files().Exists(full) && platform::Files().IsReadOnly(full)) {
    App().MessageBox(platform::MessageKind::Error,
                     "Unable to save as \"" + full + "\"\rDiskfile is read-only. Use a different filename.",
                     platform::kButtonOk);
    return false;
  }
  platform::SaveOptions options;
  if (frame_.Backup) options.backup_name = BackupFileName;
  // Where the old text waits while a file that cannot be replaced is written in place.
  options.copy_folder = [this] { return frame_.SafetyCopyFolder(); };
  bool ask = ChangedOnDisk();
  for (;;) {
    if (ask && App().MessageBox(platform::MessageKind::Confirmation,
                                "The file " + full + " has been changed by another program. Save anyway?",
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
  return now.kind != disk_state_.kind || now.device != disk_state_.device || now.inode != disk_state_.inode ||
         now.size != disk_state_.size || now.modified_ns != disk_state_.modified_ns;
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
