// The Qt 6 back end: forms and their peers, the event filter for keys and hints, idle, MDI layout and services.
#include "ui/qt/qt_backend.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFont>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "platform/os/process.h"
#include "ui/help_file.h"
#include "ui/qt/help_viewer.h"
#include "ui/qt/memo_accessible.h"
#include "ui/qt/panel_accessible.h"
#include "ui/qt/memo_view.h"
#include "ui/qt/qt_convert.h"
#include "ui/qt/qt_peers.h"
#include "ui/qt/qt_printer.h"
#include "ui/qt/qt_widgets.h"

namespace penna::platform::qt {

// ---- clipboard ----

namespace {
bool ClipboardHasText(QClipboard::Mode mode) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
  return data && data->hasText();
}
}  // namespace

bool QtClipboard::HasText() const { return ClipboardHasText(QClipboard::Clipboard); }

std::string QtClipboard::Text() const { return FromQString(QGuiApplication::clipboard()->text()); }

void QtClipboard::SetText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

bool QtClipboard::HasSelectionText() const {
  return QGuiApplication::clipboard()->supportsSelection() && ClipboardHasText(QClipboard::Selection);
}

std::string QtClipboard::SelectionText() const {
  if (!QGuiApplication::clipboard()->supportsSelection()) return {};
  if (auto offered = OfferedText()) return *offered;
  return FromQString(QGuiApplication::clipboard()->text(QClipboard::Selection));
}

// Our offer of the primary selection: the window system asks it for the text only when another
// program wants to paste.
class QtClipboard::OfferedData : public QMimeData {
 public:
  explicit OfferedData(const QtClipboard& clipboard) : clipboard_(clipboard) {}
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mime_type) const override { return mime_type == QLatin1String("text/plain"); }

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType) const override {
    if (!hasFormat(mime_type)) return {};
    const std::optional<std::string> text = clipboard_.OfferedText();
    return text ? QVariant(ToQString(*text)) : QVariant(QString());
  }

 private:
  const QtClipboard& clipboard_;
};

bool QtClipboard::SupportsSelection() const { return QGuiApplication::clipboard()->supportsSelection(); }

void QtClipboard::AnnounceSelectionOffer() {
  if (OfferHeld()) return;  // the window system already asks us
  auto* data = new OfferedData(*this);
  announced_ = data;
  QGuiApplication::clipboard()->setMimeData(data, QClipboard::Selection);
}

bool QtClipboard::OfferHeld() const {
  return announced_ && QGuiApplication::clipboard()->mimeData(QClipboard::Selection) == announced_.data();
}

void QtClipboard::SetSelectionText(const std::string& text) {
  if (QGuiApplication::clipboard()->supportsSelection())
    QGuiApplication::clipboard()->setText(ToQString(text), QClipboard::Selection);
}

// ---- the last guard ----

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (HasApp()) App().ShowException(error);
  } catch (...) {
    if (HasApp()) App().ShowException(std::runtime_error("Unknown error"));
  }
  return true;
}

// ---- event filter ----

// Sees every event of the application first: shortcuts, hints, double clicks, context menus.
class QtBackend::Filter : public QObject {
 public:
  explicit Filter(QtBackend& backend) : backend_(backend) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return backend_.FilterEvent(watched, event); }

 private:
  QtBackend& backend_;
};

QtBackend::QtBackend() : filter_(std::make_unique<Filter>(*this)) {
  QAccessible::installFactory(MemoAccessible::Factory);
  QAccessible::installFactory(PanelAccessible::Factory);
  // The fonts the program names, by their metric-compatible free faces; widgets keep the program's names.
  for (const FontStandIn& s : kFontStandIns) {
    const QString name = QLatin1String(s.name);
    if (!QFont::substitutes(name).contains(QLatin1String(s.family)))
      QFont::insertSubstitution(name, QLatin1String(s.family));
  }
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  QApplication::setWindowIcon(ProgramIcon());
  qApp->installEventFilter(filter_.get());
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    idle_connection_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { RunIdle(); });
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, filter_.get(), [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && HasApp()) Call([] { App().Activated(); });
  });
  SetClipboard(&clipboard_);
  print_device_ = std::make_unique<QtPrintDevice>(*this);
  SetPrintDevice(print_device_.get());
}

