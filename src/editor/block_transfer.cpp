// Block transfer: Cut to and Copy to write the selection to a file, Paste from inserts a file's text.
#include <new>

#include "editor/file_window.h"
#include "ui/application.h"
#include "ui/clipboard.h"
#include "platform/os/file_system.h"
#include "platform/os/paths.h"
#include "platform/os/safe_save.h"

namespace penna {

using platform::App;
using platform::TheClipboard;

// The block goes straight from the control to the file and back, so the file gets the control's
// own bytes whatever the clipboard makes of line breaks; the clipboard is only written when it
// held no text that the user could lose, which is where the block would have been left anyway.

void TFileWindow::EditCutToClick() { BlockToFile(true); }

void TFileWindow::EditCopyToClick() { BlockToFile(false); }

void TFileWindow::BlockToFile(bool cut) {
  if (Memo->SelLength() == 0) return;
  BusyScope busy(frame_, ItemHint(cut ? frame_.MnuEditCutTo : frame_.MnuEditCopyTo), BusyScope::Cursor::Keep);
  DlgFileSave->file_name.clear();
  if (RunSaveDialog(cut ? "Cut to" : "Copy to")) {
    const std::string chosen = DlgFileSave->file_name;
    // A failed write throws past both steps: the text keeps its block and the history is left alone.
    if (WriteSelection(chosen)) {
      if (cut) Memo->ClearSelection();
      frame_.AddFileHistory(chosen);
    }
  }
}

bool TFileWindow::WriteSelection(const std::string& name) {
  BusyScope busy(frame_, "Saving...");
  const platform::Memo::Pos start = Memo->SelStart();
  const platform::Memo::Pos length = Memo->SelLength();
  // Written whole beside the target and renamed over it: a failed write leaves an old file as it was.
  platform::SaveFile(platform::Files(), name, nullptr, [&](const platform::FileSystem::ChunkSink& sink) {
    Memo->Store().ForEachSpan(start, length, [&sink](const char* data, std::size_t size) {
      sink(std::string_view(data, size));
      return true;
    });
  });
  platform::Clipboard& clipboard = TheClipboard();
  if (!clipboard.HasText()) clipboard.Put(Memo->SelText(), Memo->TextCharset());
  return true;
}

void TFileWindow::EditPasteFromClick() {
  BusyScope busy(frame_, ItemHint(frame_.MnuEditPasteFrom), BusyScope::Cursor::Keep);
  platform::OpenDialog& dialog = *frame_.DlgFileOpen;
  dialog.title = "Paste from";
  dialog.file_name.clear();
  dialog.history_list = frame_.FileHistory->Items;
  dialog.filter_index = frame_.FilterIndex;
  dialog.show_help = false;
  dialog.show_read_only = false;
  dialog.read_only = false;
  if (dialog.Execute()) {
    frame_.ShowStatusMessage("");
    frame_.FilterIndex = dialog.filter_index;
    InsertFile(dialog.file_name);
  }
}

bool TFileWindow::InsertFile(const std::string& name) {
  if (Memo->ReadOnly()) return false;
  bool result = false;
  std::string failure;
  {
    BusyScope busy(frame_, "Reading..");
    // TmpText reads by the same rules as opening a file (every break made CR LF) and ends empty.
    struct Emptied {
      platform::Memo& memo;
      ~Emptied() { memo.Clear(); }
    } emptied{*TmpText};
    try {
      TmpText->LoadFile(name);  // a file that cannot be read goes on to the general error report
      std::string text = TmpText->Text();
      const platform::Charset charset = TmpText->TextCharset();
      TmpText->Clear();
      if (text.empty()) {
        result = true;
      } else if (Memo->PasteText(text)) {
        platform::Clipboard& clipboard = TheClipboard();
        if (!clipboard.HasText()) clipboard.Put(text, charset);
        result = true;
      } else {
        failure = Memo->CapacityMessage();
      }
    } catch (const platform::MemoCapacityError& error) {
      failure = error.what();
    } catch (const std::bad_alloc&) {
      failure = "Out of memory";
    }
  }
  if (!failure.empty())
    App().MessageBox(platform::MessageKind::Error, "Unable to load " + platform::ShownPath(name) + "\r" + failure, platform::kButtonOk);
  return result;
}

}  // namespace penna
