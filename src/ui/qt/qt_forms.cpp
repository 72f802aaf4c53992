// Form peers: the MDI frame, its children and dialog windows, with geometry, states and captions kept in step.
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>

#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"
#include "ui/qt/qt_peers.h"
#include "ui/qt/qt_widgets.h"

namespace penna::platform::qt {

namespace {

// How many new windows are made between two deliveries of the events Qt posted for them.
constexpr int kWindowsPerDelivery = 32;

Qt::WindowStates QtState(WindowState state) {
  switch (state) {
    case WindowState::Normal: return Qt::WindowNoState;
    case WindowState::Minimized: return Qt::WindowMinimized;
    case WindowState::Maximized: return Qt::WindowMaximized;
  }
  return Qt::WindowNoState;
}

WindowState ModelState(Qt::WindowStates state) {
  if (state & Qt::WindowMinimized) return WindowState::Minimized;
  if (state & Qt::WindowMaximized) return WindowState::Maximized;
  return WindowState::Normal;
}

void RefreshTooltipsBelow(Control& container) {
  for (Control* c : container.children()) {
    if (auto* peer = dynamic_cast<ControlPeer*>(c->peer())) peer->ApplyTooltip();
    RefreshTooltipsBelow(*c);
  }
}

// The cancel button of a form, which Escape presses.
Button* CancelButton(Control& container) {
  for (Control* c : container.children()) {
    if (auto* b = dynamic_cast<Button*>(c); b && b->is_cancel && b->visible && b->enabled) return b;
    if (Button* b = CancelButton(*c)) return b;
  }
  return nullptr;
}

}  // namespace

FormPeer::FormPeer(QtBackend& backend, Form& form) : ControlPeer(backend, form), form_(form) {
  switch (form.style()) {
    case FormStyle::MdiFrame: {
      auto* w = new FrameWindow;
      w->host->on_resize = [this] { Relayout(); };
      w->on_close = [this] { backend_.Call([this] { form_.Close(); }); };
      w->on_geometry = [this] { WriteBackGeometry(); };
      w->on_drop = [this](const std::vector<std::string>& names) {
        backend_.Call([names] { App().DropFiles(names); });
      };
      QObject::connect(w->mdi_area, &QMdiArea::subWindowActivated, w,
                       [this](QMdiSubWindow* sub) { OnSubWindowActivated(sub); });
      Attach(w);
      break;
    }
    case FormStyle::MdiChild: {
      auto* w = new ChildWindow;
      w->host->on_resize = [this] { Relayout(); };
      w->on_close = [this] { backend_.Call([this] { form_.Close(); }); };
      w->on_geometry = [this] { WriteBackGeometry(); };
      QObject::connect(w, &QMdiSubWindow::windowStateChanged, w, [this](Qt::WindowStates, Qt::WindowStates now) {
        form_.window_state.SetFromPeer(ModelState(now));
        if (form_.mdi_parent())
          if (auto* frame = dynamic_cast<FormPeer*>(form_.mdi_parent()->peer())) frame->RefreshTitle();
      });
      Attach(w);
      if (Form* frame = form.mdi_parent()) {
        FormPeer* frame_peer = backend.EnsureFormPeer(*frame);
        if (FrameWindow* fw = frame_peer->frame_window()) fw->mdi_area->addSubWindow(w);
      }
      break;
    }
    case FormStyle::Normal: {
      QWidget* parent = backend.FrameWidget();
      auto* w = new DialogWindow(parent);
      w->on_resize = [this] { Relayout(); };
      w->on_geometry = [this] { WriteBackGeometry(); };
      w->on_show = [this] {
        focus_moves_applied_ = -1;
        ApplyFocus();
      };
      w->on_close = [this] { backend_.Call([this] { form_.Close(); }); };
      w->on_escape = [this] {
        backend_.Call([this] {
          if (Button* cancel = CancelButton(form_)) cancel->Click();
          else form_.Close();
        });
      };
      Attach(w);
      break;
    }
  }
  widget_->setWindowIcon(ProgramIcon());
}

FormPeer::~FormPeer() { DestroyWindow(); }

FrameWindow* FormPeer::frame_window() const { return dynamic_cast<FrameWindow*>(widget_.data()); }
ChildWindow* FormPeer::child_window() const { return dynamic_cast<ChildWindow*>(widget_.data()); }
DialogWindow* FormPeer::dialog_window() const { return dynamic_cast<DialogWindow*>(widget_.data()); }

QWidget* FormPeer::host() const {
  if (auto* f = frame_window()) return f->host;
  if (auto* c = child_window()) return c->host;
  return widget_;
}

QRect FormPeer::Relayout() {
  QRect rest = ControlPeer::Relayout();
  if (auto* f = frame_window()) f->mdi_area->setGeometry(rest);
  return rest;
}

void FormPeer::ChildrenChanged() {
  ControlPeer::ChildrenChanged();
  if (frame_window()) SyncActiveChild();
}

void FormPeer::ApplyState() {
  QWidget* w = widget_;
  if (frame_window()) {
    RefreshTitle();
    w->setAcceptDrops(form_.accepts_drops);
  } else {
    QString title = ToQString(form_.caption);
    if (w->windowTitle() != title) w->setWindowTitle(title);
    if (form_.mdi_parent())
      if (auto* frame = dynamic_cast<FormPeer*>(form_.mdi_parent()->peer())) frame->RefreshTitle();
  }
  if (form_.min_width > 0 || form_.min_height > 0) w->setMinimumSize(form_.min_width, form_.min_height);
  if (dialog_window()) {
    if (form_.color != kSystemWindowColor) {
      QPalette palette = w->palette();
      palette.setColor(QPalette::Window, ToQColor(form_.color, palette));
      w->setPalette(palette);
    }
  }
  ApplyGeometryAndState();
  ApplyFocus();
  if (shown_hint_ != form_.show_hint) {
    shown_hint_ = form_.show_hint;
    RefreshTooltipsBelow(form_);
  }
}

void FormPeer::ApplyFocus() {
  if (form_.focus_moves() == focus_moves_applied_) return;
  Control* control = form_.ActiveControl();
  QWidget* target = control ? QtBackend::WidgetOf(*control) : nullptr;
  // A window not yet shown takes it when it is (see ShowWindow).
  if (!target || !widget_->isVisible()) return;
  focus_moves_applied_ = form_.focus_moves();
  if (QApplication::focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
}

void FormPeer::ApplyGeometryAndState() {
  QWidget* w = widget_;
  QRect model(form_.left, form_.top, form_.width, form_.height);
  const bool sized = form_.width > 0 && form_.height > 0;
  if (sized && model != known_) {
    known_ = model;
    const Qt::WindowStates now = w->windowState();
    if (auto* child = child_window()) {
      if (now & Qt::WindowMinimized) child->move(model.topLeft());
      else if (!(now & Qt::WindowMaximized)) child->setGeometry(model);
    } else if (!(now & (Qt::WindowMinimized | Qt::WindowMaximized))) {
      if (form_.border_style == BorderStyle::Dialog && dialog_window()) w->setFixedSize(model.size());
      else w->resize(model.size());
      if (!form_.centered) w->move(model.topLeft());
    }
  }
  const Qt::WindowStates want = QtState(form_.window_state);
  const Qt::WindowStates have = w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
  if (want == have) return;
  if (!w->isVisible() && !child_window()) {
    w->setWindowState(want);  // takes effect when shown
    return;
  }
  // Qt activates sub-windows as their states change; the model keeps its own window order.
  FormPeer* frame = form_.mdi_parent() ? dynamic_cast<FormPeer*>(form_.mdi_parent()->peer()) : nullptr;
  if (frame) frame->syncing_ = true;
  if (want & Qt::WindowMaximized) w->showMaximized();
  else if (want & Qt::WindowMinimized) w->showMinimized();
  else w->showNormal();
  if (frame) {
    frame->syncing_ = false;
    frame->SyncActiveChild();
  }
}

void FormPeer::WriteBackGeometry() {
  QWidget* w = widget_;
  if (!w) return;
  const Qt::WindowStates state = w->windowState();
  if (!child_window()) form_.window_state.SetFromPeer(ModelState(state));
  if (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  QRect g = child_window() ? w->geometry() : QRect(w->pos(), w->size());
  if (!w->isVisible() && !child_window()) return;
  form_.left.SetFromPeer(g.x());
  form_.top.SetFromPeer(g.y());
  form_.width.SetFromPeer(g.width());
  form_.height.SetFromPeer(g.height());
  known_ = g;
}

void FormPeer::ShowWindow() {
  QWidget* w = widget_;
  if (!w) return;
  Update();
  if (auto* child = child_window()) {
    // The window system places a new child, whatever its own left and top say; its size it keeps.
    if (!placed_) {
      placed_ = true;
      PlaceNewChild(*child);
    }
    child->show();
    ApplyGeometryAndState();
    WriteBackGeometry();
    return;
  }
  if (frame_window() && (form_.width <= 0 || form_.height <= 0)) {
    // No size of its own: the window system's default, three quarters of the screen each way.
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QSize avail = screen ? screen->availableGeometry().size() : QSize(853, 640);
    w->resize(QSize(avail.width() * 3 / 4, avail.height() * 3 / 4).expandedTo(w->minimumSize()));
  }
  if (form_.centered) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      QRect avail = screen->availableGeometry();
      w->move(avail.center() - QPoint(w->width() / 2, w->height() / 2));
    }
  }
  if (form_.in_modal()) return;  // the modal loop shows it
  const Qt::WindowStates want = QtState(form_.window_state);
  if (want & Qt::WindowMaximized) w->showMaximized();
  else if (want & Qt::WindowMinimized) w->showMinimized();
  else w->show();
  if (auto* frame = frame_window()) frame->SettleLayout();
  // Where the window system put it: no move or resize event need follow to tell the model.
  WriteBackGeometry();
  Relayout();
  ApplyFocus();
}

void FormPeer::ShowChildren(const std::vector<Form*>& children) {
  FrameWindow* fw = frame_window();
  if (!fw) return;
  // While the active child is maximised, Qt maximises each child it activates and restores the one
  // before, each time passing over every window of the frame: the children are shown in their
  // normal state, and only the one in front is maximised, once, as one at a time would leave it.
  bool maximize = false;
  for (Form* child : children) {
    if (child->window_state != WindowState::Maximized) continue;
    maximize = true;
    child->window_state = WindowState::Normal;
  }
  if (QMdiSubWindow* current = fw->mdi_area->activeSubWindow(); current && current->isMaximized()) {
    maximize = true;
    syncing_ = true;
    current->showNormal();
    syncing_ = false;
  }
  // Qt activates each sub-window as it is shown, and every activation walks all the others: a
  // disabled one is not activated, so each is shown disabled and enabled again afterwards. The
  // model's window order stands; the one in front is activated once, at the end.
  // The area is hidden meanwhile: a window it takes in while shown makes it search all the others
  // for a free place, and each layout inside a new window cuts every window above it out of what
  // is redrawn. Nothing is drawn until the loop runs, so the user sees no gap.
  syncing_ = true;
  QMdiArea* area = fw->mdi_area;
  const bool area_shown = area->isVisible();
  if (area_shown) area->hide();
  JoinArea(*fw, children);
  for (Form* child : children) {
    FormPeer* peer = backend_.EnsureFormPeer(*child);
    if (QWidget* w = peer->widget()) w->setEnabled(false);
    peer->ShowWindow();
  }
  // Shown again while the new windows are still disabled, so that showing them activates none.
  if (area_shown) area->show();
  for (Form* child : children)
    if (QWidget* w = QtBackend::WidgetOf(*child)) w->setEnabled(child->enabled);
  syncing_ = false;
  if (maximize && form_.ActiveMdiChild()) form_.ActiveMdiChild()->window_state = WindowState::Maximized;
  SyncActiveChild();
  // Stacked as the window order says, above the windows that were there before (Qt raises the
  // window it deactivates).
  for (Form* child : children)
    if (QWidget* w = QtBackend::WidgetOf(*child)) w->raise();
}

void FormPeer::JoinArea(FrameWindow& frame, const std::vector<Form*>& children) {
  QMdiArea* area = frame.mdi_area;
  const bool any_new = std::any_of(children.begin(), children.end(), [](Form* c) { return !c->peer(); });
  if (!any_new || area->isVisible()) return;
  // A window that joins an area inside a main window with a menu bar looks through every window
  // of the area for a maximised one, for the frame's caption: outside the frame it does not.
  // The area holds no focus while hidden, and is back in its place before anything is shown.
  QWidget* home = area->parentWidget();
  const QRect geometry = area->geometry();
  const bool hidden = area->isHidden();
  area->setParent(nullptr);
  // Each new window's widgets post requests to polish and lay themselves out, and Qt searches the
  // whole queue of posted events for one to merge with as each is posted: delivered every few
  // windows, the queue stays short.
  int made = 0;
  for (Form* child : children) {
    if (child->peer()) continue;
    backend_.EnsureFormPeer(*child);
    if (++made % kWindowsPerDelivery == 0) backend_.DeliverPostedEvents();
  }
  area->setParent(home);
  area->setGeometry(geometry);
  if (!hidden) area->show();  // a reparented widget is hidden
}

void FormPeer::PlaceNewChild(ChildWindow& child) {
  QMdiArea* area = child.mdiArea();
  if (!area) return;
  if (auto* frame = dynamic_cast<FrameWindow*>(area->window())) frame->SettleLayout();
  const QSize room = area->viewport()->size();
  // The form's own size, else one the window system would choose: two thirds of the area.
  QSize size = form_.width > 0 && form_.height > 0 ? QSize(form_.width, form_.height)
                                                   : QSize(room.width() * 2 / 3, room.height() * 2 / 3);
  auto* frame_peer = form_.mdi_parent() ? dynamic_cast<FormPeer*>(form_.mdi_parent()->peer()) : nullptr;
  const QPoint at = frame_peer ? frame_peer->NextChildPosition(room, child.CaptionStep()) : QPoint();
  // Inside the area, so that its lower right corner with the size grip can be reached.
  size = size.boundedTo(QSize(room.width() - at.x(), room.height() - at.y())).expandedTo(child.minimumSizeHint());
  child.setGeometry(QRect(at, size));
}

QPoint FormPeer::NextChildPosition(QSize room, int step) {
  bool any_shown = false;
  // From the back: children shown together are shown from there, so a shown one is found at once.
  for (int i = form_.MdiChildCount() - 1; i >= 0; --i)
    if (QWidget* w = QtBackend::WidgetOf(*form_.MdiChildren(i)); w && !w->isHidden()) {
      any_shown = true;
      break;
    }
  if (!any_shown) next_child_slot_ = 0;
  int offset = next_child_slot_ * step;
  if (offset * 4 > room.width() || offset * 4 > room.height()) {
    next_child_slot_ = 0;
    offset = 0;
  }
  ++next_child_slot_;
  return {offset, offset};
}

void FormPeer::RefreshTitle() {
  if (!widget_) return;
  QString title = ToQString(form_.caption);
  Form* active = form_.ActiveMdiChild();
  if (active && active->window_state == WindowState::Maximized && HasApp())
    title = ToQString(App().title) + QStringLiteral(" - [") + ToQString(active->caption) + QLatin1Char(']');
  if (widget_->windowTitle() != title) widget_->setWindowTitle(title);
}

void FormPeer::SyncActiveChild() {
  FrameWindow* fw = frame_window();
  if (!fw) return;
  Form* active = form_.ActiveMdiChild();
  auto* peer = active ? dynamic_cast<FormPeer*>(active->peer()) : nullptr;
  ChildWindow* sub = peer ? peer->child_window() : nullptr;
  if (sub && fw->mdi_area->activeSubWindow() != sub) {
    syncing_ = true;
    fw->mdi_area->setActiveSubWindow(sub);
    syncing_ = false;
  }
  RefreshTitle();
}

void FormPeer::OnSubWindowActivated(QMdiSubWindow* sub) {
  if (syncing_ || !sub) return;
  for (int i = 0; i < form_.MdiChildCount(); ++i) {
    Form* child = form_.MdiChildren(i);
    auto* peer = dynamic_cast<FormPeer*>(child->peer());
    if (!peer || peer->child_window() != sub) continue;
    if (child != form_.ActiveMdiChild()) backend_.Call([this, child] { form_.ActivateMdiChild(child); });
    break;
  }
  RefreshTitle();
}

void FormPeer::HideChild(FormPeer& child) {
  ChildWindow* sub = child.child_window();
  if (!sub) return;
  syncing_ = true;
  sub->hide();
  syncing_ = false;
}

void FormPeer::DestroyWindow() {
  if (!widget_) return;
  QWidget* w = widget_;
  widget_ = nullptr;
  backend_.Untrack(w);
  QObject::disconnect(w, nullptr, nullptr, nullptr);
  if (auto* sub = dynamic_cast<ChildWindow*>(w)) {
    sub->on_close = nullptr;
    sub->on_geometry = nullptr;
    sub->host->on_resize = nullptr;
    if (QMdiArea* area = sub->mdiArea()) area->removeSubWindow(sub);
  } else if (auto* frame = dynamic_cast<FrameWindow*>(w)) {
    frame->on_close = nullptr;
    frame->on_geometry = nullptr;
    frame->on_drop = nullptr;
    frame->host->on_resize = nullptr;
    QObject::disconnect(frame->mdi_area, nullptr, nullptr, nullptr);
  } else if (auto* dialog = dynamic_cast<DialogWindow*>(w)) {
    dialog->on_close = nullptr;
    dialog->on_escape = nullptr;
    dialog->on_resize = nullptr;
    dialog->on_geometry = nullptr;
  }
  delete w;
}

}  // namespace penna::platform::qt
