// Recovery files: where they live, their format, and how they are found again.
#include "app/recovery.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

#include "app/main_window.h"
#include "editor/file_window.h"
#include "ui/application.h"
#include "platform/os/fatal_save.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "platform/os/system_services.h"
#include "platform/os/user_folders.h"

namespace penna {

namespace {

// "penna-recovery 2", the length of the name, the name, a line with the file's line-break style
// and its state on disk ("file DEVICE INODE SIZE MTIME_NS", "missing" or "-"), then the text as
// the window held it. Files of the first form, without that line, are still read.
constexpr std::string_view kMagic1 = "penna-recovery 1\n";
constexpr std::string_view kMagic2 = "penna-recovery 2\n";
constexpr std::string_view kSuffix = ".recovery";

constexpr std::pair<platform::LineBreakStyle, std::string_view> kBreakNames[] = {
    {platform::LineBreakStyle::CrLf, "crlf"}, {platform::LineBreakStyle::Lf, "lf"}, {platform::LineBreakStyle::Cr, "cr"}};

// A decimal of up to 20 digits at the start of text, and the rest after one blank (or the end).
template <typename T>
std::optional<T> TakeNumber(std::string_view& text) {
  const std::size_t end = std::min(text.find(' '), text.size());
  T value{};
  const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
  if (end == 0 || error != std::errc() || stop != text.data() + end) return std::nullopt;
  text.remove_prefix(std::min(end + 1, text.size()));
  return value;
}

std::string StateLine(platform::LineBreakStyle breaks, const std::optional<platform::FileInfo>& state) {
  std::string line;
  for (const auto& [style, name] : kBreakNames)
    if (style == breaks) line = name;
  if (!state || (state->kind != platform::FileInfo::Kind::Regular && state->kind != platform::FileInfo::Kind::Missing)) {
    line += " -";
  } else if (state->kind == platform::FileInfo::Kind::Missing) {
    line += " missing";
  } else {
    line += " file " + std::to_string(state->device) + " " + std::to_string(state->inode) + " " +
            std::to_string(state->size) + " " + std::to_string(state->modified_ns);
  }
  return line + "\n";
}

// The style and state of a state line (without its break); false when it is none.
bool ParseStateLine(std::string_view line, RecoveredText& result) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  bool known = false;
  for (const auto& [style, name] : kBreakNames) {
    if (line.substr(0, blank) == name) {
      result.breaks = style;
      known = true;
    }
  }
  if (!known) return false;
  line.remove_prefix(blank + 1);
  if (line == "-") return true;
  platform::FileInfo state;
  if (line == "missing") {
    result.disk_state = state;
    return true;
  }
  if (!line.starts_with("file ")) return false;
  line.remove_prefix(5);
  const auto device = TakeNumber<std::uint64_t>(line);
  const auto inode = TakeNumber<std::uint64_t>(line);
  const auto size = TakeNumber<std::uint64_t>(line);
  const auto modified = TakeNumber<std::int64_t>(line);
  if (!device || !inode || !size || !modified || !line.empty()) return false;
  state.kind = platform::FileInfo::Kind::Regular;
  state.device = *device;
  state.inode = *inode;
  state.size = *size;
  state.modified_ns = *modified;
  result.disk_state = state;
  return true;
}

}  // namespace

std::string RecoveryFolder() {
  const std::string& chosen = platform::System().recovery_folder;
  return chosen.empty() ? platform::DefaultRecoveryFolders().front() : chosen;
}

void SetRecoveryFolder(const std::string& path) {
  platform::System().recovery_folder = path;
  platform::System().fallback_recovery_folders.clear();
}

std::vector<std::string> FallbackRecoveryFolders() {
  if (!platform::System().recovery_folder.empty()) return platform::System().fallback_recovery_folders;
  std::vector<std::string> folders = platform::DefaultRecoveryFolders();
  folders.erase(folders.begin());
  return folders;
}

void SetFallbackRecoveryFolders(const std::vector<std::string>& folders) {
  platform::System().fallback_recovery_folders = folders;
}

std::vector<std::string> RecoveryFolders() {
  std::vector<std::string> folders{RecoveryFolder()};
  for (std::string& folder : FallbackRecoveryFolders())
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  return folders;
}

