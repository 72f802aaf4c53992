// Where this user's settings and put-aside texts belong, as the system's conventions name them.
#pragma once

#include <string>
#include <vector>

namespace penna::platform {

// The folder that holds the settings file.
std::string DefaultSettingsFolder();
// The folder for recovery files first, then those to try when it cannot be written.
std::vector<std::string> DefaultRecoveryFolders();

}  // namespace penna::platform
