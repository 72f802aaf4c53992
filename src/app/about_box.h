// The About box: the program's name, version, copyright and contact line.
#pragma once

#include "ui/controls.h"
#include "ui/form.h"

namespace penna {

// A small modal dialog naming the program and its version, closed by its OK button.
class TAboutBox : public platform::Form {
 public:
  TAboutBox();

  platform::Panel* TextPanel = nullptr;
  platform::Label* ProgramIdent = nullptr;
  platform::Label* ProgramTitle = nullptr;
  platform::Image* ProgramIcon = nullptr;
  platform::Label* Copyright = nullptr;
  platform::Label* AuthorEmail = nullptr;
  platform::Button* OKButton = nullptr;

  void FormCreate();
};

}  // namespace penna
