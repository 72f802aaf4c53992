// The program entry: the application's title and help file, the frame, the dialogs, the message loop.
#include "app/program.h"

#include "app/dialogs_registry.h"
#include "app/main_window.h"
#include "app/about_box.h"
#include "app/preferences_dialog.h"
#include "editor/page_setup_dialog.h"
#include "search/find_dialog.h"
#include "search/goto_dialog.h"

namespace penna {

TAboutBox* AboutBox = nullptr;
TFindDialog* FindDialog = nullptr;
TReplaceDialog* ReplaceDialog = nullptr;
TGotoDialog* GotoDialog = nullptr;
TPreferencesDialog* PreferencesDialog = nullptr;
TSimplePageSetupDialog* SimplePageSetupDialog = nullptr;

void CreateProgramForms(platform::Application& app) {
  app.title = "Penna";
  app.help_file = "PENNA.HLP";
  app.CreateForm<TMainWindow>();
  AboutBox = app.CreateForm<TAboutBox>();
  FindDialog = app.CreateForm<TFindDialog>();
  ReplaceDialog = app.CreateForm<TReplaceDialog>();
  FindDialog->frame = ReplaceDialog->frame = MainWindow;
  GotoDialog = app.CreateForm<TGotoDialog>();
  PreferencesDialog = app.CreateForm<TPreferencesDialog>();
  SimplePageSetupDialog = app.CreateForm<TSimplePageSetupDialog>();
}

int RunPenna(platform::Backend& backend, const std::string& exe, const std::vector<std::string>& args) {
  platform::Application app(backend);
  app.exe_name = exe;
  app.arguments = args;
  CreateProgramForms(app);
  app.Run();
  return 0;
}

}  // namespace penna
