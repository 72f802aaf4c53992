// The program's command line as UTF-8 words, the program's own name first.
#pragma once

#include <string>
#include <vector>

namespace penna::platform {

// On POSIX the words as given; on Windows those of the wide command line, whatever the code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace penna::platform