std::string RecoveryHeader(const std::string& name, platform::LineBreakStyle breaks,
                           const std::optional<platform::FileInfo>& disk_state) {
  return std::string(kMagic2) + std::to_string(name.size()) + "\n" + name + "\n" + StateLine(breaks, disk_state);
}

std::string RecoveryLockName(const std::string& file) { return file + ".lock"; }

std::optional<RecoveredText> ParseRecoveryFile(const std::string& file, std::string_view bytes) {
  const bool second_form = bytes.starts_with(kMagic2);
  if (!second_form && !bytes.starts_with(kMagic1)) return std::nullopt;
  bytes.remove_prefix(kMagic1.size());
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos || end == 0 || end > 10) return std::nullopt;
  std::size_t length = 0;
  for (const char c : bytes.substr(0, end)) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  bytes.remove_prefix(end + 1);
  if (bytes.size() < length + 1 || bytes[length] != '\n') return std::nullopt;
  RecoveredText result;
  result.file = file;
  result.name = std::string(bytes.substr(0, length));
  bytes.remove_prefix(length + 1);
  if (second_form) {
    const std::size_t line_end = bytes.find('\n');
    if (line_end == std::string_view::npos || !ParseStateLine(bytes.substr(0, line_end), result)) return std::nullopt;
    bytes.remove_prefix(line_end + 1);
  }
  result.text = std::string(bytes);
  return result;
}

std::vector<RecoveredText> ReadRecoveryFiles() {
  // Texts that had to go to a fallback folder come back too, in the order they were put aside.
  std::vector<std::pair<std::string, std::string>> names;  // leaf, folder
  for (const std::string& folder : RecoveryFolders())
    for (const std::string& name : platform::Files().ListFiles(folder))
      if (name.ends_with(kSuffix)) names.emplace_back(name, folder);
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RecoveredText> found;
  for (const auto& [name, folder] : names) {
    const std::string file = folder + "/" + name;
    try {
      // Held first, so that two instances starting at once never both offer it; one whose
      // text went meanwhile (saved by the instance that held it) is no longer there to read.
      std::unique_ptr<platform::FileLock> lock;
      try {
        lock = platform::Files().TryLock(RecoveryLockName(file));
        if (!lock) continue;
      } catch (const platform::FileError&) {
        // A folder that takes no lock file (read-only): the text is offered all the same.
      }
      if (!platform::Files().Exists(file)) continue;
      if (auto text = ParseRecoveryFile(file, platform::Files().ReadFile(file))) {
        text->lock = std::move(lock);
        found.push_back(std::move(*text));
      }
    } catch (const platform::FileError&) {
      // One that cannot be read (or held) stays for a later start.
    }
  }
  return found;
}

std::string NewRecoveryFileName() {
  // The time first, so that the texts come back in the order they were put aside.
  static int counter = 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  return RecoveryFolder() + "/" + std::to_string(micros) + "-" + std::to_string(platform::ProcessId()) + "-" +
         std::to_string(++counter) + std::string(kSuffix);
}

namespace {

std::string LeafOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string RecoveryHeaderOf(const TFileWindow& w) {
  return RecoveryHeader(w.FileName.empty() ? std::string() : w.FullFileName(), w.Memo->LineBreaks(), w.DiskState());
}

// Held before it is written, a recovery file is never offered by another instance while this one lives.
void HoldRecoveryFile(TFileWindow& w, const std::string& file) {
  const std::string name = RecoveryLockName(file);
  if (w.RecoveryLock && w.RecoveryLock->path() == name) return;
  try {
    std::unique_ptr<platform::FileLock> lock = platform::Files().TryLock(name);
    if (!lock) return;
    // The text moved to another folder: its old lock file goes with the old copy.
    if (w.RecoveryLock) platform::Files().Delete(w.RecoveryLock->path());
    w.RecoveryLock = std::move(lock);
  } catch (const platform::FileError&) {
    // The text matters more than the hold on it.
  }
}

// The complete file under a temporary name first, readable by this user only, then renamed.
void WriteRecoveryFile(const std::string& file, const std::string& header, const platform::Memo& memo) {
  platform::FileSystem& files = platform::Files();
  std::unique_ptr<platform::OutputFile> out = files.CreateTemporary(file);
  try {
    out->Write(header);
    memo.ForEachTextChunk([&out](std::string_view chunk) { out->Write(chunk); });
    out->Sync();
    out->Close();
    files.MoveOver(out->path(), file);
  } catch (...) {
    files.Delete(out->path());
    throw;
  }
  files.SyncFolder(FolderOf(file));
}

}  // namespace

