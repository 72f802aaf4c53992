// The Qt 6 back end: renders the window-system model with Qt Widgets and feeds user actions back into it.
#pragma once

#include <QApplication>
#include <QHash>
#include <QMetaObject>
#include <QMimeData>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/clipboard.h"

class QPrinter;
class QWidget;

namespace penna::platform::qt {

class ControlPeer;
class FormPeer;
class QtPrintDevice;
class HelpViewer;

// The system clipboard and, where the window system has one, the primary selection.
class QtClipboard : public Clipboard {
 public:
  bool HasText() const override;
  std::string Text() const override;
  void SetText(const std::string& text) override;
  bool HasSelectionText() const override;
  std::string SelectionText() const override;
  void SetSelectionText(const std::string& text) override;

 protected:
  bool SupportsSelection() const override;
  void AnnounceSelectionOffer() override;
  bool OfferHeld() const override;

 private:
  class OfferedData;
  QPointer<QMimeData> announced_;  // what the window system holds as our offer
};

// The program's QApplication: an exception that any event handler lets out, on a path that has no
// guard of its own, reaches the general error report instead of ending the process.
class GuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

// A window system for the model made of Qt widgets; construct it after the QApplication.
class QtBackend : public Backend {
 public:
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  // Backend
  void ShowForm(Form& form) override;
  void ShowMdiChildren(Form& frame, const std::vector<Form*>& children) override;
  void PaintNow(Control& control) override;
  void HideForm(Form& form) override;
  void DestroyForm(Form& form) override;
  std::vector<ScreenArea> Screens() override;
  ModalResult ShowModal(Form& form) override;
  ModalResult MessageBox(const MessageBoxRequest& request) override;
  bool Execute(CommonDialog& dialog) override;
  void PopupMenu(penna::platform::PopupMenu& menu, int x, int y) override;
  void ArrangeMdi(Form& frame, MdiArrangement how) override;
  void SetCursor(Cursor cursor) override;
  void Beep() override;
  void HelpContents(const std::string& file) override;
  void HelpContext(const std::string& file, int context) override;
  void HelpQuit(const std::string& file) override;
  void Restore() override;
  void Defer(std::function<void()> task) override;
  bool ModalOpen() const override;
  void Run(Application& app) override;
  void Terminate() override;

  // Runs a user action in the model through the general error report, then ends a modal form it closed.
  void Call(const std::function<void()>& action);
  // The peer of a form, made with all its children and menus on first use.
  FormPeer* EnsureFormPeer(Form& form);
  // Delivers the events Qt has posted so far, in the middle of a long run of work: Qt searches
  // its whole queue each time it posts some kinds of event, so a queue that grows with the
  // windows made would make each new window cost more. The program's own deferred tasks keep
  // waiting for the loop.
  void DeliverPostedEvents();
  // The widget that shows a control (a form's window for a form), or null.
  static QWidget* WidgetOf(const Control& control);
  // The widget shown for the main frame, or null.
  QWidget* FrameWidget() const;
  // Hints, double clicks and context menus of a control's widget reach the model through here.
  void Track(QWidget* widget, Control* control);
  void Untrack(QWidget* widget);
  // The printer that the print and printer-setup dialogs set up and print jobs draw on.
  QPrinter& Printer();
  // A fresh printer with the choices of the current one: after a write failed, Qt's PDF output of
  // that printer writes nothing ever again.
  void RenewPrinter();
  // The help viewer's window once it has been opened, or null.
  HelpViewer* help_viewer() const;
  // Terminate ends the process at once, without taking Qt down (the program's own choice; a test
  // that runs several applications in one process keeps the ordinary return from the loop).
  void set_exit_at_once(bool on) { exit_at_once_ = on; }
  // How many times the idle hook ran (for watching that it does not spin).
  long idle_runs() const { return idle_runs_; }

 private:
  // SIGTERM, SIGHUP, SIGINT, SIGQUIT, the session manager's quit and the loss of the display end the session
  // through Application::EndSession.
  void WatchEndOfSession(Application& app);

  class Filter;
  friend class Filter;
  void RunIdle();
  void CheckModal();
  bool FilterEvent(QObject* watched, QEvent* event);
  bool ExecuteFileDialog(OpenDialog& dialog);
  bool ExecuteFontDialog(FontDialog& dialog);
  bool ExecutePrintDialog(PrintDialog& dialog);
  bool ExecutePrinterSetup(CommonDialog& dialog);
  // The viewer for the help file of that name, opened on first use; null (and a message) when it cannot be read.
  HelpViewer* OpenHelp(const std::string& file);
  void PresentHelp(HelpViewer* viewer);
  QWidget* DialogParent() const;

  std::unique_ptr<Filter> filter_;
  QMetaObject::Connection idle_connection_;
  bool in_idle_ = false;
  long idle_runs_ = 0;
  int defer_holds_ = 0;  // while positive, deferred tasks that come due are kept in held_tasks_
  std::vector<std::function<void()>> held_tasks_;
  std::vector<Form*> modal_stack_;
  QHash<QObject*, Control*> tracked_;
  QtClipboard clipboard_;
  QPointer<HelpViewer> help_viewer_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QtPrintDevice> print_device_;
  bool cursor_overridden_ = false;
  bool exit_at_once_ = false;
  // The normal cursor is put back when the program next waits: a run of short busy passes (each
  // pass of a Replace All) then costs the window system one change each way, not one per pass.
  bool cursor_restore_pending_ = false;
  bool cursor_restore_scheduled_ = false;
  void RestoreCursorNow();
  // The key press that follows a shortcut taken at its override event.
  struct Swallow {
    int key = 0;
    int modifiers = 0;
    quint64 timestamp = 0;
    bool armed = false;
  } swallow_, last_override_;
};

}  // namespace penna::platform::qt
