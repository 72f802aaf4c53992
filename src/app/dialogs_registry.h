// The dialogs that exist once for the whole run, made by the program entry after the frame.
#pragma once

namespace penna {

class TAboutBox;
class TFindDialog;
class TReplaceDialog;
class TGotoDialog;
class TPreferencesDialog;
class TSimplePageSetupDialog;

extern TAboutBox* AboutBox;
extern TFindDialog* FindDialog;
extern TReplaceDialog* ReplaceDialog;
extern TGotoDialog* GotoDialog;
extern TPreferencesDialog* PreferencesDialog;
extern TSimplePageSetupDialog* SimplePageSetupDialog;

}  // namespace penna
