// What a program keeps for its whole run besides its forms, owned by its application.
#pragma once

#include <string>

#include "ui/backend.h"

namespace penna::platform {

// The program's help file and the help viewer's calls for it.
class Help {
 public:
  explicit Help(Backend& backend) : backend_(backend) {}

  std::string file;

  void Contents() { backend_.HelpContents(file); }
  void Context(int context) { backend_.HelpContext(file, context); }
  void Quit() { backend_.HelpQuit(file); }

 private:
  Backend& backend_;
};

// The objects of one run and the state they share. The application owns one (a program makes its
// own kind of it before its forms) and drops it after its forms, so a new application starts
// with nothing of an earlier one.
class ProgramContext {
 public:
  explicit ProgramContext(Backend& backend) : help(backend) {}
  virtual ~ProgramContext() = default;
  ProgramContext(const ProgramContext&) = delete;
  ProgramContext& operator=(const ProgramContext&) = delete;

  Help help;
};

}  // namespace penna::platform
