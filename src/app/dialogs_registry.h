// The dialogs that exist once for the whole run, made by the program entry after the frame.
#pragma once

#include "search/find_dialog.h"
#include "search/goto_dialog.h"

namespace penna {

class TAboutBox;
class TPreferencesDialog;
class TSimplePageSetupDialog;

extern TAboutBox* AboutBox;
extern TPreferencesDialog* PreferencesDialog;
extern TSimplePageSetupDialog* SimplePageSetupDialog;

}  // namespace penna
