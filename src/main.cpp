// Program entry: picks the Qt back end and runs the editor.
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line_info.h"
#include "app/program.h"
#include "platform/os/fatal_save.h"
#include "platform/os/program_arguments.h"
#include "ui/qt/qt_backend.h"
#include "ui/services.h"

namespace {

// For the tests of the fatal-error handlers: Ctrl+Shift+F12 calls std::terminate.
class TerminateKey : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F12 && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) std::terminate();
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer on the terminal before any window system is touched.
  const std::vector<std::string> words = penna::platform::ProgramArguments(argc, argv);
  const std::vector<std::string> args(words.begin() + (words.empty() ? 0 : 1), words.end());
  if (auto status = penna::AnswerInfoSwitch(words.empty() ? "penna" : words.front(), args, std::cout)) return *status;
  // Qt 6 scales for high-DPI screens by itself; keep fractional factors as the screen reports them.
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  // Qt sees only the program's name: a file called "-reverse" or "-platform" is the user's, not
  // an option of Qt's (its options stay available through its environment variables).
  int qt_argc = argc > 0 ? 1 : 0;
  char* qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  // The services outlive everything that uses them.
  penna::platform::Services services;
  penna::platform::qt::GuardedApplication qt_app(qt_argc, qt_argv);
  penna::platform::qt::QtBackend backend;
  backend.set_exit_at_once(true);
  // A crash still puts the unsaved texts aside, as far as it can.
  penna::platform::FatalSave::InstallHandlers();
  TerminateKey terminate_key;
  if (std::getenv("PENNA_TEST_TERMINATE_KEY")) qt_app.installEventFilter(&terminate_key);

  // The settings file is named after the program as it was started; a bare name came through the PATH.
  std::string exe = words.empty() ? std::string() : words.front();
  if (exe.find('/') != std::string::npos) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(exe, error);
    if (!error) exe = absolute.lexically_normal().string();
  } else {
    exe = QCoreApplication::applicationFilePath().toStdString();
  }
  return penna::RunPenna(backend, exe, args);
}
