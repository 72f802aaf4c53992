// The frame's commands, one row each: where a command appears, how it reads, when it applies, what it runs.
#pragma once

#include <cstdint>
#include <span>

#include "app/main_window.h"
#include "editor/file_window.h"

namespace penna {

// What the rules look at: the snapshot of the active edit window and the frame's own switches.
struct CommandFacts {
  T_CommandState State;
  bool WordWrapAll = false;
  bool ReadOnlyAll = false;
  bool InsertMode = false;
  bool ROifModified = false;
  int WindowCount = 0;
};

// What an entry's enabled, checked or pressed state follows; RuleValues says what each is.
enum class CommandRule : std::uint8_t {
  None,  // for a command: always enabled, or no check mark; for a button or pop-up item: as the command
  Always,
  HasWindow,
  HasText,
  HasSelection,
  CanUndo,
  CanSearchAgain,
  WindowWritable,
  TextWritable,
  SelectionWritable,
  ClipboardWritable,
  MayToggleReadOnly,
  SeveralWindows,
  ActiveWordWrap,
  ActiveReadOnly,
  WindowWraps,
  WindowReadOnly,
  WordWrapAll,
  ReadOnlyAll,
  InsertMode,
};

// Every rule's value for these facts at once, bit n for the rule numbered n: a refresh works the
// rules out once and then only sets the states.
std::uint32_t RuleValues(const CommandFacts& facts);
inline bool Holds(std::uint32_t values, CommandRule rule) { return (values >> static_cast<int>(rule)) & 1U; }

// A frame handler; the item it came from is passed to those that ask (nullptr from a button).
class CommandHandler {
 public:
  constexpr CommandHandler() = default;
  constexpr CommandHandler(void (TMainWindow::*plain)()) : plain_(plain) {}
  constexpr CommandHandler(void (TMainWindow::*with_sender)(platform::MenuItem*)) : with_sender_(with_sender) {}
  explicit operator bool() const { return plain_ || with_sender_; }
  void Run(TMainWindow& frame, platform::MenuItem* sender) const {
    if (plain_) (frame.*plain_)();
    else if (with_sender_) (frame.*with_sender_)(sender);
  }

 private:
  void (TMainWindow::*plain_)() = nullptr;
  void (TMainWindow::*with_sender_)(platform::MenuItem*) = nullptr;
};

// The command's item in the main menu; rows come in menu order, a menu before its items.
struct MenuEntry {
  const char* Name = nullptr;  // nullptr: not in the main menu
  platform::MenuItem* TMainWindow::*Field = nullptr;
  platform::MenuItem* TMainWindow::*Parent = nullptr;  // nullptr: a menu on the menu bar
  const char* Caption = "";                           // "-": a separator
  const char* Shortcut = "";
  const char* Hint = "";
  const char* ExtraShortcut = "";  // a further key, not shown
};

// The command's tool-bar button; the buttons sit in the order of their left edges.
struct ButtonEntry {
  const char* Name = nullptr;  // nullptr: no button
  platform::SpeedButton* TMainWindow::*Field = nullptr;
  int Left = 0;
  const char* Hint = "";  // short part, "|", long part
  const char* Glyph = "";
  int Group = 0;  // a toggle's own group; 0 for a push button
  CommandRule Enabled = CommandRule::None;  // None: as the command
  CommandRule Down = CommandRule::None;     // None: as the command's check mark
  bool StartsDisabled = false;
};

// The command's item in each edit window's pop-up menu, in row order; it runs the window's own handler.
struct PopupEntry {
  const char* Name = nullptr;  // nullptr: not in the pop-up menu
  platform::MenuItem* TFileWindow::*Field = nullptr;
  const char* Caption = "";
  const char* Shortcut = "";
  bool BarBreak = false;
  void (TFileWindow::*Run)() = nullptr;
  CommandRule Enabled = CommandRule::None;  // None: as the command
};

// One command. An item that carries a shortcut is enabled by the idle refresh (its key works
// without the menu opening), the others and every check mark by the refresh as a menu opens.
struct Command {
  MenuEntry Menu;
  ButtonEntry Button;
  PopupEntry Popup;
  CommandRule Enabled = CommandRule::None;  // None: always enabled
  CommandRule Checked = CommandRule::None;  // None: no check mark
  CommandHandler Run;             // the menu item's and the button's handler
};

std::span<const Command> Commands();

}  // namespace penna