bool TMainWindow::WriteRecoveryFiles() {
  const std::vector<std::string> folders = RecoveryFolders();
  bool all = true;
  for (int i = 0; i < MdiChildCount(); ++i) {
    TFileWindow& w = *FileWindow(i);
    if (!w.Memo->Modified()) continue;
    if (w.RecoveryFile.empty()) w.RecoveryFile = NewRecoveryFileName();
    const std::string leaf = LeafOf(w.RecoveryFile);
    // Each text on its own, each folder in turn: one that cannot be written does not keep the
    // others from being.
    std::string failure;
    bool written = false;
    for (const std::string& folder : folders) {
      try {
        platform::MakePrivateFolder(folder);
        const std::string file = folder + "/" + leaf;
        HoldRecoveryFile(w, file);
        WriteRecoveryFile(file, RecoveryHeaderOf(w), *w.Memo);
        // An older copy elsewhere would come back beside this one.
        if (file != w.RecoveryFile) platform::Files().Delete(w.RecoveryFile);
        w.RecoveryFile = file;
        written = true;
        break;
      } catch (const std::bad_alloc&) {
        failure = "Not enough memory";
      } catch (const std::exception& error) {
        failure = error.what();
      }
    }
    if (written) continue;
    all = false;
    // The display may be gone: the terminal or the session's log is the one place left to say it.
    for (char& c : failure)
      if (c == '\r') c = ' ';
    std::fprintf(stderr, "penna: the unsaved text of \"%s\" could not be put aside: %s\n", w.DisplayName().c_str(),
                 failure.c_str());
  }
  return all;
}

void TMainWindow::PrepareFatalSave() {
  for (int i = 0; i < MdiChildCount(); ++i) {
    TFileWindow& w = *FileWindow(i);
    if (!w.Memo->Modified()) continue;
    if (!w.FatalEntry) w.FatalEntry = std::make_unique<platform::FatalSave::Entry>(*w.Memo);
    if (w.RecoveryFile.empty()) w.RecoveryFile = NewRecoveryFileName();
    std::string header = RecoveryHeaderOf(w);
    std::string leaf = LeafOf(w.RecoveryFile);
    if (header != w.FatalEntry->header() || leaf != w.FatalEntry->leaf()) w.FatalEntry->Prepare(leaf, header);
  }
}

void TMainWindow::OfferRecovery() {
  std::vector<RecoveredText> texts = ReadRecoveryFiles();
  if (texts.empty()) return;
  const std::string question =
      texts.size() == 1 ? "1 unsaved text was recovered from the end of the last session. Open it?"
                        : std::to_string(texts.size()) +
                              " unsaved texts were recovered from the end of the last session. Open them?";
  // No keeps them for a later start.
  if (platform::App().MessageBox(platform::MessageKind::Confirmation, question, platform::kButtonYes | platform::kButtonNo) !=
      platform::ModalResult::Yes) {
    return;
  }
  for (RecoveredText& recovered : texts) {
    TFileWindow* window = AddMdiChild(std::make_unique<TFileWindow>(*this));
    window->SetFileName(recovered.name);
    try {
      window->Memo->LoadText(recovered.text);
    } catch (const std::exception& error) {
      window->Close();
      platform::App().MessageBox(platform::MessageKind::Error,
                       "Unable to load \"" + recovered.file + "\"\r" + platform::FailureText(error), platform::kButtonOk);
      continue;
    }
    // Unsaved, as it was: Save writes it under its own name in the file's own line breaks, asks
    // first when another program changed the file since the text was read, and then the
    // recovery file goes.
    window->Memo->SetLineBreaks(recovered.breaks);
    if (recovered.disk_state) window->RememberDiskState(*recovered.disk_state);
    window->Memo->SetSelStart(0);
    window->Memo->SetModified(true);
    window->RecoveryFile = recovered.file;
    window->RecoveryLock = std::move(recovered.lock);
    recovered.text.clear();
  }
  MaximizeIfSingle();
  CascadeIfMany();
}

}  // namespace penna
