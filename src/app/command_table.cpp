// The command table: every menu item, tool-bar button and pop-up item of the frame, with its rules.
#include "app/command_table.h"

namespace penna {

namespace {

using enum CommandRule;

// A field's name goes with it, so that the two cannot part.
#define PENNA_HEADER(field) .Name = #field, .Field = &TMainWindow::field
// Starts the .Menu part of an item that hangs under another menu entry. PENNA_ITEM(MnuFile,
// MnuFileNew) gives the name "MnuFileNew", the member pointer to that field, and the pointer to
// MnuFile as parent. Being member pointers, they need no frame to exist when the table is built,
// and a misspelt field does not compile. The parent may be an item itself, as MnuHelpKeys is for
// the MnuKey rows; in the table a parent's row stands above those of its items. Designated
// initializers must follow the order of declaration, so this comes first in the braces, before the
// caption.
#define PENNA_ITEM(menu, field) .Name = #field, .Field = &TMainWindow::field, .Parent = &TMainWindow::menu
// Starts the .Button part of a row. A button has no parent; its place on the bar is the row's
// .Left, not its position in the table: the Exit button stands at 2 although its row comes after
// those of the other file buttons. Neighbours are 20 apart inside a group and 25 apart between
// groups, as in 67, 87, 112, 137, 157, so a button put in the middle means moving the .Left of
// those to its right. The hints hold a short name, a "|" and then the long text, and both parts
// have to be kept when one is edited.
#define PENNA_BUTTON(field) .Name = #field, .Field = &TMainWindow::field
// Starts the .Popup part of a row. The field belongs to the edit window, not to the frame, so the
// .Run beside it is a TFileWindow handler while the row's own .Run is one of the frame: Cut has
// W::EditCutClick here and F::EditCutClick for the menu. Changing what a command does may
// therefore mean looking at two handlers. A pop-up part can also carry a rule of its own: Font,
// Word Wrap and Read only are Always enabled there, while their menu items ask for a window or for
// MayToggleReadOnly.
#define PENNA_POPUP(field) .Name = #field, .Field = &TFileWindow::field

using F = TMainWindow;
using W = TFileWindow;

// A row names only what its command has; everything it leaves out keeps its default.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr Command kCommands[] = {
    {.Menu = {PENNA_HEADER(MnuFile), .Caption = "&File"}, .Run = &F::MnuHeaderClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileNew), .Caption = "&New", .Hint = "Create new empty edit window"},
     .Button = {PENNA_BUTTON(BtnFileNew), .Left = 27, .Hint = "New|Create new empty edit window", .Glyph = "document-new"},
     .Run = &F::FileNewClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileOpen), .Caption = "&Open...", .Hint = "Open existing text file",
              .ExtraShortcut = "Ctrl+O"},
     .Button = {PENNA_BUTTON(BtnFileOpen), .Left = 47, .Hint = "Open|Open existing text file", .Glyph = "document-open"},
     .Run = &F::FileOpenClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileView), .Caption = "&View...",
              .Hint = "Open existing text file in read-only mode"},
     .Run = &F::FileOpenClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileSave), .Caption = "&Save", .Shortcut = "F2",
              .Hint = "Save current edit window to disk, using its current name", .ExtraShortcut = "Ctrl+S"},
     .Button = {PENNA_BUTTON(BtnFileSave), .Left = 67, .Hint = "Save|Save current edit window to disk, using its current name",
                .Glyph = "document-save"},
     .Enabled = WindowWritable, .Run = &F::FileSaveClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileSaveAs), .Caption = "Save &As...",
              .Hint = "Save current edit window to disk, specifying a filename"},
     .Enabled = HasWindow, .Run = &F::FileSaveAsClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileSaveAll), .Caption = "Save A&ll", .Hint = "Save all open edit windows to disk"},
     .Button = {PENNA_BUTTON(BtnFileSaveAll), .Left = 87, .Hint = "Save All|Save all open edit windows to disk",
                .Glyph = "document-save-all"},
     .Enabled = HasWindow, .Run = &F::FileSaveAllClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileSep1), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFilePageSetup), .Caption = "Pa&ge Setup...", .Hint = "Set  page print parameters"},
     .Enabled = HasWindow, .Run = &F::FilePageSetupClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFilePrintSetup), .Caption = "P&rint Setup...", .Hint = "Change printer settings"},
     .Run = &F::FilePrintSetupClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFilePrint), .Caption = "&Print...", .Hint = "Print text in current edit window"},
     .Enabled = HasText, .Run = &F::FilePrintClick},
    // The button prints the whole text without asking.
    {.Button = {PENNA_BUTTON(BtnFilePrint), .Left = 112, .Hint = "Print|Print all text in current edit window",
                .Glyph = "document-print"},
     .Enabled = HasText, .Run = &F::FilePrintBtnClick},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileSep2), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuFile, MnuFileExit), .Caption = "E&xit", .Shortcut = "Alt+X", .Hint = "Exit the application"},
     .Button = {PENNA_BUTTON(BtnFileExit), .Left = 2, .Hint = "Exit|Exit the application", .Glyph = "application-exit"},
     .Run = &F::FileExitClick},

    {.Menu = {PENNA_HEADER(MnuEdit), .Caption = "&Edit"}, .Run = &F::MnuHeaderClick},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditUndo), .Caption = "&Undo", .Shortcut = "Ctrl+Z", .Hint = "Undo the last change"},
     .Popup = {PENNA_POPUP(PopEditUndo), .Caption = "Undo", .Run = &W::EditUndoClick},
     .Enabled = CanUndo, .Run = &F::EditUndoClick},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditSep1), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditCut), .Caption = "Cu&t", .Shortcut = "Ctrl+X",
              .Hint = "Cut selected text to clipboard"},
     .Button = {PENNA_BUTTON(BtnEditCut), .Left = 137, .Hint = "Cut|Cut selected text to clipboard", .Glyph = "edit-cut"},
     .Popup = {PENNA_POPUP(PopEditCut), .Caption = "Cut", .Run = &W::EditCutClick},
     .Enabled = SelectionWritable, .Run = &F::EditCutClick},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditCopy), .Caption = "&Copy", .Shortcut = "Ctrl+C",
              .Hint = "Copy selected text to clipboard"},
     .Button = {PENNA_BUTTON(BtnEditCopy), .Left = 157, .Hint = "Copy|Copy selected text to clipboard", .Glyph = "edit-copy"},
     .Popup = {PENNA_POPUP(PopEditCopy), .Caption = "Copy", .Run = &W::EditCopyClick},
     .Enabled = HasSelection, .Run = &F::EditCopyClick},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditPaste), .Caption = "&Paste", .Shortcut = "Ctrl+V",
              .Hint = "Paste text from clipboard"},
     .Button = {PENNA_BUTTON(BtnEditPaste), .Left = 177, .Hint = "Paste|Paste text from clipboard", .Glyph = "edit-paste"},
     .Popup = {PENNA_POPUP(PopEditPaste), .Caption = "Paste", .Run = &W::EditPasteClick},
     .Enabled = ClipboardWritable, .Run = &F::EditPasteClick},
    // Without a selection the menu's Delete removes the character at the caret, so text is enough;
    // the pop-up item offers it for a selection only.
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditDelete), .Caption = "&Delete", .Shortcut = "Del",
              .Hint = "Delete selected text"},
     .Popup = {PENNA_POPUP(PopEditDelete), .Caption = "Delete", .Run = &W::EditDeleteClick,
               .Enabled = SelectionWritable},
     .Enabled = TextWritable, .Run = &F::EditDeleteClick},
    {.Popup = {PENNA_POPUP(PopSep1), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditSep2), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditCutTo), .Caption = "Cut to...", .Shortcut = "Ctrl+Alt+X",
              .Hint = "Cut selected text to disk, specifying a filename"},
     .Enabled = SelectionWritable, .Run = &F::EditCutToClick},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditCopyTo), .Caption = "Copy to...", .Shortcut = "Ctrl+Alt+C",
              .Hint = "Copy selected text to disk, specifying a filename"},
     .Enabled = HasSelection, .Run = &F::EditCopyToClick},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditPasteFrom), .Caption = "Paste from...", .Shortcut = "Ctrl+Alt+V",
              .Hint = "Insert text from an external file"},
     .Enabled = WindowWritable, .Run = &F::EditPasteFromClick},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditSep3), .Caption = "-"}},
    // Also offered in a read-only window, where it then does nothing.
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditChangeCase), .Caption = "Change Case", .Shortcut = "Ctrl+Shift+6",
              .Hint = "Change upper/lower case in selected text"},
     .Button = {PENNA_BUTTON(BtnEditChangeCase), .Left = 202,
                .Hint = "Change Case|Change upper/lower case in selected text", .Glyph = "format-text-case"},
     .Enabled = HasSelection, .Run = &F::EditChangeCaseClick},
    {.Menu = {PENNA_ITEM(MnuEdit, MnuEditSelectAll), .Caption = "Select &All",
              .Hint = "Select all text in current edit window"},
     .Popup = {PENNA_POPUP(PopEditSelectAll), .Caption = "Select All", .Run = &W::EditSelectAllClick},
     .Enabled = HasText, .Run = &F::EditSelectAllClick},

    {.Menu = {PENNA_HEADER(MnuSearch), .Caption = "&Search"}, .Run = &F::MnuHeaderClick},
    {.Menu = {PENNA_ITEM(MnuSearch, MnuFind), .Caption = "&Find...", .Shortcut = "Ctrl+F", .Hint = "Find a string"},
     .Button = {PENNA_BUTTON(BtnFind), .Left = 227, .Hint = "Find|Find a string", .Glyph = "edit-find"},
     .Popup = {PENNA_POPUP(PopFind), .Caption = "Find...", .BarBreak = true, .Run = &W::FindClick},
     .Enabled = HasText, .Run = &F::FindClick},
    {.Menu = {PENNA_ITEM(MnuSearch, MnuFindReplace), .Caption = "Repl&ace...", .Shortcut = "Ctrl+A",
              .Hint = "Replace a string by another"},
     .Button = {PENNA_BUTTON(BtnFindReplace), .Left = 247, .Hint = "Replace|Replace a string by another",
                .Glyph = "edit-find-replace"},
     .Popup = {PENNA_POPUP(PopFindReplace), .Caption = "Replace...", .Run = &W::FindReplaceClick},
     .Enabled = TextWritable, .Run = &F::FindReplaceClick},
    // The pop-up item takes F3 while the text has the focus.
    {.Menu = {PENNA_ITEM(MnuSearch, MnuFindAgain), .Caption = "&Search Again", .Shortcut = "F3",
              .Hint = "Repeat the last Find or Replace action"},
     .Button = {PENNA_BUTTON(BtnFindAgain), .Left = 267, .Hint = "Search Again|Repeat the last Find or Replace action",
                .Glyph = "go-next"},
     .Popup = {PENNA_POPUP(PopFindAgain), .Caption = "Search Again", .Shortcut = "F3", .Run = &W::FindAgainClick},
     .Enabled = CanSearchAgain, .Run = &F::FindAgainClick},
    {.Menu = {PENNA_ITEM(MnuSearch, MnuFindSep1), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuSearch, MnuFindLine), .Caption = "&Go to Line...", .Shortcut = "Ctrl+G",
              .Hint = "Go to a specified line number in the current edit window"},
     .Enabled = HasText, .Run = &F::FindLineClick},
    {.Menu = {PENNA_ITEM(MnuSearch, MnuFindBrLft), .Caption = "Match Bracket &Left", .Shortcut = "Ctrl+N"},
     .Enabled = HasText, .Run = &F::FindBrLftClick},
    {.Menu = {PENNA_ITEM(MnuSearch, MnuFindBrRgt), .Caption = "Match Bracket &Right", .Shortcut = "Ctrl+M",
              .Hint = "Find matching bracket ({[< >]})"},
     .Enabled = HasText, .Run = &F::FindBrRgtClick},

    {.Menu = {PENNA_HEADER(MnuOptions), .Caption = "&Options"}, .Run = &F::MnuHeaderClick},
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptPreferences), .Caption = "&Preferences...", .Shortcut = "F9",
              .Hint = "Set preferences"},
     .Run = &F::OptPreferencesClick},
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptClearFileHist), .Caption = "Clear File &History",
              .Hint = "Clear the File History list"},
     .Run = &F::OptClearFileHistClick},
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptDflFont), .Caption = "&Default Font...", .Hint = "Select default display font"},
     .Run = &F::OptDflFontClick},
    // The active window's font, or the default one without a window; the idle refresh sets its hint.
    {.Button = {PENNA_BUTTON(BtnOptFont), .Left = 292, .Hint = "Font|Select display font",
                .Glyph = "preferences-desktop-font"},
     .Run = &F::BtnOptFontClick},
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptWordWrapAll), .Caption = "Word Wrap All",
              .Hint = "Toggle word wrap for all edit windows"},
     .Checked = WordWrapAll, .Run = &F::OptWordWrapAllClick},
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptReadOnlyAll), .Caption = "Read Only All",
              .Hint = "Toggle read-only mode for all edit windows"},
     .Button = {PENNA_BUTTON(BtnOptROAll), .Left = 352, .Hint = "Read Only All|Toggle read-only mode for all edit windows",
                .Glyph = "emblem-readonly", .Group = 3},
     .Checked = ReadOnlyAll, .Run = &F::OptReadOnlyAllClick},
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptSep1), .Caption = "-"}},
    {.Popup = {PENNA_POPUP(PopSep2), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptCurFont), .Caption = "&Current Font...",
              .Hint = "Select display font for the active edit window"},
     .Popup = {PENNA_POPUP(PopOptFont), .Caption = "Font...", .Run = &W::OptFontClick, .Enabled = Always},
     .Enabled = HasWindow, .Run = &F::OptCurFontClick},
    // Without a window the button and the key still toggle the option for all windows.
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptWordWrap), .Caption = "&Word Wrap", .Shortcut = "Ctrl+W",
              .Hint = "Toggle word wrap for the active edit window"},
     .Button = {PENNA_BUTTON(BtnOptWordWrap), .Left = 312, .Hint = "Word Wrap|Toggle word wrap for the active edit window",
                .Glyph = "format-justify-fill", .Group = 1, .Enabled = Always, .Down = WindowWraps},
     .Popup = {PENNA_POPUP(PopOptWordWrap), .Caption = "Word Wrap", .Run = &W::OptWordWrapClick, .Enabled = Always},
     .Enabled = HasWindow, .Checked = ActiveWordWrap, .Run = &F::OptWordWrapClick},
    {.Menu = {PENNA_ITEM(MnuOptions, MnuOptReadonly), .Caption = "&Read Only", .Shortcut = "Ctrl+R",
              .Hint = "Toggle read-only mode for the active edit window"},
     .Button = {PENNA_BUTTON(BtnOptReadOnly), .Left = 332,
                .Hint = "Read Only|Toggle read-only mode for the active edit window", .Glyph = "changes-prevent",
                .Group = 2, .Down = WindowReadOnly, .StartsDisabled = true},
     .Popup = {PENNA_POPUP(PopOptReadOnly), .Caption = "Read only", .Run = &W::OptReadOnlyClick, .Enabled = Always},
     .Enabled = MayToggleReadOnly, .Checked = ActiveReadOnly, .Run = &F::OptReadOnlyClick},

    {.Menu = {PENNA_HEADER(MnuWindow), .Caption = "&Window"}, .Run = &F::MnuHeaderClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinTileDown), .Caption = "Tile &Down", .Hint = "Tile edit windows vertically"},
     .Enabled = HasWindow, .Run = &F::WinTileDownClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinTileAcross), .Caption = "Tile &Across", .Hint = "Tile edit windows horizontally"},
     .Enabled = HasWindow, .Run = &F::WinTileAcrossClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinCascade), .Caption = "&Cascade", .Hint = "Cascade edit windows"},
     .Enabled = HasWindow, .Run = &F::WinCascadeClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinMinimizeAll), .Caption = "&Minimize All", .Hint = "Minimize all edit windows"},
     .Enabled = HasWindow, .Run = &F::MnuWinMinimizeAllClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinArrangeIcons), .Caption = "Arrange &Icons",
              .Hint = "Arrange edit window icons, if any"},
     .Enabled = HasWindow, .Run = &F::WinArrangeIconsClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinSep1), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinNext), .Caption = "&Next", .Shortcut = "F6", .Hint = "Activate next edit window"},
     .Enabled = SeveralWindows, .Run = &F::WinNextClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinPrevious), .Caption = "&Previous", .Shortcut = "Shift+F6",
              .Hint = "Activate previous edit window"},
     .Enabled = SeveralWindows, .Run = &F::WinPreviousClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinSep2), .Caption = "-"}},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinClose), .Caption = "C&lose", .Shortcut = "Ctrl+F4",
              .Hint = "Close active edit window"},
     .Enabled = HasWindow, .Run = &F::WinCloseClick},
    {.Menu = {PENNA_ITEM(MnuWindow, MnuWinCloseAll), .Caption = "Cl&ose All", .Hint = "Close all edit windows"},
     .Enabled = HasWindow, .Run = &F::WinCloseAllClick},

    {.Menu = {PENNA_HEADER(MnuHelp), .Caption = "&Help"}, .Run = &F::MnuHeaderClick},
    {.Menu = {PENNA_ITEM(MnuHelp, MnuHelpIndex), .Caption = "&Index", .Shortcut = "F1",
              .Hint = "Display Help index (table of contents)"},
     .Run = &F::HelpInfoClick},
    {.Menu = {PENNA_ITEM(MnuHelp, MnuHelpGeneral), .Caption = "&General Information",
              .Hint = "General information about this program"},
     .Run = &F::HelpInfoClick},
    {.Menu = {PENNA_ITEM(MnuHelp, MnuHelpUsage), .Caption = "Program &Usage", .Hint = "How to use this program"},
     .Run = &F::HelpInfoClick},
    {.Menu = {PENNA_ITEM(MnuHelp, MnuHelpSearch), .Caption = "&Searching", .Hint = "Help on finding and replacing text"},
     .Run = &F::HelpInfoClick},
    {.Menu = {PENNA_ITEM(MnuHelp, MnuHelpPrint), .Caption = "Printing",
              .Hint = "Help on printing the text in an edit window"},
     .Run = &F::HelpInfoClick},
    {.Menu = {PENNA_ITEM(MnuHelp, MnuHelpSep1), .Caption = "-"}},
    // The submenu documents keys of the edit window and binds them at the same time.
    {.Menu = {PENNA_ITEM(MnuHelp, MnuHelpKeys), .Caption = "Special &Keys",
              .Hint = "Special keys that can be used in an edit window"}},
    // Ctrl+Q is bound only so that the key types nothing.
    {.Menu = {PENNA_ITEM(MnuHelpKeys, MnuKeyCtrlQ), .Caption = "Dummy", .Shortcut = "Ctrl+Q", .Hint = "No operation"},
     .Run = &F::MnuKeyCtrlQClick},
    {.Menu = {PENNA_ITEM(MnuHelpKeys, MnuKeyFindAgain), .Caption = "Search Again", .Shortcut = "Ctrl+L"},
     .Enabled = CanSearchAgain, .Run = &F::FindAgainClick},
    {.Menu = {PENNA_ITEM(MnuHelpKeys, MnuKeyDeleteLine), .Caption = "Delete Line", .Shortcut = "Ctrl+Y",
              .Hint = "Delete current line"},
     .Enabled = TextWritable, .Run = &F::KeyDeleteLineClick},
    {.Menu = {PENNA_ITEM(MnuHelpKeys, MnuKeyInsertLine), .Caption = "Insert Line", .Shortcut = "Ctrl+Enter",
              .Hint = "Insert an empty line"},
     .Enabled = WindowWritable, .Run = &F::KeyInsertLineClick},
    {.Menu = {PENNA_ITEM(MnuHelpKeys, MnuKeyInsert), .Caption = "Insert", .Shortcut = "Ins",
              .Hint = "Insert or Overwrite mode toggle"},
     .Checked = InsertMode, .Run = &F::KeyInsertClick},
    {.Menu = {PENNA_ITEM(MnuHelp, MnuHelpAbout), .Caption = "&About...", .Hint = "Information about this program"},
     .Run = &F::HelpAboutClick},
};
#pragma GCC diagnostic pop