QPrinter& QtBackend::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void QtBackend::RenewPrinter() {
  if (!printer_) return;
  const QPrinter& old = *printer_;
  auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
  fresh->setOutputFormat(old.outputFormat());
  if (old.outputFormat() == QPrinter::NativeFormat) fresh->setPrinterName(old.printerName());
  fresh->setOutputFileName(old.outputFileName());
  fresh->setPageLayout(old.pageLayout());
  fresh->setColorMode(old.colorMode());
  fresh->setDuplex(old.duplex());
  fresh->setCollateCopies(old.collateCopies());
  fresh->setPageOrder(old.pageOrder());
  fresh->setFullPage(old.fullPage());
  fresh->setDocName(old.docName());
  fresh->setCreator(old.creator());
  fresh->setFontEmbeddingEnabled(old.fontEmbeddingEnabled());
  fresh->setCopyCount(old.copyCount());
  printer_ = std::move(fresh);
}

QtBackend::~QtBackend() {
  QObject::disconnect(idle_connection_);
  if (qApp) qApp->removeEventFilter(filter_.get());
  SetClipboard(nullptr);
  if (InstalledPrintDevice() == print_device_.get()) SetPrintDevice(nullptr);
  if (help_viewer_) delete help_viewer_.data();
  if (cursor_overridden_)
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void QtBackend::RunIdle() {
  RestoreCursorNow();
  if (in_idle_ || !HasApp()) return;
  in_idle_ = true;
  ++idle_runs_;
  App().Idle();
  in_idle_ = false;
}

void QtBackend::Call(const std::function<void()>& action) {
  if (HasApp()) App().Guard(action);
  else action();
  CheckModal();
}

void QtBackend::CheckModal() {
  if (modal_stack_.empty() || !HasApp()) return;
  Form* form = modal_stack_.back();
  auto* peer = dynamic_cast<FormPeer*>(form->peer());
  if (!peer || peer->modal_done || form->modal_result == ModalResult::None) return;
  bool agreed = false;
  App().Guard([&] { agreed = form->CloseQuery(); });
  if (!agreed) {
    form->modal_result = ModalResult::None;
    return;
  }
  peer->modal_done = true;
  if (DialogWindow* dialog = peer->dialog_window()) dialog->done(static_cast<int>(form->modal_result));
}

void QtBackend::Track(QWidget* widget, Control* control) { tracked_.insert(widget, control); }

void QtBackend::Untrack(QWidget* widget) { tracked_.remove(widget); }

QWidget* QtBackend::WidgetOf(const Control& control) {
  auto* peer = dynamic_cast<ControlPeer*>(control.peer());
  return peer ? peer->widget() : nullptr;
}

QWidget* QtBackend::FrameWidget() const {
  if (!HasApp() || !App().main_form()) return nullptr;
  return WidgetOf(*App().main_form());
}

QWidget* QtBackend::DialogParent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return FrameWidget();
}

