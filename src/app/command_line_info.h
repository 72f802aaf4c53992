// The informational switches --help and --version, answered on standard output without a window.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace penna {

// The settings file's base name for a program started as exe: its file name up to the first ".".
std::string IniBaseNameOf(const std::string& exe);

// When the first argument is --help, -h or --version, writes the answer to out and gives the
// exit status; otherwise gives nothing and the editor starts as usual.
std::optional<int> AnswerInfoSwitch(const std::string& exe, const std::vector<std::string>& args, std::ostream& out);

}  // namespace penna
