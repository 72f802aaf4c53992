// Keyboard shortcuts of menu items: a key with optional Ctrl, Shift and Alt.
#pragma once

#include <ostream>
#include <string>

namespace penna::platform {

// Key codes: printable keys use their upper-case ASCII code; the rest are named here.
enum Key : int {
  kKeyNone = 0,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyPageUp = 0x100,
  kKeyPageDown,
  kKeyEnd,
  kKeyHome,
  kKeyLeft,
  kKeyUp,
  kKeyRight,
  kKeyDown,
  kKeyInsert,
  kKeyDelete,
  kKeyF1 = 0x200,  // F1 .. F12 follow
};

// A key with modifiers; the empty shortcut has no key.
struct Shortcut {
  int key = kKeyNone;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;

  bool empty() const { return key == kKeyNone; }
  bool operator==(const Shortcut&) const = default;

  // Parses "Ctrl+Shift+6", "F2", "Del", "Ins", "Ctrl+Enter", "Shift+F6"; unknown text gives the empty shortcut.
  static Shortcut Parse(const std::string& text);
  // The menu's way of writing it, e.g. "Ctrl+Alt+X".
  std::string ToText() const;
};

std::ostream& operator<<(std::ostream& out, const Shortcut& s);

}  // namespace penna::platform
