// Menus: the main menu, pop-up menus and their items.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/shortcut.h"

namespace penna::platform {

// One menu entry; an item with children is a menu header or a submenu, caption "-" is a separator.
class MenuItem : public Component {
 public:
  explicit MenuItem(std::string name = {}, std::string caption = {}, std::string shortcut = {},
                    std::string hint = {});

  Property<std::string> caption{this, {}};
  Property<Shortcut> shortcut{this, {}};
  Property<std::string> hint{this, {}};
  Property<bool> enabled{this, true};
  Property<bool> checked{this, false};
  Property<bool> visible{this, true};
  // Starts a new column, set off by a vertical bar (pop-up menus).
  Property<bool> bar_break{this, false};

  // Further keys that choose the item, not shown in the menu.
  std::vector<Shortcut> extra_shortcuts;

  // Runs as the item is chosen; for a header, as its menu opens.
  std::function<void(MenuItem& sender)> OnClick;

  bool IsSeparator() const { return caption.get() == "-"; }
  // The caption without its "&" access marker ("&&" stands for one "&").
  std::string PlainCaption() const;

  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  int IndexOf(const MenuItem* item) const;
  MenuItem* parent() const { return parent_; }
  MenuItem* Add(std::unique_ptr<MenuItem> item) { return Insert(Count(), std::move(item)); }
  MenuItem* Add(std::string name, std::string caption, std::string shortcut = {}, std::string hint = {});
  MenuItem* Insert(int index, std::unique_ptr<MenuItem> item);
  void Delete(int index);
  void Clear();

  // Chooses the item as the user would: runs OnClick (the caller checks enabled).
  void Click();
  // Finds the item that carries the shortcut among this item's descendants.
  MenuItem* FindShortcut(const Shortcut& s);
  MenuItem* FindByName(const std::string& name);

 private:
  MenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

// The menu bar of a form: its items are the top-level headers.
class MainMenu : public MenuItem {
 public:
  using MenuItem::MenuItem;
};

// A context menu; OnPopup runs just before it opens.
class PopupMenu : public MenuItem {
 public:
  using MenuItem::MenuItem;
  std::function<void()> OnPopup;
  // Opens the menu at a screen position (through the back end, which then reports the chosen item).
  void Popup(int x, int y);
};

// The text of the long hint of a menu item (the part after "|", or all of it).
std::string ItemHint(const MenuItem* item);

}  // namespace penna::platform
