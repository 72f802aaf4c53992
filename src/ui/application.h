// The application object: title, the program's context, hooks, the message loop and the general error report.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/program_context.h"

namespace penna::platform {

// A message that the application sees before any window does.
struct AppMessage {
  enum class Kind { DropFiles };
  Kind kind = Kind::DropFiles;
  std::vector<std::string> files;  // for DropFiles, in drop order
};

// The one application of the process: it owns the top-level forms and routes events to them.
class Application {
 public:
  explicit Application(Backend& backend);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Backend& backend() { return backend_; }

  // The program's objects of the run, with its help file; a plain one until the program makes its own.
  ProgramContext& context() { return *context_; }
  // Replaces the context, before any form is made.
  template <class T, class... Args>
  T& MakeContext(Args&&... args) {
    auto context = std::make_unique<T>(std::forward<Args>(args)...);
    T& raw = *context;
    SetContext(std::move(context));
    return raw;
  }

  std::string title;
  std::string exe_name;              // path of the running program
  std::vector<std::string> arguments;  // command-line arguments after the program name

  // Sees every application message first; returns true when it handled it.
  std::function<bool(AppMessage& message)> OnMessage;
  // The current long hint changed.
  std::function<void()> OnHint;
  // The message queue has become empty.
  std::function<void()> OnIdle;
  // The session ends without the close queries (a signal, the session manager, the display
  // gone): what must not be lost is put aside now, without asking; the process then ends.
  // Returns false when something could not be put aside.
  std::function<bool()> OnEndSession;
  // The program got the focus back from another program.
  std::function<void()> OnActivate;

  // Creates a form owned by the application; the first one becomes the main form.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = form.get();
    AdoptForm(std::move(form));
    return raw;
  }
  Form* main_form() const { return main_form_; }
  // Every top-level form, in creation order.
  std::vector<Form*> forms() const;
  // Shows the main form and runs the message loop until the main form closes.
  void Run();
  void Terminate();
  bool terminated() const { return terminated_; }

  // The current hint: a control's or menu item's whole hint; hint() is its long part.
  void SetHint(const std::string& whole_hint);
  const std::string& hint() const { return hint_; }

  // The back end calls these as events happen.
  void Idle();
  // A drop of files: offered to OnMessage first.
  void DropFiles(const std::vector<std::string>& files);
  // The back end's news that the session is ending: runs OnEndSession once, showing nothing;
  // false when it could not put everything aside.
  bool EndSession();
  // The back end's news that the program is the active one again.
  void Activated();
  // A modal form, message box, common dialog or pop-up menu is open: its nested loop is running.
  bool ModalOpen() const { return modal_depth_ > 0 || backend_.ModalOpen(); }
  // Counts a modal loop while it runs.
  class ModalScope {
   public:
    // The windows a run of opened files holds back are shown first: a box or dialog stands in
    // front of what is open so far.
    explicit ModalScope(Application& app) : app_(app) {
      if (app_.modal_depth_++ == 0) app_.ShowHeldWindows();
    }
    ~ModalScope() { --app_.modal_depth_; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

   private:
    Application& app_;
  };
  void Defer(std::function<void()> task) { backend_.Defer(std::move(task)); }
  // A key the user pressed: true when a menu shortcut took it.
  bool HandleShortcut(const Shortcut& key);

  // Runs an event handler; an exception it lets out goes to the general error report.
  void Guard(const std::function<void()>& handler);
  // The general error report: the failure in words (FailureText) in an error box with OK.
  void ShowException(const std::exception& error);

  ModalResult MessageBox(MessageKind kind, const std::string& text, unsigned buttons, int help_context = 0);
  // The same, with the box's top left corner at a point of the screen.
  ModalResult MessageBoxAt(MessageKind kind, const std::string& text, unsigned buttons, int left, int top);

  void SetCursor(Cursor cursor);
  Cursor cursor() const { return cursor_; }
  void Beep() { backend_.Beep(); }

  void Restore() { backend_.Restore(); }

  // Forms closed with CloseAction::Free are destroyed here, outside their own handlers.
  void Release(std::unique_ptr<Form> form);
  void DestroyReleased();

 private:
  void AdoptForm(std::unique_ptr<Form> form);
  void SetContext(std::unique_ptr<ProgramContext> context);

  Backend& backend_;
  std::unique_ptr<ProgramContext> context_;  // outlives the forms, which may use it as they go
  std::vector<std::unique_ptr<Form>> forms_;
  std::vector<std::unique_ptr<Form>> released_;
  Form* main_form_ = nullptr;
  void ShowHeldWindows();
  std::string hint_;
  Cursor cursor_ = Cursor::Default;
  bool terminated_ = false;
  bool session_ended_ = false;
  int modal_depth_ = 0;
  bool session_end_ok_ = true;
};

// What the user reads of a failure: the program's own messages as they are, the standard
// library's raw texts ("std::bad_alloc", "basic_string::_M_create") in words.
std::string FailureText(const std::exception& error);

// The application of the running program (the last one constructed).
Application& App();
bool HasApp();

}  // namespace penna::platform