bool QtBackend::FilterEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      auto* widget = qobject_cast<QWidget*>(watched);
      QWidget* frame = FrameWidget();
      if (!widget || !frame || widget->window() != frame || !HasApp()) return false;
      if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      // The event climbs the parents while nobody takes it; look at it once.
      if (last_override_.armed && last_override_.key == key->key() &&
          last_override_.modifiers == static_cast<int>(key->modifiers()) &&
          last_override_.timestamp == key->timestamp())
        return false;
      last_override_ = {key->key(), static_cast<int>(key->modifiers()), key->timestamp(), true};
      Shortcut shortcut = ShortcutFromKeyEvent(*key);
      if (shortcut.empty()) return false;
      bool taken = App().HandleShortcut(shortcut);
      CheckModal();
      if (!taken) return false;
      // Taken: Qt now delivers the key as a press, which goes nowhere.
      key->accept();
      swallow_ = {key->key(), static_cast<int>(key->modifiers()), key->timestamp(), true};
      return true;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (swallow_.armed && swallow_.key == key->key() &&
          swallow_.modifiers == static_cast<int>(key->modifiers()) && swallow_.timestamp == key->timestamp()) {
        swallow_.armed = false;
        key->accept();
        return true;
      }
      // F1 in a dialog shows the dialog's own help page: a form's context, or what a system dialog's Help button shows.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && widget && HasApp()) {
        QWidget* window = widget->window();
        Form* form = modal_stack_.empty() ? nullptr : modal_stack_.back();
        if (form && form->help_context != 0 && window == WidgetOf(*form)) {
          const int context = form->help_context;
          Call([context] { App().context().help.Context(context); });
          key->accept();
          return true;
        }
        if (window == QApplication::activeModalWidget()) {
          for (auto* box : window->findChildren<QDialogButtonBox*>()) {
            if (QPushButton* help = box->button(QDialogButtonBox::Help); help && help->isVisible()) {
              help->click();
              key->accept();
              return true;
            }
          }
        }
      }
      return false;
    }
    case QEvent::Enter: {
      auto it = tracked_.constFind(watched);
      if (it != tracked_.constEnd() && HasApp()) App().SetHint(it.value()->hint);
      return false;
    }
    case QEvent::Leave: {
      if (tracked_.contains(watched) && HasApp()) App().SetHint("");
      return false;
    }
    case QEvent::MouseButtonDblClick: {
      auto it = tracked_.constFind(watched);
      if (it == tracked_.constEnd()) return false;
      Control* control = it.value();
      if (!control->OnDblClick || !control->enabled) return false;
      Call([control] { control->OnDblClick(); });
      return true;
    }
    case QEvent::ContextMenu: {
      auto it = tracked_.constFind(watched);
      if (it == tracked_.constEnd() || !it.value()->popup_menu) return false;
      if (qobject_cast<MemoView*>(watched)) return false;  // the view asks for its menu itself
      auto* menu_event = static_cast<QContextMenuEvent*>(event);
      penna::platform::PopupMenu* menu = it.value()->popup_menu;
      QPoint at = menu_event->globalPos();
      Call([menu, at] { menu->Popup(at.x(), at.y()); });
      return true;
    }
    case QEvent::FocusIn: {
      // The control that shows the widget, or the one it is a part of (a combo box's edit field).
      Control* control = nullptr;
      for (QObject* o = watched; o && !control; o = o->parent()) {
        auto it = tracked_.constFind(o);
        if (it != tracked_.constEnd()) control = it.value();
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
      }
      Form* form = control ? control->ParentForm() : nullptr;
      if (!form || form == control || form->ActiveControl() == control) return false;
      Call([form, control] { form->FocusFromPeer(control); });
      return false;
    }
    default:
      return false;
  }
}

// ---- forms ----

FormPeer* QtBackend::EnsureFormPeer(Form& form) {
  if (auto* existing = dynamic_cast<FormPeer*>(form.peer())) return existing;
  auto owned = std::make_unique<FormPeer>(*this, form);
  FormPeer* peer = owned.get();
  form.set_peer(std::move(owned));
  peer->CreateChildren();
  if (form.menu) {
    if (FrameWindow* frame = peer->frame_window()) MakeMenuPeers(*this, *form.menu, &form, frame->menuBar());
  }
  // Pop-up menus of the controls, so they open at once.
  std::function<void(Control&)> popups = [&](Control& c) {
    for (Control* child : c.children()) {
      if (child->popup_menu) MakeMenuPeers(*this, *child->popup_menu, &form, nullptr);
      popups(*child);
    }
  };
  popups(form);
  peer->Update();
  peer->Relayout();
  return peer;
}

void QtBackend::ShowForm(Form& form) {
  FormPeer* peer = EnsureFormPeer(form);
  peer->ShowWindow();
}

