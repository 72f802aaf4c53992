// Recovery files: where they live, their format, and how they are found again.
#include "app/recovery.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/main_window.h"
#include "editor/file_window.h"
#include "platform/application.h"
#include "platform/file_system.h"
#include "platform/safe_save.h"

namespace penna {

namespace {

std::string recovery_folder_override;

// "penna-recovery 1", the length of the name, the name, then the text as the window held it.
constexpr std::string_view kMagic = "penna-recovery 1\n";
constexpr std::string_view kSuffix = ".recovery";

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return ".";
}

}  // namespace

std::string RecoveryFolder() {
  if (!recovery_folder_override.empty()) return recovery_folder_override;
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is to be ignored.
  if (state && state[0] == '/') return std::string(state) + "/penna";
  return HomeFolder() + "/.local/state/penna";
}

void SetRecoveryFolder(const std::string& path) { recovery_folder_override = path; }

std::string RecoveryHeader(const std::string& name) {
  return std::string(kMagic) + std::to_string(name.size()) + "\n" + name + "\n";
}

std::optional<RecoveredText> ParseRecoveryFile(const std::string& file, std::string_view bytes) {
  if (!bytes.starts_with(kMagic)) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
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
  result.text = std::string(bytes.substr(length + 1));
  return result;
}

std::vector<RecoveredText> ReadRecoveryFiles() {
  std::vector<RecoveredText> found;
  const std::string folder = RecoveryFolder();
  for (const std::string& name : platform::Files().ListFiles(folder)) {
    if (!name.ends_with(kSuffix)) continue;
    const std::string file = folder + "/" + name;
    try {
      if (auto text = ParseRecoveryFile(file, platform::Files().ReadFile(file))) found.push_back(std::move(*text));
    } catch (const platform::FileError&) {
      // One that cannot be read stays for a later start.
    }
  }
  return found;
}

std::string NewRecoveryFileName() {
  // The time first, so that the texts come back in the order they were put aside.
  static int counter = 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  return RecoveryFolder() + "/" + std::to_string(micros) + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(++counter) + std::string(kSuffix);
}

void TMainWindow::WriteRecoveryFiles() {
  for (int i = 0; i < MdiChildCount(); ++i) {
    TFileWindow& w = *FileWindow(i);
    if (!w.Memo->Modified()) continue;
    // Each text on its own: one that cannot be written does not keep the others from being.
    try {
      platform::Files().CreateFolder(RecoveryFolder());
      if (w.RecoveryFile.empty()) w.RecoveryFile = NewRecoveryFileName();
      const std::string header = RecoveryHeader(w.FileName.empty() ? std::string() : w.FullFileName());
      platform::SaveFile(platform::Files(), w.RecoveryFile, {}, [&](const platform::FileSystem::ChunkSink& sink) {
        sink(header);
        w.Memo->ForEachTextChunk(sink);
      });
    } catch (const std::exception&) {
    }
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
                       "Unable to load \"" + recovered.file + "\"\r" + error.what(), platform::kButtonOk);
      continue;
    }
    // Unsaved, as it was: Save writes it under its own name, and then the recovery file goes.
    window->Memo->SetSelStart(0);
    window->Memo->SetModified(true);
    window->RecoveryFile = recovered.file;
    recovered.text.clear();
  }
  MaximizeIfSingle();
  CascadeIfMany();
}

}  // namespace penna
