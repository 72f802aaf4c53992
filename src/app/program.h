// The program entry, independent of the back end that main() picks.
#pragma once

#include <string>
#include <vector>

#include "ui/application.h"

namespace penna {

// Sets the title and help file and creates the frame and then the dialogs, in that order.
void CreateProgramForms(platform::Application& app);

// Runs the editor on the given back end: creates the frame and the dialogs, then the message loop.
// exe is the path of the running program, args the command-line arguments after it.
int RunPenna(platform::Backend& backend, const std::string& exe, const std::vector<std::string>& args);

}  // namespace penna
