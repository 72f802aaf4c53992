// The headless program fixture.
#include "support/penna_fixture.h"

#include "app/program.h"
#include "app/recovery.h"
#include "platform/os/ini_file.h"

namespace penna::test_support {

// Runs the program's forms on a scripted back end. The settings and recovery folders are
// redirected here, before Start builds the application and its forms; Show then displays the frame
// and runs one idle round. Tests must call Start or Launch before using the frame, and script
// failures or unused answers fail the test.
PennaTest::PennaTest() {
  backend.on_failure = [](const std::string& message) { ADD_FAILURE() << "headless script: " << message; };
  platform::SetSettingsFolder(settings.path());
  // Recovery files of the user's own sessions must not reach a test, nor a test's the user.
  SetRecoveryFolder(settings.Path("recovery"));
}

PennaTest::~PennaTest() {
  // Members are destroyed in reverse order, which would remove both temporary folders while the
  // application still lived; releasing it here prevents that.
  app.reset();
}

void PennaTest::Start(const std::vector<std::string>& args, const std::string& exe) {
  app = std::make_unique<platform::Application>(backend);
  // The name and arguments are set before the forms are created, so that they are there for the
  // forms to read.
  app->exe_name = exe;
  app->arguments = args;
  CreateProgramForms(*app);
}

void PennaTest::Show() {
  app->main_form()->Show();
  app->Idle();
}

void PennaTest::Launch(const std::vector<std::string>& args) {
  Start(args);
  Show();
}

TFileWindow* PennaTest::OpenWith(const std::string& name, const std::string& bytes, bool read_only) {
  const std::string path = dir.Write(name, bytes);
  if (!frame().OpenFileWindow(path, read_only)) return nullptr;
  return active();
}

std::vector<std::string> PennaTest::Captions() {
  std::vector<std::string> out;
  for (int i = 0; i < windows(); ++i) out.push_back(window(i)->caption);
  return out;
}

void PennaTest::TearDown() {
  // Runs before the destructor, while the application still exists.
  EXPECT_TRUE(backend.ScriptDone()) << backend.ScriptLeft() << " scripted answers were not used";
}

}  // namespace penna::test_support
