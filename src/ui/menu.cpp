// Menu item tree operations.
#include "ui/menu.h"

#include "ui/application.h"

namespace penna::platform {

MenuItem::MenuItem(std::string name, std::string caption_text, std::string shortcut_text,
                   std::string hint_text)
    : Component(std::move(name)) {
  caption.SetFromPeer(std::move(caption_text));
  shortcut.SetFromPeer(Shortcut::Parse(shortcut_text));
  hint.SetFromPeer(std::move(hint_text));
}

std::string MenuItem::PlainCaption() const {
  std::string out;
  const std::string& c = caption.get();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == '&') {
      // A doubled "&" yields one and skips its twin; a lone or trailing one is dropped, so "&Save
      // && E&xit" becomes "Save & Exit".
      if (i + 1 < c.size() && c[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += c[i];
  }
  return out;
}

int MenuItem::IndexOf(const MenuItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

MenuItem* MenuItem::Add(std::string name, std::string caption_text, std::string shortcut_text,
                        std::string hint_text) {
  return Add(std::make_unique<MenuItem>(std::move(name), std::move(caption_text), std::move(shortcut_text),
                                        std::move(hint_text)));
}

MenuItem* MenuItem::Insert(int index, std::unique_ptr<MenuItem> item) {
  // An index outside the list is clamped, so a negative one puts the item first and one past the
  // end appends it.
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  item->parent_ = this;
  // The pointer is taken before the move empties item. This menu owns the item from then on, so
  // the returned pointer holds only until the item is deleted or cleared.
  MenuItem* raw = item.get();
  items_.insert(items_.begin() + index, std::move(item));
  NotifyChildrenChanged();
  return raw;
}

void MenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Destroys the item with its whole submenu, so pointers to any of them dangle afterwards.
  items_.erase(items_.begin() + index);
  NotifyChildrenChanged();
}

void MenuItem::Clear() {
  if (items_.empty()) return;
  items_.clear();
  NotifyChildrenChanged();
}

void MenuItem::Click() {
  if (OnClick) OnClick(*this);
}

MenuItem* MenuItem::FindShortcut(const Shortcut& s) {
  // An empty shortcut would otherwise match the first visible item that has none.
  if (s.empty()) return nullptr;
  for (auto& item : items_) {
    // A hidden item takes its whole submenu out of the search; enabled is not looked at, so the
    // caller has to check it. Of several matches the first in menu order wins, a parent before its
    // children.
    if (!item->visible) continue;
    if (item->shortcut.get() == s) return item.get();
    for (const Shortcut& extra : item->extra_shortcuts)
      if (extra == s) return item.get();
    if (MenuItem* found = item->FindShortcut(s)) return found;
  }
  return nullptr;
}

MenuItem* MenuItem::FindByName(const std::string& wanted) {
  // Unlike FindShortcut, this also finds hidden items and those below them.
  for (auto& item : items_) {
    if (item->name() == wanted) return item.get();
    if (MenuItem* found = item->FindByName(wanted)) return found;
  }
  return nullptr;
}

void PopupMenu::Popup(int x, int y) {
  // Runs first, so that changes it makes to the items are in place when the back end gets the
  // menu.
  if (OnPopup) OnPopup();
  Application::ModalScope modal(App());
  App().backend().PopupMenu(*this, x, y);
}

std::string ItemHint(const MenuItem* item) { return LongHint(item->hint); }

}  // namespace penna::platform
