// Printing a text or its selection behind a margin of blanks, and the Page Setup command.
#include <algorithm>

#include "editor/file_window.h"
#include "editor/page_setup_dialog.h"
#include "ui/application.h"
#include "ui/printer.h"
#include "util/build_variant.h"

namespace penna {

using platform::App;
using platform::Printer;

void TFileWindow::FilePrintClick() {
  // The 32-bit dialog shows and sets the printer's own copy count; the 16-bit one has a field of its own.
  if constexpr (kSixteenBit) {
    DlgFilePrint->copies = 1;
  } else {
    Printer().copies = 1;
    DlgFilePrint->copies = Printer().copies;
  }
  DlgFilePrint->print_range = platform::PrintRange::All;
  DlgFilePrint->allow_selection = Memo->SelLength() > 0;
  BusyScope busy(frame_, ItemHint(frame_.MnuFilePrint), BusyScope::Cursor::Keep);
  if (DlgFilePrint->Execute()) {
    if (DlgFilePrint->print_range == platform::PrintRange::Selection && Memo->SelLength() > 0) {
      PrintRange.FirstLine = SelStartLine();
      PrintRange.FirstCol = SelStartColumn();
      PrintRange.LastLine = SelEndLine();
      PrintRange.LastCol = SelEndColumn();
    } else {
      SetWholeTextRange();
    }
    if constexpr (!kSixteenBit) Printer().copies = DlgFilePrint->copies;
    PrintRange.Copies = DlgFilePrint->copies;
    PrintText();
  }
}

void TFileWindow::FilePrintBtnClick() {
  SetWholeTextRange();
  PrintRange.Copies = 1;
  PrintText();
}

void TFileWindow::SetWholeTextRange() {
  PrintRange.FirstLine = 0;
  PrintRange.FirstCol = 0;
  PrintRange.LastLine = Memo->LineCount() - 1;
  PrintRange.LastCol = Memo->LineLength(PrintRange.LastLine);
}

void TFileWindow::PrintText() {
  BusyScope busy(frame_, "Printing...");
  platform::PrinterTextChannel& channel = Printer();
  channel.Open();
  // Closed on every path, so whatever was sent before a failure is printed; the failure that
  // stopped the job is the one reported, not what closing it afterwards says.
  struct Closer {
    platform::PrinterTextChannel& channel;
    ~Closer() {
      channel.OnPage = nullptr;
      try {
        channel.Close();
      } catch (...) {
      }
    }
  } closer{channel};
  channel.OnPage = [this](int page) { frame_.ShowStatusMessage("Printing page " + std::to_string(page) + "..."); };
  channel.SetFont(Memo->Font());
  const std::string margin(static_cast<std::size_t>(LeftMargin > 0 ? LeftMargin : 0), ' ');
  const platform::Charset charset = Memo->TextCharset();
  std::string line;
  for (std::int32_t copy = 1; copy <= PrintRange.Copies; ++copy) {
    for (std::int32_t i = PrintRange.FirstLine; i <= PrintRange.LastLine; ++i) {
      const std::string text = PrintLineText(i);
      if (text.empty()) {
        channel.WriteLine({});
      } else {
        line.assign(margin);
        line.append(text);
        channel.WriteLine(line, charset, margin.size());
      }
    }
    if (copy < PrintRange.Copies) channel.NewPage();
  }
  // A job that did not reach the printer, or its file, whole is reported as failed.
  channel.OnPage = nullptr;
  channel.Close();
}

std::string TFileWindow::PrintLineText(std::int32_t i) const {
  const std::int32_t start = Memo->LineStart(i);
  if (start < 0) return {};
  std::int32_t end = Memo->LineLength(i);
  if (i == PrintRange.LastLine) end = std::clamp(PrintRange.LastCol, 0, end);
  const std::int32_t from = i == PrintRange.FirstLine ? std::clamp(PrintRange.FirstCol, 0, end) : 0;
  return Memo->Store().Substr(start + from, end - from);
}

void TFileWindow::FilePageSetupClick() {
  TSimplePageSetupDialog dialog;
  // The dialog lives only for this command; its window goes with it on every path.
  struct Dropped {
    platform::Form& form;
    ~Dropped() { App().backend().DestroyForm(form); }
  } dropped{dialog};
  dialog.RunCreate();
  dialog.LeftMargin = LeftMargin;
  if (dialog.ShowModal() == platform::ModalResult::Ok) LeftMargin = dialog.LeftMargin;
}

}  // namespace penna
