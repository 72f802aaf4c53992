// The frame's menu, tool bar and status bar, built as the user sees them.
#include "app/main_window.h"

namespace penna {

using platform::Align;
using platform::Bevel;
using platform::MenuItem;
using platform::Panel;
using platform::SpeedButton;
using platform::TextAlign;

void TMainWindow::CreateMenus() {
  MnuMainWindow = MakeMainMenu("MnuMainWindow");
  auto header = [this](const char* name, const char* caption) {
    MenuItem* item = MnuMainWindow->Add(name, caption);
    item->OnClick = [this](MenuItem&) { MnuHeaderClick(); };
    return item;
  };
  auto item = [](MenuItem* menu, const char* name, const char* caption, const char* shortcut, const char* hint,
                 std::function<void()> handler) {
    MenuItem* i = menu->Add(name, caption, shortcut, hint);
    if (handler) i->OnClick = [handler](MenuItem&) { handler(); };
    return i;
  };
  auto sep = [](MenuItem* menu, const char* name) { return menu->Add(name, "-"); };

  MnuFile = header("MnuFile", "&File");
  MnuFileNew = item(MnuFile, "MnuFileNew", "&New", "", "Create new empty edit window", [this] { FileNewClick(); });
  MnuFileOpen = MnuFile->Add("MnuFileOpen", "&Open...", "", "Open existing text file");
  MnuFileOpen->OnClick = [this](MenuItem& s) { FileOpenClick(&s); };
  MnuFileView = MnuFile->Add("MnuFileView", "&View...", "", "Open existing text file in read-only mode");
  MnuFileView->OnClick = [this](MenuItem& s) { FileOpenClick(&s); };
  MnuFileSave = item(MnuFile, "MnuFileSave", "&Save", "F2", "Save current edit window to disk, using its current name",
                     [this] { FileSaveClick(); });
  // The keys this desktop's programs use for Open and Save, where the menus leave them free.
  MnuFileOpen->extra_shortcuts = {platform::Shortcut::Parse("Ctrl+O")};
  MnuFileSave->extra_shortcuts = {platform::Shortcut::Parse("Ctrl+S")};
  MnuFileSaveAs = item(MnuFile, "MnuFileSaveAs", "Save &As...", "",
                       "Save current edit window to disk, specifying a filename", [this] { FileSaveAsClick(); });
  MnuFileSaveAll = item(MnuFile, "MnuFileSaveAll", "Save A&ll", "", "Save all open edit windows to disk",
                        [this] { FileSaveAllClick(); });
  MnuFileSep1 = sep(MnuFile, "MnuFileSep1");
  MnuFilePageSetup = item(MnuFile, "MnuFilePageSetup", "Pa&ge Setup...", "", "Set  page print parameters",
                          [this] { FilePageSetupClick(); });
  MnuFilePrintSetup = item(MnuFile, "MnuFilePrintSetup", "P&rint Setup...", "", "Change printer settings",
                           [this] { FilePrintSetupClick(); });
  MnuFilePrint = item(MnuFile, "MnuFilePrint", "&Print...", "", "Print text in current edit window",
                      [this] { FilePrintClick(); });
  MnuFileSep2 = sep(MnuFile, "MnuFileSep2");
  MnuFileExit = item(MnuFile, "MnuFileExit", "E&xit", "Alt+X", "Exit the application", [this] { FileExitClick(); });

  MnuEdit = header("MnuEdit", "&Edit");
  MnuEditUndo = item(MnuEdit, "MnuEditUndo", "&Undo", "Ctrl+Z", "Undo the last change", [this] { EditUndoClick(); });
  MnuEditSep1 = sep(MnuEdit, "MnuEditSep1");
  MnuEditCut = item(MnuEdit, "MnuEditCut", "Cu&t", "Ctrl+X", "Cut selected text to clipboard",
                    [this] { EditCutClick(); });
  MnuEditCopy = item(MnuEdit, "MnuEditCopy", "&Copy", "Ctrl+C", "Copy selected text to clipboard",
                     [this] { EditCopyClick(); });
  MnuEditPaste = item(MnuEdit, "MnuEditPaste", "&Paste", "Ctrl+V", "Paste text from clipboard",
                      [this] { EditPasteClick(); });
  MnuEditDelete = item(MnuEdit, "MnuEditDelete", "&Delete", "Del", "Delete selected text",
                       [this] { EditDeleteClick(); });
  MnuEditSep2 = sep(MnuEdit, "MnuEditSep2");
  MnuEditCutTo = item(MnuEdit, "MnuEditCutTo", "Cut to...", "Ctrl+Alt+X",
                      "Cut selected text to disk, specifying a filename", [this] { EditCutToClick(); });
  MnuEditCopyTo = item(MnuEdit, "MnuEditCopyTo", "Copy to...", "Ctrl+Alt+C",
                       "Copy selected text to disk, specifying a filename", [this] { EditCopyToClick(); });
  MnuEditPasteFrom = item(MnuEdit, "MnuEditPasteFrom", "Paste from...", "Ctrl+Alt+V",
                          "Insert text from an external file", [this] { EditPasteFromClick(); });
  MnuEditSep3 = sep(MnuEdit, "MnuEditSep3");
  MnuEditChangeCase = item(MnuEdit, "MnuEditChangeCase", "Change Case", "Ctrl+Shift+6",
                           "Change upper/lower case in selected text", [this] { EditChangeCaseClick(); });
  MnuEditSelectAll = item(MnuEdit, "MnuEditSelectAll", "Select &All", "", "Select all text in current edit window",
                          [this] { EditSelectAllClick(); });

  MnuSearch = header("MnuSearch", "&Search");
  MnuFind = item(MnuSearch, "MnuFind", "&Find...", "Ctrl+F", "Find a string", [this] { FindClick(); });
  MnuFindReplace = item(MnuSearch, "MnuFindReplace", "Repl&ace...", "Ctrl+A", "Replace a string by another",
                        [this] { FindReplaceClick(); });
  MnuFindAgain = item(MnuSearch, "MnuFindAgain", "&Search Again", "F3", "Repeat the last Find or Replace action",
                      [this] { FindAgainClick(); });
  MnuFindSep1 = sep(MnuSearch, "MnuFindSep1");
  MnuFindLine = item(MnuSearch, "MnuFindLine", "&Go to Line...", "Ctrl+G",
                     "Go to a specified line number in the current edit window", [this] { FindLineClick(); });
  MnuFindBrLft = item(MnuSearch, "MnuFindBrLft", "Match Bracket &Left", "Ctrl+N", "", [this] { FindBrLftClick(); });
  MnuFindBrRgt = item(MnuSearch, "MnuFindBrRgt", "Match Bracket &Right", "Ctrl+M",
                      "Find matching bracket ({[< >]})", [this] { FindBrRgtClick(); });

  MnuOptions = header("MnuOptions", "&Options");
  MnuOptPreferences = item(MnuOptions, "MnuOptPreferences", "&Preferences...", "F9", "Set preferences",
                           [this] { OptPreferencesClick(); });
  MnuOptClearFileHist = item(MnuOptions, "MnuOptClearFileHist", "Clear File &History", "",
                             "Clear the File History list", [this] { OptClearFileHistClick(); });
  MnuOptDflFont = item(MnuOptions, "MnuOptDflFont", "&Default Font...", "", "Select default display font",
                       [this] { OptDflFontClick(); });
  MnuOptWordWrapAll = item(MnuOptions, "MnuOptWordWrapAll", "Word Wrap All", "",
                           "Toggle word wrap for all edit windows", [this] { OptWordWrapAllClick(); });
  MnuOptReadOnlyAll = item(MnuOptions, "MnuOptReadOnlyAll", "Read Only All", "",
                           "Toggle read-only mode for all edit windows", [this] { OptReadOnlyAllClick(); });
  MnuOptSep1 = sep(MnuOptions, "MnuOptSep1");
  MnuOptCurFont = item(MnuOptions, "MnuOptCurFont", "&Current Font...", "",
                       "Select display font for the active edit window", [this] { OptCurFontClick(); });
  MnuOptWordWrap = item(MnuOptions, "MnuOptWordWrap", "&Word Wrap", "Ctrl+W",
                        "Toggle word wrap for the active edit window", [this] { OptWordWrapClick(); });
  MnuOptReadonly = item(MnuOptions, "MnuOptReadonly", "&Read Only", "Ctrl+R",
                        "Toggle read-only mode for the active edit window", [this] { OptReadOnlyClick(); });

  MnuWindow = header("MnuWindow", "&Window");
  window_menu = MnuWindow;
  MnuWinTileDown = item(MnuWindow, "MnuWinTileDown", "Tile &Down", "", "Tile edit windows vertically",
                        [this] { WinTileDownClick(); });
  MnuWinTileAcross = item(MnuWindow, "MnuWinTileAcross", "Tile &Across", "", "Tile edit windows horizontally",
                          [this] { WinTileAcrossClick(); });
  MnuWinCascade = item(MnuWindow, "MnuWinCascade", "&Cascade", "", "Cascade edit windows",
                       [this] { WinCascadeClick(); });
  MnuWinMinimizeAll = item(MnuWindow, "MnuWinMinimizeAll", "&Minimize All", "", "Minimize all edit windows",
                           [this] { MnuWinMinimizeAllClick(); });
  MnuWinArrangeIcons = item(MnuWindow, "MnuWinArrangeIcons", "Arrange &Icons", "",
                            "Arrange edit window icons, if any", [this] { WinArrangeIconsClick(); });
  MnuWinSep1 = sep(MnuWindow, "MnuWinSep1");
  MnuWinNext = item(MnuWindow, "MnuWinNext", "&Next", "F6", "Activate next edit window", [this] { WinNextClick(); });
  MnuWinPrevious = item(MnuWindow, "MnuWinPrevious", "&Previous", "Shift+F6", "Activate previous edit window",
                        [this] { WinPreviousClick(); });
  MnuWinSep2 = sep(MnuWindow, "MnuWinSep2");
  MnuWinClose = item(MnuWindow, "MnuWinClose", "C&lose", "Ctrl+F4", "Close active edit window",
                     [this] { WinCloseClick(); });
  MnuWinCloseAll = item(MnuWindow, "MnuWinCloseAll", "Cl&ose All", "", "Close all edit windows",
                        [this] { WinCloseAllClick(); });

  MnuHelp = header("MnuHelp", "&Help");
  auto help = [this](const char* name, const char* caption, const char* shortcut, const char* hint) {
    MenuItem* i = MnuHelp->Add(name, caption, shortcut, hint);
    i->OnClick = [this](MenuItem& s) { HelpInfoClick(&s); };
    return i;
  };
  MnuHelpIndex = help("MnuHelpIndex", "&Index", "F1", "Display Help index (table of contents)");
  MnuHelpGeneral = help("MnuHelpGeneral", "&General Information", "", "General information about this program");
  MnuHelpUsage = help("MnuHelpUsage", "Program &Usage", "", "How to use this program");
  MnuHelpSearch = help("MnuHelpSearch", "&Searching", "", "Help on finding and replacing text");
  MnuHelpPrint = help("MnuHelpPrint", "Printing", "", "Help on printing the text in an edit window");
  MnuHelpSep1 = sep(MnuHelp, "MnuHelpSep1");
  MnuHelpKeys = MnuHelp->Add("MnuHelpKeys", "Special &Keys", "", "Special keys that can be used in an edit window");
  MnuKeyCtrlQ = item(MnuHelpKeys, "MnuKeyCtrlQ", "Dummy", "Ctrl+Q", "No operation", [this] { MnuKeyCtrlQClick(); });
  MnuKeyFindAgain = item(MnuHelpKeys, "MnuKeyFindAgain", "Search Again", "Ctrl+L", "", [this] { FindAgainClick(); });
  MnuKeyDeleteLine = item(MnuHelpKeys, "MnuKeyDeleteLine", "Delete Line", "Ctrl+Y", "Delete current line",
                          [this] { KeyDeleteLineClick(); });
  MnuKeyInsertLine = item(MnuHelpKeys, "MnuKeyInsertLine", "Insert Line", "Ctrl+Enter", "Insert an empty line",
                          [this] { KeyInsertLineClick(); });
  MnuKeyInsert = item(MnuHelpKeys, "MnuKeyInsert", "Insert", "Ins", "Insert or Overwrite mode toggle",
                      [this] { KeyInsertClick(); });
  MnuHelpAbout = item(MnuHelp, "MnuHelpAbout", "&About...", "", "Information about this program",
                      [this] { HelpAboutClick(); });
}

void TMainWindow::CreateToolBar() {
  PnlToolBar = Make<Panel>(this, "PnlToolBar");
  PnlToolBar->align = Align::Top;
  PnlToolBar->height = 24;
  auto button = [this](const char* name, int left, const char* hint, const char* glyph, std::function<void()> handler,
                       int group = 0) {
    SpeedButton* b = Make<SpeedButton>(PnlToolBar, name);
    b->SetBounds(left, 2, 20, 20);
    b->hint = hint;
    b->glyph = glyph;
    b->group_index = group;
    b->allow_all_up = group > 0;
    b->OnClick = std::move(handler);
    return b;
  };
  BtnFileExit = button("BtnFileExit", 2, "Exit|Exit the application", "application-exit", [this] { FileExitClick(); });
  BtnFileNew = button("BtnFileNew", 27, "New|Create new empty edit window", "document-new", [this] { FileNewClick(); });
  BtnFileOpen = button("BtnFileOpen", 47, "Open|Open existing text file", "document-open",
                       [this] { FileOpenClick(nullptr); });
  BtnFileSave = button("BtnFileSave", 67, "Save|Save current edit window to disk, using its current name",
                       "document-save", [this] { FileSaveClick(); });
  BtnFileSaveAll = button("BtnFileSaveAll", 87, "Save All|Save all open edit windows to disk", "document-save-all",
                          [this] { FileSaveAllClick(); });
  BtnFilePrint = button("BtnFilePrint", 112, "Print|Print all text in current edit window", "document-print",
                        [this] { FilePrintBtnClick(); });
  BtnEditCut = button("BtnEditCut", 137, "Cut|Cut selected text to clipboard", "edit-cut", [this] { EditCutClick(); });
  BtnEditCopy = button("BtnEditCopy", 157, "Copy|Copy selected text to clipboard", "edit-copy",
                       [this] { EditCopyClick(); });
  BtnEditPaste = button("BtnEditPaste", 177, "Paste|Paste text from clipboard", "edit-paste",
                        [this] { EditPasteClick(); });
  BtnEditChangeCase = button("BtnEditChangeCase", 202, "Change Case|Change upper/lower case in selected text",
                             "format-text-case", [this] { EditChangeCaseClick(); });
  BtnFind = button("BtnFind", 227, "Find|Find a string", "edit-find", [this] { FindClick(); });
  BtnFindReplace = button("BtnFindReplace", 247, "Replace|Replace a string by another", "edit-find-replace",
                          [this] { FindReplaceClick(); });
  BtnFindAgain = button("BtnFindAgain", 267, "Search Again|Repeat the last Find or Replace action", "go-next",
                        [this] { FindAgainClick(); });
  BtnOptFont = button("BtnOptFont", 292, "Font|Select display font", "preferences-desktop-font",
                      [this] { BtnOptFontClick(); });
  BtnOptWordWrap = button("BtnOptWordWrap", 312, "Word Wrap|Toggle word wrap for the active edit window",
                          "format-justify-fill", [this] { OptWordWrapClick(); }, 1);
  BtnOptReadOnly = button("BtnOptReadOnly", 332, "Read Only|Toggle read-only mode for the active edit window",
                          "changes-prevent", [this] { OptReadOnlyClick(); }, 2);
  BtnOptReadOnly->enabled = false;
  BtnOptROAll = button("BtnOptROAll", 352, "Read Only All|Toggle read-only mode for all edit windows",
                       "emblem-readonly", [this] { OptReadOnlyAllClick(); }, 3);
}

void TMainWindow::CreateStatusBar() {
  PnlStatusBar = Make<Panel>(this, "PnlStatusBar");
  PnlStatusBar->align = Align::Bottom;
  PnlStatusBar->height = 21;
  PnlStatusBar->show_hint = false;
  platform::Font font;
  font.name = "Arial Narrow";
  font.size = platform::Font::SizeForHeight(13);
  auto panel = [&](const char* name, Align align, int width, TextAlign text_align, const char* hint,
                   std::function<void()> dbl, const char* reader_name) {
    Panel* p = Make<Panel>(PnlStatusBar, name);
    p->reader_name = reader_name;
    p->align = align;
    p->width = width;
    p->alignment = text_align;
    p->bevel_inner = Bevel::Lowered;
    p->bevel_outer = Bevel::None;
    p->border_width = 2;
    p->has_font = true;
    p->font = font;
    p->hint = hint;
    p->OnDblClick = std::move(dbl);
    return p;
  };
  PnlStatusCurPos = panel("PnlStatusCurPos", Align::Left, 85, TextAlign::Left, "Current row and column",
                          [this] { FindLineClick(); }, "Position");
  PnlStatusMessage = panel("PnlStatusMessage", Align::Client, 0, TextAlign::Left, "", nullptr, "Message");
  // The right-hand group: docked from the right edge, so the rightmost panel comes first.
  PnlStatusInsert = panel("PnlStatusInsert", Align::Right, 55, TextAlign::Center, "Insert or Overwrite mode",
                          [this] { KeyInsertClick(); }, "Insert or overwrite");
  PnlStatusModified = panel("PnlStatusModified", Align::Right, 55, TextAlign::Center, "Text modification status",
                            nullptr, "Modified");
  PnlStatusReadOnly = panel("PnlStatusReadOnly", Align::Right, 55, TextAlign::Center, "View, Read Only or Edit mode",
                            [this] { OptReadOnlyClick(); }, "Read-only or edit mode");
  PnlStatusBackup = panel("PnlStatusBackup", Align::Right, 55, TextAlign::Center, "Backup option",
                          [this] { OptBackupClick(); }, "Backup");
  PnlChildCount = panel("PnlChildCount", Align::Right, 30, TextAlign::Center, "Edit window count", nullptr, "Number of windows");
  PnlStatusWordWrap = panel("PnlStatusWordWrap", Align::Right, 55, TextAlign::Center, "Word wrap status",
                            [this] { OptWordWrapClick(); }, "Word wrap");
}

}  // namespace penna
