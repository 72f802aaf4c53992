// The informational switches --help and --version.
#include "app/command_line_info.h"

#include "platform/os/ini_file.h"
#include "util/build_variant.h"
#include "util/short_str.h"

namespace penna {

// The folder is cut off before the dot is looked for, so a dot in a folder name cannot end the
// base name: "/opt/app.d/penna.bin" becomes "penna.bin" and then "penna".
std::string IniBaseNameOf(const std::string& exe) {
  std::string name = exe;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  std::string base = util::ShortTextBefore(util::ShortStr(name), ".").str();
  // A file name that begins with a dot has nothing before it, and the settings file still needs a
  // name.
  return base.empty() ? "Penna" : base;
}

// Looks at the first argument alone, so "notes.txt --help" gives nothing and is left to the normal
// start.
std::optional<int> AnswerInfoSwitch(const std::string& exe, const std::vector<std::string>& args, std::ostream& out) {
  if (args.empty()) return std::nullopt;
  const std::string& first = args.front();
  const char* build = kSixteenBit ? "16 bit" : "32 bit";
  if (first == "--version") {
    out << "Penna " << kVersion << " (" << build << ")\n";
    return 0;
  }
  if (first != "--help" && first != "-h") return std::nullopt;
  // Without a slash the whole string is kept; in "/usr/bin/penna" the last slash is at 8, so the
  // name starts at 9.
  const std::string program = exe.substr(exe.find_last_of('/') == std::string::npos ? 0 : exe.find_last_of('/') + 1);
  // Built on IniBaseNameOf rather than on program, so an extension of the executable does not get
  // into the path.
  const std::string settings =
      platform::SettingsFolder() + "/" + IniBaseNameOf(exe) + (kSixteenBit ? ".INI" : ".ini");
  out << "Usage: " << (program.empty() ? "penna" : program) << " [/R] [/W] [[+LINE] FILE...]\n"
      << "Penna " << kVersion << " (" << build << "), a multiple-document plain-text editor.\n"
      << "\n"
      << "  FILE...    open each file in its own edit window; a file that does not exist,\n"
      << "             in a folder that does, opens as a new, empty text saved there\n"
      << "  +LINE      put the caret at the start of that line of the next FILE\n"
      << "  /R         open every file named on the command line read-only (no new files)\n"
      << "  /W         turn word wrap on\n"
      << "  --help     show this text and exit\n"
      << "  --version  show the version and exit\n"
      << "\n"
      << "The switches may be written in either letter case.\n"
      << "Settings are kept in " << settings << "\n";
  return 0;
}

}  // namespace penna
