// The program entry: the application's title and help file, the frame, the dialogs, the message loop.
#include "app/program.h"

#include <cassert>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/preferences_dialog.h"
#include "editor/page_setup_dialog.h"
#include "search/find_dialog.h"
#include "search/goto_dialog.h"

namespace penna {

// Builds the run's one context and hangs the dialogs on it, and RunPenna then starts the message
// loop over them. The context has to exist first, since the frame and the find and replace dialogs
// take it in their constructors. Those two also receive program.MainWindow, which starts out null
// and is not assigned here, so the frame must be created before them.
TProgram& CreateProgramForms(platform::Application& app) {
  TProgram& program = app.MakeContext<TProgram>(app.backend());
  app.title = "Penna";
  program.help.file = "PENNA.HLP";
  app.CreateForm<TMainWindow>(program);
  program.AboutBox = app.CreateForm<TAboutBox>();
  program.FindDialog = app.CreateForm<TFindDialog>(program, program.MainWindow);
  program.ReplaceDialog = app.CreateForm<TReplaceDialog>(program, program.MainWindow);
  program.GotoDialog = app.CreateForm<TGotoDialog>();
  program.PreferencesDialog = app.CreateForm<TPreferencesDialog>();
  program.SimplePageSetupDialog = app.CreateForm<TSimplePageSetupDialog>();
  return program;
}

TProgram& ProgramOf(platform::Application& app) {
  auto* program = dynamic_cast<TProgram*>(&app.context());
  assert(program && "the application runs no program");
  return *program;
}

int RunPenna(platform::Backend& backend, const std::string& exe, const std::vector<std::string>& args) {
  platform::Application app(backend);
  // Set before the forms are made, so the name and arguments are in place when the frame is
  // constructed.
  app.exe_name = exe;
  app.arguments = args;
  CreateProgramForms(app);
  app.Run();
  return 0;
}

}  // namespace penna