void QtBackend::ShowMdiChildren(Form& frame, const std::vector<Form*>& children) {
  FormPeer* peer = EnsureFormPeer(frame);
  if (!peer->frame_window()) {
    Backend::ShowMdiChildren(frame, children);
    return;
  }
  peer->ShowChildren(children);
}

void QtBackend::PaintNow(Control& control) {
  if (QWidget* widget = WidgetOf(control); widget && widget->isVisible()) widget->repaint();
}

void QtBackend::HideForm(Form& form) {
  auto* peer = dynamic_cast<FormPeer*>(form.peer());
  if (!peer || !peer->widget()) return;
  if (peer->child_window() && form.mdi_parent()) {
    if (auto* frame = dynamic_cast<FormPeer*>(form.mdi_parent()->peer())) {
      frame->HideChild(*peer);
      return;
    }
  }
  if (peer->dialog_window() && peer->dialog_window()->isVisible() && form.in_modal()) return;
  peer->widget()->hide();
}

namespace {

void DropControlPeers(Control& container) {
  for (Control* c : container.children()) {
    DropControlPeers(*c);
    if (c->popup_menu) DropMenuPeers(*c->popup_menu);
    c->reset_peer();
  }
}

}  // namespace

std::vector<ScreenArea> QtBackend::Screens() {
  std::vector<ScreenArea> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->geometry();
    areas.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  return areas;
}

void QtBackend::DestroyForm(Form& form) {
  auto* peer = dynamic_cast<FormPeer*>(form.peer());
  if (!peer) return;
  // The window first, so the peers below find their widgets gone and delete nothing twice.
  peer->DestroyWindow();
  DropControlPeers(form);
  if (form.menu) DropMenuPeers(*form.menu);
  form.reset_peer();
  modal_stack_.erase(std::remove(modal_stack_.begin(), modal_stack_.end(), &form), modal_stack_.end());
}

ModalResult QtBackend::ShowModal(Form& form) {
  RestoreCursorNow();
  FocusKeeper keeper;
  FormPeer* peer = EnsureFormPeer(form);
  DialogWindow* dialog = peer->dialog_window();
  if (!dialog) return ModalResult::Cancel;
  peer->ShowWindow();
  peer->modal_done = false;
  modal_stack_.push_back(&form);
  CheckModal();  // a result set before the loop started
  while (!peer->modal_done) {
    dialog->exec();
    // Ended without a result: the application is quitting.
    if (!peer->modal_done) {
      form.modal_result = ModalResult::Cancel;
      break;
    }
  }
  modal_stack_.erase(std::remove(modal_stack_.begin(), modal_stack_.end(), &form), modal_stack_.end());
  return form.modal_result;
}

void QtBackend::PopupMenu(penna::platform::PopupMenu& menu, int x, int y) {
  if (!menu.peer()) MakeMenuPeers(*this, menu, nullptr, nullptr);
  auto* peer = dynamic_cast<MenuItemPeer*>(menu.peer());
  auto* qmenu = peer ? qobject_cast<QMenu*>(peer->container()) : nullptr;
  if (qmenu) qmenu->exec(QPoint(x, y));
}

void QtBackend::ArrangeMdi(Form& frame, MdiArrangement how) {
  FormPeer* peer = EnsureFormPeer(frame);
  FrameWindow* window = peer->frame_window();
  if (!window) return;
  QMdiArea* area = window->mdi_area;
  auto arrange = [&] {
    window->SettleLayout();
    MdiMetrics metrics;
    bool have_step = false;
    int icon_width = 0;
    int icon_height = 0;
    for (int i = 0; i < frame.MdiChildCount(); ++i) {
      auto* sub = dynamic_cast<ChildWindow*>(WidgetOf(*frame.MdiChildren(i)));
      if (!sub) continue;
      if (sub->isMinimized()) {
        icon_width = std::max(icon_width, sub->width());
        icon_height = std::max(icon_height, sub->height());
      } else if (!have_step) {
        metrics.cascade_step = sub->CaptionStep();
        have_step = true;
      }
    }
    if (icon_width > 0) metrics.icon_width = icon_width;
    if (icon_height > 0) metrics.icon_height = icon_height;
    const QSize room = area->viewport()->size();
    std::vector<MdiPlacement> placements = MdiLayout(frame, how, room.width(), room.height(), metrics);
    // Stacked as the window order says, the active window in front: each is raised before it is
    // resized, so that the window system finds nothing above it to cut out of what it redraws
    // (with every other window above, that pass grew with the square of their number).
    for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
      if (QWidget* sub = WidgetOf(*it->window)) sub->raise();
      it->window->window_state = it->state;
      it->window->SetBounds(it->left, it->top, it->width, it->height);
    }
    peer->SyncActiveChild();
    window->SettleLayout();
    return room;
  };
  // A maximised child restored can change the area's size (some styles show its buttons in a
  // taller menu bar): then the windows are laid out once more in the room they now have.
  const QSize first_room = arrange();
  if (first_room != area->viewport()->size()) arrange();
  peer->RefreshTitle();
}

