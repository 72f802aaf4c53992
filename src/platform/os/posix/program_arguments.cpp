// The command line as the system gave it: bytes, which the program takes as UTF-8.
#include "platform/os/program_arguments.h"

namespace penna::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace penna::platform