#undef PENNA_HEADER
#undef PENNA_ITEM
#undef PENNA_BUTTON
#undef PENNA_POPUP

}  // namespace

// Gives a view of the constant table, not a copy; the array has static storage, so the span stays
// valid for the whole run and nobody has to free it. The length comes from the array itself, so a
// new row needs no count changed. Callers must cope with rows that lack parts: the print button
// has no menu item, PopSep1 has only a pop-up part, and separators and the Special Keys submenu
// have no .Run. Nor does a handler identify a row, since Open and View share FileOpenClick and
// five Help items share HelpInfoClick.
std::span<const Command> Commands() { return kCommands; }

// Works out all the rules at once from one set of facts and packs the answers into a word, one bit
// for each rule, so that a row's .Enabled, .Checked or .Down can be looked up by its bit instead
// of being computed for each command. It reads nothing but f and keeps nothing between calls.
// Example: two windows, the active one writable and unmodified, with text but no selection.
// HasText, TextWritable and SeveralWindows come out on, HasSelection and SelectionWritable off, so
// the menu offers Find, Replace and Next but neither Cut nor Copy.
std::uint32_t RuleValues(const CommandFacts& f) {
  // A reference into f, so nothing is copied and it must not outlive the call. The two levels hold
  // different things: s has the flags for the active window, its text and selection, and the
  // clipboard, while f itself has the window count, the settings for all windows and the insert
  // mode. That is why Word Wrap and Word Wrap All can show different ticks: the first follows
  // s.ActiveWordWrap, the second f.WordWrapAll.
  const T_CommandState& s = f.State;
  // This says only that the active read-only flag is off, not that there is a window or a text to
  // write to. The rules that use it therefore join it with a fact of their own. With no window and
  // the flag off it is true, and it is s.HasWindow that keeps WindowWritable off, and with it Save
  // and Paste from. A new rule for a command that changes text should combine the two in the same
  // way, since this value alone would offer the command with nothing open.
  const bool writable = !s.ActiveReadOnly;
  // Must start at zero, because set below can turn bits on but not off. A rule that gets no set
  // call keeps a zero bit and reads as false, so a command that uses it as .Enabled would stay
  // disabled without any error; a new enumerator of CommandRule therefore needs its line here as
  // well. The word has 32 bits and the enumerator's value is the bit number, so values must stay
  // within 0 to 31: a shift by 32 or more is undefined in C++.
  std::uint32_t values = 0;
  // Turns the answer into 0 or 1, shifts it to the rule's bit and ors it in. For a rule with the
  // value 3, true gives 1 << 3 = 8 and sets that bit, while false gives 0 and leaves the word as
  // it was. The calls can thus stand in any order, but a second call for the same rule would add
  // to the first, not replace it. The cast comes before the shift to keep it unsigned; a bare bool
  // would be promoted to int. The capture is by reference so that the bits land in the function's
  // own variable.
  auto set = [&values](CommandRule rule, bool on) { values |= static_cast<std::uint32_t>(on) << static_cast<int>(rule); };
  set(Always, true);
  set(HasWindow, s.HasWindow);
  set(HasText, s.HasText);
  set(HasSelection, s.HasSelection);
  set(CanUndo, s.CanUndo);
  set(CanSearchAgain, s.CanSearchAgain);
  set(WindowWritable, s.HasWindow && writable);
  set(TextWritable, s.HasText && writable);
  set(SelectionWritable, s.HasSelection && writable);
  set(ClipboardWritable, s.ClipboardHasText && writable);
  // A modified text enters read-only mode only when the option allows it; leaving it always works.
  set(MayToggleReadOnly, s.HasWindow && (f.ROifModified || s.ActiveReadOnly || !s.ActiveModified));
  set(SeveralWindows, f.WindowCount > 1);
  set(ActiveWordWrap, s.ActiveWordWrap);
  set(ActiveReadOnly, s.ActiveReadOnly);
  set(WindowWraps, s.HasWindow && s.ActiveWordWrap);
  set(WindowReadOnly, s.HasWindow && s.ActiveReadOnly);
  set(WordWrapAll, f.WordWrapAll);
  set(ReadOnlyAll, f.ReadOnlyAll);
  set(InsertMode, f.InsertMode);
  // The word is a snapshot: once a selection, the clipboard or an option changes, it has to be
  // computed again from new facts. Two pairs of bits look alike but can differ. With no window and
  // ActiveWordWrap set, the ActiveWordWrap bit is on, which ticks the menu item, while WindowWraps
  // is off and the button stays up; ActiveReadOnly and WindowReadOnly part in the same way. For
  // MayToggleReadOnly, take a modified, writable window with ROifModified off: all three
  // alternatives are false and Read Only is greyed. If that window is already read-only, the
  // second one is true and it can be switched back.
  return values;
}

}  // namespace penna
