// Menu peers: menu items as actions, headers and submenus as menus, the menu bar and pop-up menus.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <unordered_map>
#include <vector>

#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"
#include "ui/qt/qt_peers.h"
#include "ui/qt/qt_widgets.h"

namespace penna::platform::qt {

namespace {

MenuItemPeer* PeerOf(const MenuItem* item) { return item ? dynamic_cast<MenuItemPeer*>(item->peer()) : nullptr; }

void ClearHint() {
  if (HasApp()) App().SetHint("");
}

}  // namespace

MenuItemPeer::MenuItemPeer(QtBackend& backend, MenuItem& item, Form* form, QWidget* container)
    : backend_(backend), item_(item), form_(form), container_(container) {
  if (!item.parent()) {
    if (!container_) {
      // A pop-up menu of its own.
      container_ = new QMenu;
      owns_container_ = true;
      QObject::connect(static_cast<QMenu*>(container_.data()), &QMenu::aboutToHide, container_, [] { ClearHint(); });
    }
    return;
  }
  MenuItemPeer* parent = PeerOf(item.parent());
  QObject* owner = parent ? static_cast<QObject*>(parent->container_) : nullptr;
  action_ = new QAction(owner);
  QObject::connect(action_, &QAction::triggered, action_, [this] {
    std::shared_ptr<bool> alive = alive_;
    backend_.Call([this] {
      if (item_.enabled) item_.Click();
    });
    // Qt flips a checkable action itself; the model says what it shows.
    if (*alive) Update();
  });
  QObject::connect(action_, &QAction::hovered, action_, [this] {
    if (HasApp()) App().SetHint(item_.hint);
  });
}

MenuItemPeer::~MenuItemPeer() {
  *alive_ = false;
  ClearExtras();
  if (action_) {
    QObject::disconnect(action_, nullptr, nullptr, nullptr);
    if (parent_container_) parent_container_->removeAction(action_);
    action_->deleteLater();
  }
  if (owns_container_ && container_) {
    QObject::disconnect(container_, nullptr, nullptr, nullptr);
    container_->deleteLater();
  }
}

void MenuItemPeer::EnsureSubmenu() {
  if (container_ || !action_) return;
  MenuItemPeer* parent = PeerOf(item_.parent());
  auto* menu = new QMenu(parent ? parent->container_.data() : nullptr);
  container_ = menu;
  owns_container_ = true;
  action_->setMenu(menu);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { AboutToShow(); });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [] { ClearHint(); });
}

void MenuItemPeer::AboutToShow() {
  std::shared_ptr<bool> alive = alive_;
  // A header's handler refreshes its items as the menu opens.
  backend_.Call([this] { item_.Click(); });
  if (!*alive) return;
  if (form_ && form_->window_menu == &item_) AppendWindowList();
}

void MenuItemPeer::ClearExtras() {
  for (auto& extra : extras_) {
    if (!extra) continue;
    if (container_) container_->removeAction(extra);
    QObject::disconnect(extra, nullptr, nullptr, nullptr);
    extra->deleteLater();
  }
  extras_.clear();
}

void MenuItemPeer::Update() {
  if (!action_) return;
  action_->setSeparator(item_.IsSeparator());
  // A separator with a text would be drawn as a section title.
  QString text = item_.IsSeparator() ? QString() : ToQString(item_.caption);
  if (!item_.IsSeparator() && !item_.shortcut->empty()) text += QLatin1Char('\t') + QString::fromStdString(item_.shortcut->ToText());
  action_->setText(text);
  action_->setEnabled(item_.enabled);
  action_->setVisible(item_.visible);
  action_->setCheckable(item_.checked);
  action_->setChecked(item_.checked);
  if (bar_break_shown_ != item_.bar_break)
    if (MenuItemPeer* parent = PeerOf(item_.parent())) parent->ChildrenChanged();
}

