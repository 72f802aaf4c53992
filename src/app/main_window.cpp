// The frame window's life: creation, first showing, command line, drops, hints, idle and closing.
#include "app/main_window.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "app/command_line_info.h"
#include "app/recovery.h"
#include "editor/file_window.h"
#include "platform/os/fatal_save.h"
#include "platform/os/file_system.h"
#include "ui/busy_scope.h"
#include "util/build_variant.h"

namespace penna {

using platform::App;

TMainWindow::TMainWindow(TProgram& program) : Form("MainWindow", platform::FormStyle::MdiFrame), program_(program) {
  program_.MainWindow = this;
  caption = "Penna";
  min_width = 430;
  min_height = 140;
  show_hint = true;
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  DlgFileOpen = Make<platform::OpenDialog>(nullptr, "DlgFileOpen");
  DlgFileOpen->path_must_exist = true;
  DlgPrintSetup = Make<platform::PrinterSetupDialog>(nullptr, "DlgPrintSetup");
  DlgDflFont = Make<platform::FontDialog>(nullptr, "DlgDflFont");
  DlgDflFont->font.name = "Courier New";
  DlgDflFont->font.size = platform::Font::SizeForHeight(17);
  DlgDflFont->show_apply = true;
  DlgDflFont->OnApply = [this] { ApplyDefaultFont(); };
  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };
  OnDestroy = [this] { FormDestroy(); };
}

TMainWindow::~TMainWindow() {
  if (program_.MainWindow == this) program_.MainWindow = nullptr;
}

void TMainWindow::FormCreate() {
  IniBaseName = IniBaseNameOf(App().exe_name);
  caption = "Penna";
  FileHistory = std::make_unique<T_HistList>(10);
  program_.SearchOptions = std::make_unique<T_SearchOptions>();
  search_ = std::make_unique<TSearchCommands>(*this, program_);
  DlgPrintSetup->help_context = 40;
  DlgFileOpen->help_context = 22;
  App().OnMessage = [this](platform::AppMessage& m) { return AppMessage(m); };
  App().OnHint = [this] { AppHint(); };
  App().OnIdle = [this] { AppIdle(); };
  App().OnEndSession = [this] { return WriteRecoveryFiles(); };
  App().OnActivate = [this] { WithActive([](TFileWindow& w) { w.NoteDiskCheckDue(); }); };
  CloseAllState = CloseSingle;
  if constexpr (kSixteenBit) {
    DlgFileOpen->name_field_lists_history = true;
    DlgFileOpen->max_file_name = kMaxDialogFileName16;
  }
}

void TMainWindow::FormShow() {
  LoadSettings();
  FilterIndex = 1;
  platform::FatalSave::SetFolders(RecoveryFolders());
  ProcessCommandLine();
  OfferRecovery();
  if (InitialWin && !ReadOnlyAll && MdiChildCount() == 0) OpenFileWindow("", false);
  accepts_drops = true;
  UpdateStatus(true);
}

void TMainWindow::FormCloseQuery(bool& can_close) { can_close = SaveSettings(); }

void TMainWindow::FormDestroy() {
  accepts_drops = false;
  search_.reset();
  program_.SearchOptions.reset();
  FileHistory.reset();
  program_.help.Quit();
}

namespace {

// Something other than a folder is there (readable or not, which LoadFile reports).
bool NamesAFile(const std::string& name) {
  const platform::FileInfo info = platform::Files().Inspect(name);
  return info.exists() && info.kind != platform::FileInfo::Kind::Directory;
}

// A name that is nothing yet, in a folder that exists: a file the user means to make.
bool NamesANewFile(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) return false;
  return !platform::Files().Inspect(name).exists() &&
         platform::Files().Inspect(name.substr(0, slash)).kind == platform::FileInfo::Kind::Directory;
}

// "+N", a plus and digits only: the line the next name opens at, 0 when arg is no such switch.
std::int32_t LineSwitch(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '+') return 0;
  std::int64_t n = 0;
  for (std::size_t i = 1; i < arg.size(); ++i) {
    if (arg[i] < '0' || arg[i] > '9') return 0;
    n = std::min<std::int64_t>(n * 10 + (arg[i] - '0'), INT32_MAX);
  }
  return static_cast<std::int32_t>(std::max<std::int64_t>(n, 1));
}

// Opening a run of files: the busy cursor, the count so far in the status line, and the windows
// shown together at the end, also when an error ends the run.
class OpeningFiles {
 public:
  OpeningFiles(TMainWindow& frame, std::size_t total)
      : frame_(frame), busy_(frame, "Reading.."), total_(total), last_paint_(Clock::now()) {
    frame.HoldChildShows();
  }
  ~OpeningFiles() {
    if (held_) frame_.ReleaseChildShows();
  }
  OpeningFiles(const OpeningFiles&) = delete;
  OpeningFiles& operator=(const OpeningFiles&) = delete;

  void Opened() {
    ++opened_;
    // Drawn a few times a second: the loop does not run until the last file is open.
    const auto now = Clock::now();
    if (opened_ > 1 && now - last_paint_ < std::chrono::milliseconds(100)) return;
    last_paint_ = now;
    frame_.ShowStatusMessage("Opened " + std::to_string(opened_) + " of " + std::to_string(total_) + " files");
    App().backend().PaintNow(*frame_.PnlStatusMessage);
  }
  void ShowWindows() {
    held_ = false;
    frame_.ReleaseChildShows();
  }

 private:
  using Clock = std::chrono::steady_clock;
  TMainWindow& frame_;
  platform::BusyScope busy_;
  std::size_t total_;
  std::size_t opened_ = 0;
  Clock::time_point last_paint_;
  bool held_ = true;
};

}  // namespace

