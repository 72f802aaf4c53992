// The program entry, independent of the back end that main() picks, and what it keeps for the run.
#pragma once

#include <string>
#include <vector>

#include "search/search_context.h"
#include "ui/application.h"

namespace penna {

class TMainWindow;
class TAboutBox;
class TPreferencesDialog;
class TSimplePageSetupDialog;

// The program's context: the frame, the dialogs that exist once for the whole run, the search
// state (as search/ sees it) and the help file. The application owns it; the frame and the
// dialogs are the application's forms, made by CreateProgramForms.
class TProgram final : public platform::ProgramContext, public TSearchContext {
 public:
  explicit TProgram(platform::Backend& backend) : ProgramContext(backend) {}

  TMainWindow* MainWindow = nullptr;
  TAboutBox* AboutBox = nullptr;
  TPreferencesDialog* PreferencesDialog = nullptr;
  TSimplePageSetupDialog* SimplePageSetupDialog = nullptr;
};

// Makes the program's context for the application, sets the title and help file, and creates
// the frame and then the dialogs, in that order.
TProgram& CreateProgramForms(platform::Application& app);

// The context of an application that CreateProgramForms set up.
TProgram& ProgramOf(platform::Application& app);

// Runs the editor on the given back end: creates the frame and the dialogs, then the message loop.
// exe is the path of the running program, args the command-line arguments after it.
int RunPenna(platform::Backend& backend, const std::string& exe, const std::vector<std::string>& args);

}  // namespace penna
