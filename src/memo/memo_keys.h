// The edit control's key map: which key with which modifiers runs which control command.
#pragma once

#include <cstdint>
#include <span>

#include "ui/shortcut.h"

namespace penna::platform {

// What a bound key asks of the edit control.
enum class MemoCommand : std::uint8_t {
  CharLeft, CharRight, WordLeft, WordRight, LineUp, LineDown, PageUp, PageDown,
  LineHome, LineEnd, TextHome, TextEnd,  // caret moves; Shift extends the selection
  Backspace, Delete, Enter, Tab, Undo, Cut, Copy, Paste, SelectAll
};

// How a binding looks at one modifier.
enum class MemoKeyMod : std::uint8_t { Off, On, Any };

// One row of the key map; the first row that matches a key wins.
struct MemoKeyBinding {
  int key;
  MemoKeyMod ctrl;
  MemoKeyMod shift;
  MemoKeyMod alt;
  MemoCommand command;
};

// The whole key map, in the order it is searched.
std::span<const MemoKeyBinding> MemoKeyBindings();
// The binding a key press runs, or nullptr when the control leaves the key alone.
const MemoKeyBinding* FindMemoKeyBinding(const Shortcut& key);

// What handling a key came to.
enum class MemoKeyResult : std::uint8_t {
  Unbound,  // no binding: a typed character or someone else's key
  Done,
  Refused,  // bound, but the control could not do it (read-only, capacity): the view beeps
};

}  // namespace penna::platform