void TMainWindow::ProcessCommandLine() {
  const std::vector<std::string>& args = App().arguments;
  // A switch applies to names before it too: with /R a missing name opens nothing.
  const bool read_only = ReadOnlyAll || std::ranges::any_of(args, [](const std::string& a) { return a == "/R" || a == "/r"; });
  std::int32_t line = 0;
  std::size_t names = 0;
  for (const std::string& arg : args)
    if (!arg.empty() && (arg[0] != '/' || NamesAFile(arg) || NamesANewFile(arg))) ++names;
  OpeningFiles opening(*this, names);
  auto open = [&](const std::string& name, bool may_create) {
    const bool opened = may_create && !read_only && NamesANewFile(name) ? OpenNewFileWindow(name)
                                                                          : OpenFileWindow(name, false);
    if (opened && line > 0) ActiveFileWindow()->MoveCaretToFileLine(line);
    if (opened) opening.Opened();
    line = 0;
  };
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    if (const std::int32_t n = LineSwitch(arg); n > 0 && !NamesAFile(platform::Files().ExpandFileName(arg))) {
      line = n;
    } else if (arg[0] != '/') {
      // A missing name that starts with "-" is a mistyped switch, not a file to make.
      open(platform::Files().ExpandFileName(arg), arg[0] != '-');
    } else if (arg == "/R" || arg == "/r") {
      ReadOnlyAll = true;
    } else if (arg == "/W" || arg == "/w") {
      WordWrapAll = true;
    } else if (NamesAFile(arg) || NamesANewFile(arg)) {
      // Here "/" also starts every absolute path: a name of an existing file, or of a new one in
      // a folder below the root, is opened; other slash arguments are unknown switches and ignored.
      open(arg, true);
    }
  }
  opening.ShowWindows();
  if (ReadOnlyAll) SetReadOnlyAll(true);
  if (WordWrapAll) SetWordWrapAll(true);
  CascadeIfMany();
}

bool TMainWindow::OpenNewFileWindow(const std::string& name) {
  TFileWindow* window = AddMdiChild(std::make_unique<TFileWindow>(*this));
  window->StartNewFile(name);
  MaximizeIfSingle();
  return true;
}

bool TMainWindow::OpenFileWindow(const std::string& name, bool read_only) {
  TFileWindow* window = AddMdiChild(std::make_unique<TFileWindow>(*this));
  bool success = false;
  try {
    success = window->LoadFile(name);
    if (success) {
      if (read_only || (!name.empty() && platform::Files().IsReadOnly(window->FullFileName())))
        window->SetReadOnly(true);
      AddFileHistory(name);
      MaximizeIfSingle();
    }
  } catch (...) {
    window->Close();
    throw;
  }
  if (!success) window->Close();
  return success;
}

void TMainWindow::MaximizeIfSingle() {
  if (MdiChildCount() == 1) ActiveMdiChild()->window_state = platform::WindowState::Maximized;
}

void TMainWindow::CascadeIfMany() {
  if (MdiChildCount() > 1) Arrange(platform::MdiArrangement::Cascade);
}

void TMainWindow::OpenDroppedFiles(const std::vector<std::string>& files) {
  // The whole dropped name is used: a cut name could open a different file than the one dropped.
  OpeningFiles opening(*this, files.size());
  for (const std::string& name : files)
    if (NamesAFile(name) && OpenFileWindow(name, ReadOnlyAll)) opening.Opened();
  opening.ShowWindows();
}

bool TMainWindow::AppMessage(platform::AppMessage& message) {
  if (message.kind != platform::AppMessage::Kind::DropFiles) return false;
  OpenDroppedFiles(message.files);
  App().Restore();
  return true;
}

void TMainWindow::ShowStatusMessage(const std::string& text) { PnlStatusMessage->caption = text; }

void TMainWindow::AppHint() { ShowStatusMessage(platform::LongHint(App().hint())); }

void TMainWindow::AppIdle() {
  UpdateStatus(false);
  PrepareFatalSave();
  // Another program's change is asked about after the event that activated the window, and
  // never over an open dialog, box or menu.
  if (TFileWindow* w = ActiveFileWindow(); w && w->DiskCheckDue() && !App().ModalOpen()) {
    // Looked up when it runs: by then the frame, or the whole run, may be gone.
    App().Defer([] {
      auto* program = platform::HasApp() ? dynamic_cast<TProgram*>(&App().context()) : nullptr;
      if (program && program->MainWindow)
        if (TFileWindow* active = program->MainWindow->ActiveFileWindow()) active->CheckDiskFile();
    });
  }
}

void TMainWindow::FileExitClick() {
  CloseAllState = CloseAskEach;
  try {
    Close();
  } catch (...) {
    CloseAllState = CloseSingle;
    throw;
  }
  CloseAllState = CloseSingle;
}

void TMainWindow::WinCloseAllClick() {
  CloseAllState = CloseAskEach;
  try {
    const int n = MdiChildCount();
    for (int i = n - 1; i >= 0 && CloseAllState != CloseCancelled; --i)
      if (i < MdiChildCount()) MdiChildren(i)->Close();
  } catch (...) {
    CloseAllState = CloseSingle;
    throw;
  }
  CloseAllState = CloseSingle;
}

TFileWindow* TMainWindow::ActiveFileWindow() const { return static_cast<TFileWindow*>(ActiveMdiChild()); }

TFileWindow* TMainWindow::FileWindow(int index) const { return static_cast<TFileWindow*>(MdiChildren(index)); }

std::string TMainWindow::SafetyCopyFolder() {
  const std::string folder = RecoveryFolder();
  platform::MakePrivateFolder(folder);
  return folder;
}

}  // namespace penna