// ---- services ----

void QtBackend::SetCursor(Cursor cursor) {
  if (cursor == Cursor::HourGlass) {
    if (!cursor_overridden_) QApplication::setOverrideCursor(Qt::WaitCursor);
    cursor_overridden_ = true;
    cursor_restore_pending_ = false;
  } else if (cursor_overridden_) {
    cursor_restore_pending_ = true;
    // At the next turn of the event loop at the latest, also when it does not go idle.
    if (!cursor_restore_scheduled_) {
      cursor_restore_scheduled_ = true;
      QTimer::singleShot(0, filter_.get(), [this] {
        cursor_restore_scheduled_ = false;
        RestoreCursorNow();
      });
    }
  }
}

void QtBackend::RestoreCursorNow() {
  if (!cursor_restore_pending_) return;
  cursor_restore_pending_ = false;
  cursor_overridden_ = false;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void QtBackend::Beep() { QApplication::beep(); }

HelpViewer* QtBackend::help_viewer() const { return help_viewer_.data(); }

HelpViewer* QtBackend::OpenHelp(const std::string& file) {
  const std::string exe = HasApp() ? App().exe_name : std::string();
  const std::string path = FindHelpFile(file, exe, InstalledDataDir());
  if (help_viewer_ && !path.empty() && help_viewer_->path() == ToQString(path)) return help_viewer_;
  std::string problem;
  if (path.empty()) {
    problem = "Cannot find the help file " + file + ". It belongs next to the program or in " + InstalledDataDir() + ".";
  } else {
    try {
      HelpFile help = HelpFile::Load(path);
      if (help_viewer_) delete help_viewer_.data();
      const QString title = (HasApp() && !App().title.empty() ? ToQString(App().title) : QStringLiteral("Program")) +
                            QStringLiteral(" Help");
      help_viewer_ = new HelpViewer(std::move(help), ToQString(path), title);
      help_viewer_->setWindowIcon(ProgramIcon());
      return help_viewer_;
    } catch (const HelpFileError& error) {
      problem = error.what();
    }
  }
  if (HasApp()) App().MessageBox(MessageKind::Error, problem, kButtonOk);
  return nullptr;
}

void QtBackend::PresentHelp(HelpViewer* viewer) {
  if (viewer->isMinimized()) viewer->showNormal();
  viewer->show();
  // A modal dialog blocks every window but its own: the viewer asked for from its Help button belongs to it
  // for the time being, without being its child, so it stays open when the dialog closes.
  QWidget* owner = QApplication::activeModalWidget();
  if (QWindow* window = viewer->windowHandle()) window->setTransientParent(owner ? owner->windowHandle() : nullptr);
  viewer->raise();
  viewer->activateWindow();
}

void QtBackend::Defer(std::function<void()> task) {
  QTimer::singleShot(0, filter_.get(), [this, task = std::move(task)] {
    if (defer_holds_ > 0) held_tasks_.push_back(task);
    else if (HasApp()) Call(task);
  });
}

void QtBackend::DeliverPostedEvents() {
  ++defer_holds_;
  QCoreApplication::sendPostedEvents();
  --defer_holds_;
  if (defer_holds_ > 0) return;
  std::vector<std::function<void()>> held;
  held.swap(held_tasks_);
  for (auto& task : held) Defer(std::move(task));
}

bool QtBackend::ModalOpen() const {
  return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void QtBackend::HelpContents(const std::string& file) {
  if (HelpViewer* viewer = OpenHelp(file)) {
    viewer->ShowContents();
    PresentHelp(viewer);
  }
}

void QtBackend::HelpContext(const std::string& file, int context) {
  if (HelpViewer* viewer = OpenHelp(file)) {
    viewer->ShowContext(context);
    PresentHelp(viewer);
  }
}

void QtBackend::HelpQuit(const std::string&) {
  if (help_viewer_) help_viewer_->close();
}

void QtBackend::Restore() {
  QWidget* frame = FrameWidget();
  if (!frame) return;
  if (frame->isMinimized()) frame->showNormal();
  frame->raise();
  frame->activateWindow();
}

namespace {

#ifndef _WIN32
// The write end of the pipe through which a signal reaches the event loop.
int signal_pipe_write = -1;
#endif
// The application while its message loop runs, for the end of the process that Qt's loss of
// the display brings (it calls exit()).
Application* running_app = nullptr;

#ifndef _WIN32
void OnEndSignal(int) {
  const char byte = 1;
  // Only async-signal-safe calls here; the event loop does the work.
  [[maybe_unused]] const ssize_t ignored = ::write(signal_pipe_write, &byte, 1);
}
#endif

void EndSessionAtExit() {
  // A text that could not be put aside makes the end a failure.
  if (running_app && !running_app->EndSession()) std::_Exit(1);
}

// The session is over: unsaved work is put aside, then the process ends at once, so that no
// nested loop of a dialog goes on as if the user had answered it.
[[noreturn]] void EndSessionNow(Application& app) { std::_Exit(app.EndSession() ? 0 : 1); }

// The console closes, or the user logs off: the message loop does the work.
void OnConsoleEnd() {
  QMetaObject::invokeMethod(qApp, [] {
    if (running_app) EndSessionNow(*running_app);
  }, Qt::QueuedConnection);
}

}  // namespace

void QtBackend::WatchEndOfSession(Application& app) {
  running_app = &app;
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    at_exit_registered = true;
    std::atexit(EndSessionAtExit);
  }
  WatchConsoleEnd(OnConsoleEnd);
#ifndef _WIN32
  int fds[2];
  if (signal_pipe_write < 0 && ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    signal_pipe_write = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
      if (running_app) EndSessionNow(*running_app);
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // Ctrl+C and Ctrl+\ in the terminal that started the program end it as a logout does; a
    // program started in the background by a script has them ignored, and so they stay.
    for (const int signal_number : {SIGINT, SIGQUIT}) {
      struct sigaction was {};
      if (::sigaction(signal_number, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
        ::sigaction(signal_number, &action, nullptr);
    }
  }
#endif
#ifndef QT_NO_SESSIONMANAGER
  static bool session_manager_watched = false;
  if (!session_manager_watched) {
    session_manager_watched = true;
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) {
      if (running_app) EndSessionNow(*running_app);
    });
  }
#endif
}

void QtBackend::Run(Application& app) {
  WatchEndOfSession(app);
  if (Form* main = app.main_form()) main->Show();
  if (!app.terminated()) QApplication::exec();
  // A normal end: nothing is left to put aside.
  running_app = nullptr;
}

// The model calls this once the frame's close was agreed, the settings written and every recovery
// file written or removed: nothing is left that the user would miss. Taking Qt down after that
// only waits (its thread pool, the display and bus connections, the fonts), so the process ends
// here. A text the program still holds on the clipboard is the exception: Qt's shutdown hands it
// to the desktop's clipboard manager, which is worth the wait.
void QtBackend::Terminate() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (exit_at_once_ && !(clipboard && clipboard->ownsClipboard())) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  // exit, not quit: quit asks every window to close again, and the model has already decided.
  QCoreApplication::exit(0);
}

}  // namespace penna::platform::qt
