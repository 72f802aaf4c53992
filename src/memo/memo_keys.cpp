// The edit control's key map and how a key press runs its command.
#include "memo/memo_keys.h"

#include "memo/memo.h"

namespace penna::platform {

namespace {

// Turns a key press into an edit-control command by searching a constant table, then runs that
// command on the Memo. Rows name commands rather than methods, so several keys can share one:
// Ctrl+X and Shift+Del both reach Cut. The result tells the caller whether the key was unbound,
// handled or refused.
constexpr MemoKeyMod Off = MemoKeyMod::Off;
constexpr MemoKeyMod On = MemoKeyMod::On;
constexpr MemoKeyMod Any = MemoKeyMod::Any;
using C = MemoCommand;

// The classic edit-control keys; Ctrl+Ins, Shift+Ins and Shift+Del next to Ctrl+C, Ctrl+V and Ctrl+X.
constexpr MemoKeyBinding kBindings[] = {
    {kKeyLeft, On, Any, Any, C::WordLeft},
    {kKeyLeft, Off, Any, Any, C::CharLeft},
    {kKeyRight, On, Any, Any, C::WordRight},
    {kKeyRight, Off, Any, Any, C::CharRight},
    {kKeyUp, Any, Any, Any, C::LineUp},
    {kKeyDown, Any, Any, Any, C::LineDown},
    {kKeyPageUp, Any, Any, Any, C::PageUp},
    {kKeyPageDown, Any, Any, Any, C::PageDown},
    {kKeyHome, On, Any, Any, C::TextHome},
    {kKeyHome, Off, Any, Any, C::LineHome},
    {kKeyEnd, On, Any, Any, C::TextEnd},
    {kKeyEnd, Off, Any, Any, C::LineEnd},
    {kKeyBackspace, Off, Any, Off, C::Backspace},
    {kKeyDelete, Off, Off, Off, C::Delete},
    {kKeyDelete, Off, On, Off, C::Cut},
    {kKeyInsert, Off, On, Off, C::Paste},
    {kKeyInsert, On, Any, Off, C::Copy},
    {kKeyEnter, Off, Any, Off, C::Enter},
    {kKeyTab, Off, Off, Off, C::Tab},
    {'Z', On, Any, Off, C::Undo},
    {'X', On, Any, Off, C::Cut},
    {'C', On, Any, Off, C::Copy},
    {'V', On, Any, Off, C::Paste},
    {'A', On, Any, Off, C::SelectAll},
};

// For On and Off the wanted state must equal the actual one: Off with the modifier up compares
// false with false and matches.
bool Matches(MemoKeyMod mod, bool down) { return mod == Any || (mod == On) == down; }

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run.
std::span<const MemoKeyBinding> MemoKeyBindings() { return kBindings; }

const MemoKeyBinding* FindMemoKeyBinding(const Shortcut& key) {
  for (const MemoKeyBinding& b : kBindings) {
    // All three modifiers must agree with the same row. Shift+Del fails the Delete row, which
    // wants Shift up, and matches the Cut row after it; Ctrl+Del matches neither and ends as
    // nullptr.
    if (b.key == key.key && Matches(b.ctrl, key.ctrl) && Matches(b.shift, key.shift) && Matches(b.alt, key.alt))
      return &b;
  }
  return nullptr;
}

MemoKeyResult Memo::HandleKey(const Shortcut& key) {
  const MemoKeyBinding* binding = FindMemoKeyBinding(key);
  if (!binding) return MemoKeyResult::Unbound;
  // The caret rows accept Shift in either state, so it is read from the key here: Ctrl+Shift+Left
  // runs WordLeft and extends the selection.
  auto move = [&](MemoMove m) {
    MoveCaret(m, key.shift);
    return MemoKeyResult::Done;
  };
  // Drops the edit's result; the edit itself has already run as the argument.
  auto done = [](bool) { return MemoKeyResult::Done; };
  switch (binding->command) {
    case C::CharLeft: return move(MemoMove::CharLeft);
    case C::CharRight: return move(MemoMove::CharRight);
    case C::WordLeft: return move(MemoMove::WordLeft);
    case C::WordRight: return move(MemoMove::WordRight);
    case C::LineUp: return move(MemoMove::LineUp);
    case C::LineDown: return move(MemoMove::LineDown);
    case C::PageUp: return move(MemoMove::PageUp);
    case C::PageDown: return move(MemoMove::PageDown);
    case C::LineHome: return move(MemoMove::LineHome);
    case C::LineEnd: return move(MemoMove::LineEnd);
    case C::TextHome: return move(MemoMove::TextHome);
    case C::TextEnd: return move(MemoMove::TextEnd);
    // Nothing to delete is no mistake worth a beep; a line break or tab that cannot go in is.
    case C::Backspace: return done(TypeBackspace());
    case C::Delete: return done(TypeDelete());
    case C::Enter: return TypeEnter() ? MemoKeyResult::Done : MemoKeyResult::Refused;
    case C::Tab: return TypeTab() ? MemoKeyResult::Done : MemoKeyResult::Refused;
    case C::Undo:
      // The undo record of a read-only text is the program's, not the user's.
      if (!ReadOnly()) Undo();
      // The key counts as handled even when read-only mode skipped the undo, so no beep follows.
      return MemoKeyResult::Done;
    case C::Cut: CutToClipboard(); return MemoKeyResult::Done;
    case C::Copy: CopyToClipboard(); return MemoKeyResult::Done;
    case C::Paste: PasteFromClipboard(); return MemoKeyResult::Done;
    case C::SelectAll: SelectAll(); return MemoKeyResult::Done;
  }
  // Every command above returns from its own case; only a value without one gets here.
  return MemoKeyResult::Unbound;
}

}  // namespace penna::platform
