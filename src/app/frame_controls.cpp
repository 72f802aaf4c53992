// The frame's menu, tool bar and status bar, built as the user sees them.
#include <algorithm>
#include <vector>

#include "app/command_table.h"
#include "app/main_window.h"
#include "editor/file_window.h"

namespace penna {

using platform::Align;
using platform::Bevel;
using platform::MenuItem;
using platform::Panel;
using platform::SpeedButton;
using platform::TextAlign;

// Builds the frame's controls from the command table, except the status bar, whose panels are laid
// out by hand. Menu items and buttons run the row's handler, while pop-up items run a method of
// their own window. Along with the controls, lists of rules are filled, each tying an enabled,
// checked or pressed state to a condition, so a later refresh need not read the table again. Main
// menu and button rules point straight into the controls, which must therefore live as long as the
// lists.
void TMainWindow::CreateMenus() {
  MnuMainWindow = MakeMainMenu("MnuMainWindow");
  for (const Command& c : Commands()) {
    const MenuEntry& m = c.Menu;
    if (!m.Name) continue;
    // The parent is read from the frame's field, which the parent's own row fills further down in
    // this loop; a menu placed after its items in the table would not be there yet.
    MenuItem* menu = m.Parent ? this->*m.Parent : MnuMainWindow;
    MenuItem* item = menu->Add(m.Name, m.Caption, m.Shortcut, m.Hint);
    if (*m.ExtraShortcut) item->extra_shortcuts = {platform::Shortcut::Parse(m.ExtraShortcut)};
    if (c.Run) item->OnClick = [this, run = c.Run](MenuItem& sender) { run.Run(*this, &sender); };
    this->*m.Field = item;
    // An item with a shortcut is the idle refresh's: its key works without its menu opening.
    if (c.Enabled != CommandRule::None) (*m.Shortcut ? idle_rules_ : menu_rules_).push_back({&item->enabled, c.Enabled});
    if (c.Checked != CommandRule::None) menu_rules_.push_back({&item->checked, c.Checked});
  }
  // The pop-up items follow the same split as the main menu's.
  for (const Command& c : Commands()) {
    // These rules name a field of the window instead of an item, because each edit window has its
    // own pop-up menu; one list then serves them all. The flag is true for the check mark, false
    // for enabled.
    const PopupEntry& p = c.Popup;
    if (!p.Name) continue;
    const CommandRule enabled = p.Enabled != CommandRule::None ? p.Enabled : c.Enabled;
    if (enabled != CommandRule::None) (*p.Shortcut ? popup_idle_rules_ : popup_menu_rules_).push_back({p.Field, false, enabled});
    if (c.Checked != CommandRule::None) popup_menu_rules_.push_back({p.Field, true, c.Checked});
  }
  // Must follow the loop, which is what sets MnuWindow.
  window_menu = MnuWindow;
}

void TMainWindow::CreateToolBar() {
  PnlToolBar = Make<Panel>(this, "PnlToolBar");
  PnlToolBar->align = Align::Top;
  PnlToolBar->height = 24;
  std::vector<const Command*> buttons;
  for (const Command& c : Commands())
    if (c.Button.Name) buttons.push_back(&c);
  // Stable, so buttons with equal left edges keep their table order.
  std::ranges::stable_sort(buttons, {}, [](const Command* c) { return c->Button.Left; });
  for (const Command* c : buttons) {
    const ButtonEntry& e = c->Button;
    SpeedButton* b = Make<SpeedButton>(PnlToolBar, e.Name);
    // A height of 20 placed 2 from the top leaves 2 below in the 24 high bar.
    b->SetBounds(e.Left, 2, 20, 20);
    b->hint = e.Hint;
    b->glyph = e.Glyph;
    b->group_index = e.Group;
    // Lets a pressed toggle come up again though no other button of its group goes down.
    b->allow_all_up = e.Group > 0;
    if (e.StartsDisabled) b->enabled = false;
    // A button has no menu item to pass, so handlers that look at the sender see nullptr.
    b->OnClick = [this, run = c->Run] { run.Run(*this, nullptr); };
    this->*e.Field = b;
    // The button's own rule wins over the command's, and if both are None the state is never
    // refreshed.
    const CommandRule enabled = e.Enabled != CommandRule::None ? e.Enabled : c->Enabled;
    const CommandRule down = e.Down != CommandRule::None ? e.Down : c->Checked;
    if (enabled != CommandRule::None) tool_bar_rules_.push_back({&b->enabled, enabled});
    // Push buttons, with group 0, get no pressed rule even when their command has a check mark.
    if (down != CommandRule::None && e.Group > 0) tool_bar_rules_.push_back({&b->down, down});
  }
}

// Gives one edit window its pop-up items and fills the fields that the pop-up rules from
// CreateMenus refer to, so it has to run before those rules are applied to the window.
void TMainWindow::BuildPopupMenu(TFileWindow& window) {
  for (const Command& c : Commands()) {
    const PopupEntry& p = c.Popup;
    if (!p.Name) continue;
    MenuItem* item = window.MnuPopup->Add(p.Name, p.Caption, p.Shortcut);
    if (p.BarBreak) item->bar_break = true;
    // The handler keeps a reference to the window, so the item must not be used after the window
    // is gone.
    if (p.Run) item->OnClick = [&window, run = p.Run](MenuItem&) { (window.*run)(); };
    window.*p.Field = item;
  }
}

void TMainWindow::CreateStatusBar() {
  PnlStatusBar = Make<Panel>(this, "PnlStatusBar");
  PnlStatusBar->align = Align::Bottom;
  PnlStatusBar->height = 21;
  PnlStatusBar->show_hint = false;
  platform::Font font;
  font.name = "Arial Narrow";
  font.size = platform::Font::SizeForHeight(13);
  // Gives the panels their common look; a null dbl leaves a panel without a double-click action.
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
  // Takes the width the others leave, so its 0 is no real width: in a bar 640 wide, 85 on the left
  // and 305 on the right leave about 250.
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
