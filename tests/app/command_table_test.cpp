// The menus, tool bar and pop-up menu as the user meets them, and each entry's state in each state of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/clipboard.h"
#include "support/penna_fixture.h"

namespace penna {
namespace {

using platform::MenuItem;
using test_support::PennaTest;

// The main menu in order: the menu an item sits in, then the item.
struct MenuRow {
  // Empty for the headings of the menu bar, since MenuWritten leaves out the root's own name.
  const char* menu;
  const char* name;
  const char* caption;
  // In the form ToText() gives; empty when the entry has no key.
  const char* shortcut;
  const char* hint;
};

// Rows stand in the order MenuWritten walks the menus, an item directly followed by its own
// submenu. The five MnuHelpKeys rows therefore come between that item and MnuHelpAbout. Texts are
// compared character for character, ampersands and double spaces included, and a moved entry fails
// just as a renamed one does.
const MenuRow kMainMenu[] = {
    {"", "MnuFile", "&File", "", ""},
    {"MnuFile", "MnuFileNew", "&New", "", "Create new empty edit window"},
    {"MnuFile", "MnuFileOpen", "&Open...", "", "Open existing text file"},
    {"MnuFile", "MnuFileView", "&View...", "", "Open existing text file in read-only mode"},
    {"MnuFile", "MnuFileSave", "&Save", "F2", "Save current edit window to disk, using its current name"},
    {"MnuFile", "MnuFileSaveAs", "Save &As...", "", "Save current edit window to disk, specifying a filename"},
    {"MnuFile", "MnuFileSaveAll", "Save A&ll", "", "Save all open edit windows to disk"},
    {"MnuFile", "MnuFileSep1", "-", "", ""},
    {"MnuFile", "MnuFilePageSetup", "Pa&ge Setup...", "", "Set  page print parameters"},
    {"MnuFile", "MnuFilePrintSetup", "P&rint Setup...", "", "Change printer settings"},
    {"MnuFile", "MnuFilePrint", "&Print...", "", "Print text in current edit window"},
    {"MnuFile", "MnuFileSep2", "-", "", ""},
    {"MnuFile", "MnuFileExit", "E&xit", "Alt+X", "Exit the application"},
    {"", "MnuEdit", "&Edit", "", ""},
    {"MnuEdit", "MnuEditUndo", "&Undo", "Ctrl+Z", "Undo the last change"},
    {"MnuEdit", "MnuEditSep1", "-", "", ""},
    {"MnuEdit", "MnuEditCut", "Cu&t", "Ctrl+X", "Cut selected text to clipboard"},
    {"MnuEdit", "MnuEditCopy", "&Copy", "Ctrl+C", "Copy selected text to clipboard"},
    {"MnuEdit", "MnuEditPaste", "&Paste", "Ctrl+V", "Paste text from clipboard"},
    {"MnuEdit", "MnuEditDelete", "&Delete", "Del", "Delete selected text"},
    {"MnuEdit", "MnuEditSep2", "-", "", ""},
    {"MnuEdit", "MnuEditCutTo", "Cut to...", "Ctrl+Alt+X", "Cut selected text to disk, specifying a filename"},
    {"MnuEdit", "MnuEditCopyTo", "Copy to...", "Ctrl+Alt+C", "Copy selected text to disk, specifying a filename"},
    {"MnuEdit", "MnuEditPasteFrom", "Paste from...", "Ctrl+Alt+V", "Insert text from an external file"},
    {"MnuEdit", "MnuEditSep3", "-", "", ""},
    {"MnuEdit", "MnuEditChangeCase", "Change Case", "Ctrl+Shift+6", "Change upper/lower case in selected text"},
    {"MnuEdit", "MnuEditSelectAll", "Select &All", "", "Select all text in current edit window"},
    {"", "MnuSearch", "&Search", "", ""},
    {"MnuSearch", "MnuFind", "&Find...", "Ctrl+F", "Find a string"},
    {"MnuSearch", "MnuFindReplace", "Repl&ace...", "Ctrl+A", "Replace a string by another"},
    {"MnuSearch", "MnuFindAgain", "&Search Again", "F3", "Repeat the last Find or Replace action"},
    {"MnuSearch", "MnuFindSep1", "-", "", ""},
    {"MnuSearch", "MnuFindLine", "&Go to Line...", "Ctrl+G", "Go to a specified line number in the current edit window"},
    {"MnuSearch", "MnuFindBrLft", "Match Bracket &Left", "Ctrl+N", ""},
    {"MnuSearch", "MnuFindBrRgt", "Match Bracket &Right", "Ctrl+M", "Find matching bracket ({[< >]})"},
    {"", "MnuOptions", "&Options", "", ""},
    {"MnuOptions", "MnuOptPreferences", "&Preferences...", "F9", "Set preferences"},
    {"MnuOptions", "MnuOptClearFileHist", "Clear File &History", "", "Clear the File History list"},
    {"MnuOptions", "MnuOptDflFont", "&Default Font...", "", "Select default display font"},
    {"MnuOptions", "MnuOptWordWrapAll", "Word Wrap All", "", "Toggle word wrap for all edit windows"},
    {"MnuOptions", "MnuOptReadOnlyAll", "Read Only All", "", "Toggle read-only mode for all edit windows"},
    {"MnuOptions", "MnuOptSep1", "-", "", ""},
    {"MnuOptions", "MnuOptCurFont", "&Current Font...", "", "Select display font for the active edit window"},
    {"MnuOptions", "MnuOptWordWrap", "&Word Wrap", "Ctrl+W", "Toggle word wrap for the active edit window"},
    {"MnuOptions", "MnuOptReadonly", "&Read Only", "Ctrl+R", "Toggle read-only mode for the active edit window"},
    {"", "MnuWindow", "&Window", "", ""},
    {"MnuWindow", "MnuWinTileDown", "Tile &Down", "", "Tile edit windows vertically"},
    {"MnuWindow", "MnuWinTileAcross", "Tile &Across", "", "Tile edit windows horizontally"},
    {"MnuWindow", "MnuWinCascade", "&Cascade", "", "Cascade edit windows"},
    {"MnuWindow", "MnuWinMinimizeAll", "&Minimize All", "", "Minimize all edit windows"},
    {"MnuWindow", "MnuWinArrangeIcons", "Arrange &Icons", "", "Arrange edit window icons, if any"},
    {"MnuWindow", "MnuWinSep1", "-", "", ""},
    {"MnuWindow", "MnuWinNext", "&Next", "F6", "Activate next edit window"},
    {"MnuWindow", "MnuWinPrevious", "&Previous", "Shift+F6", "Activate previous edit window"},
    {"MnuWindow", "MnuWinSep2", "-", "", ""},
    {"MnuWindow", "MnuWinClose", "C&lose", "Ctrl+F4", "Close active edit window"},
    {"MnuWindow", "MnuWinCloseAll", "Cl&ose All", "", "Close all edit windows"},
    {"", "MnuHelp", "&Help", "", ""},
    {"MnuHelp", "MnuHelpIndex", "&Index", "F1", "Display Help index (table of contents)"},
    {"MnuHelp", "MnuHelpGeneral", "&General Information", "", "General information about this program"},
    {"MnuHelp", "MnuHelpUsage", "Program &Usage", "", "How to use this program"},
    {"MnuHelp", "MnuHelpSearch", "&Searching", "", "Help on finding and replacing text"},
    {"MnuHelp", "MnuHelpPrint", "Printing", "", "Help on printing the text in an edit window"},
    {"MnuHelp", "MnuHelpSep1", "-", "", ""},
    {"MnuHelp", "MnuHelpKeys", "Special &Keys", "", "Special keys that can be used in an edit window"},
    {"MnuHelpKeys", "MnuKeyCtrlQ", "Dummy", "Ctrl+Q", "No operation"},
    {"MnuHelpKeys", "MnuKeyFindAgain", "Search Again", "Ctrl+L", ""},
    {"MnuHelpKeys", "MnuKeyDeleteLine", "Delete Line", "Ctrl+Y", "Delete current line"},
    {"MnuHelpKeys", "MnuKeyInsertLine", "Insert Line", "Ctrl+Enter", "Insert an empty line"},
    {"MnuHelpKeys", "MnuKeyInsert", "Insert", "Ins", "Insert or Overwrite mode toggle"},
    {"MnuHelp", "MnuHelpAbout", "&About...", "", "Information about this program"},
};

// The tool bar from left to right; toggles each have a group of their own.
struct ButtonRow {
  const char* name;
  int left;
  // A short name and a longer description, parted by a bar.
  const char* hint;
  const char* glyph;
  // Stands for a group index above zero, which is how the test recognises a toggle.
  bool toggle;
};

// With buttons 20 wide, a step of 20 puts neighbours edge to edge and a step of 25 leaves a gap of
// 5 between groups: BtnFileNew at 27 touches BtnFileOpen at 47, while BtnFileExit at 2 ends at 22,
// five short of 27.
const ButtonRow kToolBar[] = {
    {"BtnFileExit", 2, "Exit|Exit the application", "application-exit", false},
    {"BtnFileNew", 27, "New|Create new empty edit window", "document-new", false},
    {"BtnFileOpen", 47, "Open|Open existing text file", "document-open", false},
    {"BtnFileSave", 67, "Save|Save current edit window to disk, using its current name", "document-save", false},
    {"BtnFileSaveAll", 87, "Save All|Save all open edit windows to disk", "document-save-all", false},
    {"BtnFilePrint", 112, "Print|Print all text in current edit window", "document-print", false},
    {"BtnEditCut", 137, "Cut|Cut selected text to clipboard", "edit-cut", false},
    {"BtnEditCopy", 157, "Copy|Copy selected text to clipboard", "edit-copy", false},
    {"BtnEditPaste", 177, "Paste|Paste text from clipboard", "edit-paste", false},
    {"BtnEditChangeCase", 202, "Change Case|Change upper/lower case in selected text", "format-text-case", false},
    {"BtnFind", 227, "Find|Find a string", "edit-find", false},
    {"BtnFindReplace", 247, "Replace|Replace a string by another", "edit-find-replace", false},
    {"BtnFindAgain", 267, "Search Again|Repeat the last Find or Replace action", "go-next", false},
    {"BtnOptFont", 292, "Font|Select display font", "preferences-desktop-font", false},
    {"BtnOptWordWrap", 312, "Word Wrap|Toggle word wrap for the active edit window", "format-justify-fill", true},
    {"BtnOptReadOnly", 332, "Read Only|Toggle read-only mode for the active edit window", "changes-prevent", true},
    {"BtnOptROAll", 352, "Read Only All|Toggle read-only mode for all edit windows", "emblem-readonly", true},
};

struct PopupRow {
  const char* name;
  const char* caption;
  const char* shortcut;
  // Written as a trailing " |" in the compared text, so a break at the wrong entry shows up as a
  // difference in two rows.
  bool bar_break;
};

// A flat list, as the test reads one level of the pop-up only. Hints are not part of the
// comparison.
const PopupRow kPopup[] = {
    {"PopEditUndo", "Undo", "", false},          {"PopEditCut", "Cut", "", false},
    {"PopEditCopy", "Copy", "", false},          {"PopEditPaste", "Paste", "", false},
    {"PopEditDelete", "Delete", "", false},      {"PopSep1", "-", "", false},
    {"PopEditSelectAll", "Select All", "", false}, {"PopFind", "Find...", "", true},
    {"PopFindReplace", "Replace...", "", false}, {"PopFindAgain", "Search Again", "F3", false},
    {"PopSep2", "-", "", false},                 {"PopOptFont", "Font...", "", false},
    {"PopOptWordWrap", "Word Wrap", "", false},  {"PopOptReadOnly", "Read only", "", false},
};

// What the rules below look at, as a state of the program sets it up.
struct Facts {
  // The rows of kStates fill these fields by position, so the order here must match the column
  // heading above that table. Two flags swapped would still compile and only show as failing
  // expectations.
  bool window, text, selection, read_only, modified, undo, clipboard, again, wrap;
  // Sits between the flags as the tenth value of a row.
  int windows;
  // Settings and modes of the main window, which can be set while no edit window is open.
  bool ro_if_modified, wrap_all, read_only_all, insert;
};

using Rule = std::function<bool(const Facts&)>;

// Entry: enabled when (absent: always), checked or pressed when (absent: never).
struct Expected {
  // An empty function stands for an absent rule; it must be tested before it is called, since
  // calling an empty std::function throws.
  Rule enabled, checked;
};

// Keyed by component name, so menu entries, buttons and pop-up entries share one map. An entry
// without a row is expected to be enabled and unchecked in every state. The map is built on the
// first call and lives to the end of the run, so the reference stays valid; the lambdas capture
// nothing and can be copied into it freely.
const std::map<std::string, Expected>& ExpectedRules() {
  auto window = [](const Facts& f) { return f.window; };
  auto text = [](const Facts& f) { return f.text; };
  auto selection = [](const Facts& f) { return f.selection; };
  auto window_writable = [](const Facts& f) { return f.window && !f.read_only; };
  auto text_writable = [](const Facts& f) { return f.text && !f.read_only; };
  auto selection_writable = [](const Facts& f) { return f.selection && !f.read_only; };
  // Needs no window test of its own, because the clipboard fact is false without a window even
  // when the clipboard holds text, as the NoWindow state shows.
  auto paste = [](const Facts& f) { return f.clipboard && !f.read_only; };
  auto undo = [](const Facts& f) { return f.undo; };
  auto again = [](const Facts& f) { return f.again; };
  // A modified, writable window can be made read-only only when ro_if_modified is set: with that
  // flag off the bracket is false || false || !true, and the entry is disabled. A window that is
  // already read-only keeps the entry enabled, modified or not, so that the mode can be switched
  // off again.
  auto read_only_toggle = [](const Facts& f) { return f.window && (f.ro_if_modified || f.read_only || !f.modified); };
  auto read_only = [](const Facts& f) { return f.read_only; };
  auto wrap = [](const Facts& f) { return f.wrap; };
  // Entries for the same command do not always share a rule. MnuEditDelete needs text,
  // PopEditDelete a selection. BtnOptWordWrap is enabled even without a window but pressed only
  // with one, whereas MnuOptWordWrap needs a window to be enabled and follows the wrap fact alone
  // for its check mark.
  static const std::map<std::string, Expected> rules = {
      {"MnuFileSave", {window_writable, {}}},
      {"MnuFileSaveAs", {window, {}}},
      {"MnuFileSaveAll", {window, {}}},
      {"MnuFilePageSetup", {window, {}}},
      {"MnuFilePrint", {text, {}}},
      {"MnuEditUndo", {undo, {}}},
      {"MnuEditCut", {selection_writable, {}}},
      {"MnuEditCopy", {selection, {}}},
      {"MnuEditPaste", {paste, {}}},
      {"MnuEditDelete", {text_writable, {}}},
      {"MnuEditCutTo", {selection_writable, {}}},
      {"MnuEditCopyTo", {selection, {}}},
      {"MnuEditPasteFrom", {window_writable, {}}},
      {"MnuEditChangeCase", {selection, {}}},
      {"MnuEditSelectAll", {text, {}}},
      {"MnuFind", {text, {}}},
      {"MnuFindReplace", {text_writable, {}}},
      {"MnuFindAgain", {again, {}}},
      {"MnuFindLine", {text, {}}},
      {"MnuFindBrLft", {text, {}}},
      {"MnuFindBrRgt", {text, {}}},
      {"MnuOptWordWrapAll", {{}, [](const Facts& f) { return f.wrap_all; }}},
      {"MnuOptReadOnlyAll", {{}, [](const Facts& f) { return f.read_only_all; }}},
      {"MnuOptCurFont", {window, {}}},
      {"MnuOptWordWrap", {window, wrap}},
      {"MnuOptReadonly", {read_only_toggle, read_only}},
      {"MnuWinTileDown", {window, {}}},
      {"MnuWinTileAcross", {window, {}}},
      {"MnuWinCascade", {window, {}}},
      {"MnuWinMinimizeAll", {window, {}}},
      {"MnuWinArrangeIcons", {window, {}}},
      {"MnuWinNext", {[](const Facts& f) { return f.windows > 1; }, {}}},
      {"MnuWinPrevious", {[](const Facts& f) { return f.windows > 1; }, {}}},
      {"MnuWinClose", {window, {}}},
      {"MnuWinCloseAll", {window, {}}},
      {"MnuKeyFindAgain", {again, {}}},
      {"MnuKeyDeleteLine", {text_writable, {}}},
      {"MnuKeyInsertLine", {window_writable, {}}},
      {"MnuKeyInsert", {{}, [](const Facts& f) { return f.insert; }}},
      {"BtnFileSave", {window_writable, {}}},
      {"BtnFileSaveAll", {window, {}}},
      {"BtnFilePrint", {text, {}}},
      {"BtnEditCut", {selection_writable, {}}},
      {"BtnEditCopy", {selection, {}}},
      {"BtnEditPaste", {paste, {}}},
      {"BtnEditChangeCase", {selection, {}}},
      {"BtnFind", {text, {}}},
      {"BtnFindReplace", {text_writable, {}}},
      {"BtnFindAgain", {again, {}}},
      {"BtnOptWordWrap", {{}, [](const Facts& f) { return f.window && f.wrap; }}},
      {"BtnOptReadOnly", {read_only_toggle, [](const Facts& f) { return f.window && f.read_only; }}},
      {"BtnOptROAll", {{}, [](const Facts& f) { return f.read_only_all; }}},
      {"PopEditUndo", {undo, {}}},
      {"PopEditCut", {selection_writable, {}}},
      {"PopEditCopy", {selection, {}}},
      {"PopEditPaste", {paste, {}}},
      {"PopEditDelete", {selection_writable, {}}},
      {"PopEditSelectAll", {text, {}}},
      {"PopFind", {text, {}}},
      {"PopFindReplace", {text_writable, {}}},
      {"PopFindAgain", {again, {}}},
      {"PopOptWordWrap", {{}, wrap}},
      {"PopOptReadOnly", {{}, read_only}},
  };
  return rules;
}

class CommandTableTest : public PennaTest {
 protected:

  // Writes the menu tree out as one line of text per item, in the same form the test gives the
  // rows of kMainMenu. Comparing two lists of strings then covers order, nesting and texts in a
  // single expectation, and a failure prints the lines that differ.
  std::vector<std::string> MenuWritten() {
    std::vector<std::string> out;
    // Held in a std::function so that the lambda can call itself through the captured name.
    std::function<void(MenuItem*)> walk = [&](MenuItem* menu) {
      for (int i = 0; i < menu->Count(); ++i) {
        MenuItem* item = menu->Items(i);
        // The root is recognised by its address and written as an empty parent, to match the rows
        // of the menu bar's headings.
        const std::string parent = menu == frame().MnuMainWindow ? "" : menu->name();
        out.push_back(parent + " " + item->name() + " [" + item->caption.get() + "] [" + item->shortcut.get().ToText() +
                      "] [" + item->hint.get() + "]");
        walk(item);
      }
    };
    walk(frame().MnuMainWindow);
    return out;
  }
};

TEST_F(CommandTableTest, MainMenuToolBarAndPopUpMenuReadAsTheUserKnowsThem) {
  Start();  // as built: the first refresh gives the font button its hint for no window
  std::vector<std::string> menu;
  for (const MenuRow& r : kMainMenu)
    menu.push_back(std::string(r.menu) + " " + r.name + " [" + r.caption + "] [" + r.shortcut + "] [" + r.hint + "]");
  EXPECT_EQ(MenuWritten(), menu);

  std::vector<std::string> buttons, expected_buttons;
  // Group indexes met so far. insert() reports false for one that is already there, which is how
  // two toggles in the same group are caught.
  std::set<int> groups;
  for (platform::Control* c : frame().PnlToolBar->children()) {
    // The tool bar may hold other kinds of controls; the cast gives null for them and they are
    // passed over.
    auto* b = dynamic_cast<platform::SpeedButton*>(c);
    if (!b) continue;
    const bool toggle = b->group_index.get() > 0;
    if (toggle) {
      EXPECT_TRUE(groups.insert(b->group_index).second) << b->name() << " shares its group";
      // Each toggle is alone in its group, so it must be allowed to be up with no other button
      // down.
      EXPECT_TRUE(b->allow_all_up) << b->name();
    }
    EXPECT_EQ(b->top.get(), 2) << b->name();
    EXPECT_EQ(b->width.get(), 20) << b->name();
    EXPECT_EQ(b->height.get(), 20) << b->name();
    // Built in the same form as the expected rows below; changing one means changing the other.
    buttons.push_back(b->name() + " " + std::to_string(b->left.get()) + " [" + b->hint.get() + "] " + b->glyph.get() +
                      (toggle ? " toggle" : ""));
  }
  for (const ButtonRow& r : kToolBar)
    expected_buttons.push_back(std::string(r.name) + " " + std::to_string(r.left) + " [" + r.hint + "] " + r.glyph +
                               (r.toggle ? " toggle" : ""));
  EXPECT_EQ(buttons, expected_buttons);

  Show();
  // The pop-up menu belongs to an edit window, so one has to be open before it can be read.
  TFileWindow* w = OpenWith("a.txt", "text");
  ASSERT_NE(w, nullptr);
  std::vector<std::string> popup, expected_popup;
  for (int i = 0; i < w->MnuPopup->Count(); ++i) {
    MenuItem* item = w->MnuPopup->Items(i);
    popup.push_back(item->name() + " [" + item->caption.get() + "] [" + item->shortcut.get().ToText() + "]" +
                    (item->bar_break ? " |" : ""));
  }
  for (const PopupRow& r : kPopup)
    expected_popup.push_back(std::string(r.name) + " [" + r.caption + "] [" + r.shortcut + "]" + (r.bar_break ? " |" : ""));
  EXPECT_EQ(popup, expected_popup);
}

// The keys this desktop's programs use for Open and Save, where the menus leave them free.
TEST_F(CommandTableTest, OpenAndSaveAlsoTakeTheDesktopsKeys) {
  Launch();
  // Neither key appears in kMainMenu, where Open has no shortcut text and Save shows F2. The
  // lookup must find them although the menus do not display them.
  EXPECT_EQ(frame().MnuMainWindow->FindShortcut(platform::Shortcut::Parse("Ctrl+O")), frame().MnuFileOpen);
  EXPECT_EQ(frame().MnuMainWindow->FindShortcut(platform::Shortcut::Parse("Ctrl+S")), frame().MnuFileSave);
}

// Opens a file of these bytes in an edit window of its own.
using Opener = std::function<TFileWindow*(const std::string& name, const std::string& bytes, bool read_only)>;

// States of the program, each with the facts it sets up.
struct State {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Written by hand, not read from the program: the test first checks that the program agrees with
  // them and then feeds them to the rules.
  Facts facts;
  // Gets the opener as an argument because the table exists before any fixture does, and opening a
  // file goes through the fixture.
  std::function<void(TMainWindow&, const Opener&)> setup;
};

// Runs the one parameterised test below once per row of kStates, each time on a freshly launched
// program. The launch sits in SetUp here and not in the base class, whose menu test has to look at
// the program between Start and Show.
class StatesTest : public CommandTableTest, public ::testing::WithParamInterface<State> {
 protected:
  void SetUp() override { Launch(); }
};

// Offsets count from 0, and the length runs from the start set just before it: 0 and 4 select
// "line" in "line one".
void Select(TFileWindow* w, int start, int length) {
  w->Memo->SetSelStart(start);
  w->Memo->SetSelLength(length);
}

// Leaves the search options as a finished search would, without opening a dialog or moving the
// caret. It finds them through the global application, so the program must already be launched.
void SearchDone(const char* text, std::uint8_t action = T_SearchOptions::kActionFind) {
  T_SearchOptions& search = *ProgramOf(platform::App()).SearchOptions;
  search.FindText = text;
  search.LastAction = action;
}

//  window text  sel    ro     mod    undo   clip   again  wrap   n  ROmod  wrapAll roAll  insert
const State kStates[] = {
    {"NoWindow",
     {false, false, false, false, false, false, false, false, false, 0, false, false, false, true},
     [](TMainWindow&, const Opener&) {
       // A clipboard with text and a search to repeat still leave Paste and Search Again off.
       platform::TheClipboard().SetText("clip");
       SearchDone("x");
     }},
    {"NoWindowAllReadOnlyAndWrapping",
     {false, false, false, true, false, false, false, false, true, 0, false, true, true, false},
     []([[maybe_unused]] TMainWindow& f, [[maybe_unused]] const Opener& open) {
       // With no window the read_only and wrap facts are still expected to be true, taken from
       // these two settings. That parts the menu's check marks from the buttons, which also ask
       // for a window and stay up.
       f.ReadOnlyAll = true;
       f.WordWrapAll = true;
       // The click toggles: insert mode is on after the launch, as the other rows have it, so one
       // click gives the expected false.
       f.KeyInsertClick();
     }},
    {"ReadOnlyWindowWithASelection",
     {true, true, true, true, false, false, true, false, false, 1, false, false, false, true},
     []([[maybe_unused]] TMainWindow& f, [[maybe_unused]] const Opener& open) {
       platform::TheClipboard().SetText("clip");
       // Read-only with a selection and clipboard text: Copy stays enabled while Cut and Paste do
       // not.
       Select(open("t.txt", "line one\r\nline two", true), 0, 4);
     }},
    {"WritableWindowCaretOnly",
     {true, true, false, false, false, false, true, false, false, 1, false, false, false, true},
     []([[maybe_unused]] TMainWindow& f, [[maybe_unused]] const Opener& open) {
       // The same clipboard text as in the read-only state, but in a writable window, so here
       // Paste is expected to be enabled.
       platform::TheClipboard().SetText("clip");
       open("t.txt", "text", false);
     }},
    {"TwoWindowsTheActiveOneEmpty",
     {true, false, false, false, false, false, false, false, false, 2, false, false, false, true},
     []([[maybe_unused]] TMainWindow& f, [[maybe_unused]] const Opener& open) {
       open("t.txt", "text", false);
       // The new window becomes the active one and has no text. The entries that need text are
       // therefore off although t.txt, still open behind it, has some.
       f.FileNewClick();
     }},
    {"ModifiedWindowWithoutROifModified",
     {true, true, false, false, true, true, false, true, false, 1, false, false, false, true},
     []([[maybe_unused]] TMainWindow& f, [[maybe_unused]] const Opener& open) {
       // One typed character gives both the modified and the undo fact.
       open("t.txt", "abc", false)->Memo->TypeChar('x');
       SearchDone("b");
     }},
    {"ModifiedWindowWithROifModifiedAndASelection",
     {true, true, true, false, true, true, false, true, false, 1, true, false, false, true},
     []([[maybe_unused]] TMainWindow& f, [[maybe_unused]] const Opener& open) {
       f.ROifModified = true;
       TFileWindow* w = open("t.txt", "abc", false);
       // Typed before the selection is made, as typing over a selection would replace it and leave
       // none.
       w->Memo->TypeChar('x');
       Select(w, 0, 2);
       SearchDone("b");
     }},
    {"ModifiedReadOnlyWrappingWindowInOverwriteMode",
     {true, true, false, true, true, true, false, false, true, 1, true, false, false, false},
     []([[maybe_unused]] TMainWindow& f, [[maybe_unused]] const Opener& open) {
       f.ROifModified = true;
       TFileWindow* w = open("t.txt", "abc", false);
       w->Memo->TypeChar('x');
       w->SetWordWrap(true);
       // Comes last of the edits, since a read-only window takes no typing. The row still expects
       // undo to be possible, so Undo does not depend on the window being writable.
       w->SetReadOnly(true);
       f.KeyInsertClick();
       // With nothing to look for, Search Again is expected to be off even though a last action is
       // recorded.
       SearchDone("");  // a search with an empty find text
     }},
    {"AllReadOnlyWithTwoWindowsAfterAReplace",
     {true, true, false, true, false, false, false, true, false, 2, false, false, true, true},
     []([[maybe_unused]] TMainWindow& f, [[maybe_unused]] const Opener& open) {
       // Set before the files are opened; the active b.txt is also opened as read-only itself.
       f.ReadOnlyAll = true;
       open("a.txt", "one", false);
       open("b.txt", "two", true);
       // Search Again is expected to stay enabled after a replace, even in a read-only window,
       // while Replace itself is off.
       SearchDone("o", T_SearchOptions::kActionReplace);
     }},
};

TEST_P(StatesTest, EveryEntryIsEnabledAndCheckedAsItsRuleSays) {
  const State& state = GetParam();
  const Facts& f = state.facts;
  // The setup is handed a wrapper around OpenWith, which ties the table's functions to the fixture
  // of the running test.
  state.setup(frame(), [this](const std::string& name, const std::string& bytes, bool read_only) {
    return OpenWith(name, bytes, read_only);
  });
  // The idle pass comes after the setup and before the menu click, so both refreshes see the
  // finished state and the entries are read only after them.
  Idle();
  frame().MnuHeaderClick();  // a menu opens, and with it the refresh of the rest

  // The state is the one the row says.
  const T_CommandState& s = frame().CommandState;
  // Comparing the facts first tells a setup that did not reach its state from an entry that breaks
  // its rule. These checks are not fatal, so the entries are still compared after a mismatch.
  EXPECT_EQ(s.HasWindow, f.window);
  EXPECT_EQ(s.HasText, f.text);
  EXPECT_EQ(s.HasSelection, f.selection);
  EXPECT_EQ(s.ActiveReadOnly, f.read_only);
  EXPECT_EQ(s.ActiveModified, f.modified);
  EXPECT_EQ(s.CanUndo, f.undo);
  EXPECT_EQ(s.ClipboardHasText, f.clipboard);
  EXPECT_EQ(s.CanSearchAgain, f.again);
  EXPECT_EQ(s.ActiveWordWrap, f.wrap);
  EXPECT_EQ(windows(), f.windows);
  EXPECT_EQ(frame().ROifModified, f.ro_if_modified);
  EXPECT_EQ(frame().WordWrapAll, f.wrap_all);
  EXPECT_EQ(frame().ReadOnlyAll, f.read_only_all);
  EXPECT_EQ(frame().InsertMode, f.insert);

  const auto& rules = ExpectedRules();
  auto check = [&](const std::string& name, bool enabled, bool checked) {
    const auto rule = rules.find(name);
    // The order of the conditions matters: rule->second may be read only once the name is known to
    // be in the map, and a rule called only once it is known not to be empty. An unlisted entry
    // such as MnuFileNew thus comes out as wanted enabled and, on the next line, not checked.
    const bool want_enabled = rule == rules.end() || !rule->second.enabled || rule->second.enabled(f);
    const bool want_checked = rule != rules.end() && rule->second.checked && rule->second.checked(f);
    EXPECT_EQ(enabled, want_enabled) << name << " enabled";
    EXPECT_EQ(checked, want_checked) << name << (name.starts_with("Btn") ? " pressed" : " checked");
  };
  // Also serves the pop-up menu below, which is why it takes the menu to start from.
  std::function<void(MenuItem*)> walk = [&](MenuItem* menu) {
    for (int i = 0; i < menu->Count(); ++i) {
      MenuItem* item = menu->Items(i);
      // Separators have no state to compare. Items that open a submenu are checked like any other
      // and then walked into.
      if (!item->IsSeparator()) check(item->name(), item->enabled, item->checked);
      walk(item);
    }
  };
  walk(frame().MnuMainWindow);
  // A button's down state takes the place of a check mark, so the same rules serve both.
  for (platform::Control* c : frame().PnlToolBar->children())
    if (auto* b = dynamic_cast<platform::SpeedButton*>(c)) check(b->name(), b->enabled, b->down);
  // In the states without a window there is no pop-up menu to walk.
  if (TFileWindow* w = active()) walk(w->MnuPopup);
}

// Names each run after its state, so a failure reads as NoWindow and not as an index.
INSTANTIATE_TEST_SUITE_P(Table, StatesTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

// The table of states reaches both values of every rule, so that a rule stuck at one value shows.
TEST(CommandStatesTest, EveryRuleIsSeenTrueAndFalse) {
  // Works on the two tables alone, without launching the program. A new rule that no state makes
  // both true and false fails here, which asks for a further row in kStates.
  for (const auto& [name, expected] : ExpectedRules()) {
    for (const Rule& rule : {expected.enabled, expected.checked}) {
      // An absent rule has a fixed value by definition and is left out.
      if (!rule) continue;
      std::set<bool> seen;
      for (const State& s : kStates) seen.insert(rule(s.facts));
      // A set of bool holds at most two values, so a size of 2 means that both were seen.
      EXPECT_EQ(seen.size(), 2u) << name;
    }
  }
}

}  // namespace
}  // namespace penna
