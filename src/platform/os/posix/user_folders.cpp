// The desktop's base-directory conventions; a relative value of a variable is to be ignored.
#include "platform/os/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace penna::platform {

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return ".";
}

// $name when it is absolute, otherwise the home folder's fallback.
std::string BaseFolder(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return value;
  return HomeFolder() + "/" + fallback;
}

}  // namespace

std::string DefaultSettingsFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::vector<std::string> DefaultRecoveryFolders() {
  std::vector<std::string> folders{BaseFolder("XDG_STATE_HOME", ".local/state") + "/penna"};
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
    folders.push_back(std::string(runtime) + "/penna");
  const char* temp = std::getenv("TMPDIR");
  const std::string temp_folder = temp && temp[0] == '/' ? temp : "/tmp";
  folders.push_back(temp_folder + "/penna-" + std::to_string(::geteuid()));
  return folders;
}

}  // namespace penna::platform