void MenuItemPeer::ChildrenChanged() {
  if (item_.Count() > 0) EnsureSubmenu();
  if (!container_) return;
  ClearExtras();
  for (QAction* a : container_->actions()) container_->removeAction(a);
  for (int i = 0; i < item_.Count(); ++i) {
    MenuItem* child = item_.Items(i);
    MenuItemPeer* peer = PeerOf(child);
    if (!peer) {
      MakeMenuPeers(backend_, *child, form_, nullptr);
      peer = PeerOf(child);
    }
    if (!peer || !peer->action_) continue;
    // A new column has no native form in Qt menus: a separator sets it off.
    if (child->bar_break && i > 0) {
      auto* separator = new QAction(container_);
      separator->setSeparator(true);
      extras_.push_back(separator);
      container_->addAction(separator);
    }
    peer->bar_break_shown_ = child->bar_break;
    peer->parent_container_ = container_;
    container_->addAction(peer->action_);
  }
}

void MenuItemPeer::AppendWindowList() {
  Form* frame = form_;
  auto* frame_peer = frame ? dynamic_cast<FormPeer*>(frame->peer()) : nullptr;
  FrameWindow* window = frame_peer ? frame_peer->frame_window() : nullptr;
  if (!window || !container_) return;
  ClearExtras();
  ChildrenChanged();  // puts back the column separators the clear removed
  // Each sub-window's form, found in one pass: with thousands of windows a search of the children
  // for each one made opening the menu take seconds.
  std::unordered_map<const QMdiSubWindow*, Form*> form_of;
  for (int i = 0; i < frame->MdiChildCount(); ++i) {
    Form* child = frame->MdiChildren(i);
    if (auto* peer = dynamic_cast<FormPeer*>(child->peer()); peer && peer->child_window())
      form_of.emplace(peer->child_window(), child);
  }
  std::vector<Form*> children;
  // Creation order, as the window system numbers its MDI children.
  for (QMdiSubWindow* sub : window->mdi_area->subWindowList(QMdiArea::CreationOrder))
    if (auto it = form_of.find(sub); it != form_of.end()) children.push_back(it->second);
  if (children.empty()) return;
  if (!container_->actions().isEmpty()) {
    auto* separator = new QAction(container_);
    separator->setSeparator(true);
    extras_.push_back(separator);
    container_->addAction(separator);
  }
  int number = 0;
  for (Form* child : children) {
    ++number;
    QString caption = ToQString(child->caption);
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                               : QStringLiteral("%1 %2").arg(number).arg(caption);
    auto* action = new QAction(text, container_);
    // Only the active one is checkable, so the others show no empty box.
    action->setCheckable(child == frame->ActiveMdiChild());
    action->setChecked(child == frame->ActiveMdiChild());
    QObject::connect(action, &QAction::hovered, action, [] { ClearHint(); });
    QObject::connect(action, &QAction::triggered, action, [this, frame, child] {
      backend_.Call([frame, child] {
        for (int i = 0; i < frame->MdiChildCount(); ++i) {
          if (frame->MdiChildren(i) != child) continue;
          if (child->window_state == WindowState::Minimized) child->window_state = WindowState::Normal;
          frame->ActivateMdiChild(child);
          return;
        }
      });
    });
    extras_.push_back(action);
    container_->addAction(action);
  }
}

void MakeMenuPeers(QtBackend& backend, MenuItem& root, Form* form, QWidget* container) {
  if (root.peer()) return;
  auto peer = std::make_unique<MenuItemPeer>(backend, root, form, container);
  MenuItemPeer* raw = peer.get();
  root.set_peer(std::move(peer));
  raw->ChildrenChanged();
  raw->Update();
}

void DropMenuPeers(MenuItem& root) {
  for (int i = 0; i < root.Count(); ++i) DropMenuPeers(*root.Items(i));
  root.reset_peer();
}

}  // namespace penna::platform::qt
