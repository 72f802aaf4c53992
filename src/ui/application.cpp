// The application object: form ownership, hooks, shortcut routing and the error report.
#include "ui/application.h"

#include <cassert>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "ui/common_dialogs.h"
#include "platform/os/file_system.h"
#include "platform/os/short_names.h"
#include "util/build_variant.h"

namespace penna::platform {

namespace {
// Keeps the top-level forms and passes the back end's events to the program's hooks and menu
// items. Idle, hint, activation, drop and shortcut handlers run through Guard, which turns an
// escaping exception into an error box, while EndSession and the destructor catch for themselves
// and show nothing. Message boxes and common dialogs hold a ModalScope while the back end runs
// them. A closed form waits in released_ until DestroyReleased, which Idle calls. App() reads the
// pointer below, so an Application must exist before a dialog is executed.
Application* current_app = nullptr;
}  // namespace

Application& App() {
  assert(current_app && "no application");
  return *current_app;
}

bool HasApp() { return current_app != nullptr; }

Application::Application(Backend& backend) : backend_(backend), context_(std::make_unique<ProgramContext>(backend)) {
  // Set after the members are built, so the ProgramContext constructor does not yet reach this
  // object through App().
  current_app = this;
}

void Application::SetContext(std::unique_ptr<ProgramContext> context) {
  assert(forms_.empty() && "a context is made before the forms that use it");
  // The assignment destroys the previous context, so references obtained from context() earlier
  // end here.
  context_ = std::move(context);
}

Application::~Application() {
  // Children before parents, the main form last, as the forms were made.
  released_.clear();
  while (!forms_.empty()) {
    // Out of the list before OnDestroy runs, so a handler calling forms() finds only the forms
    // still to go.
    auto form = std::move(forms_.back());
    forms_.pop_back();
    if (form->OnDestroy) {
      // An exception leaving a destructor would end the process, and Guard would open a box, so it
      // is swallowed.
      try {
        form->OnDestroy();
      } catch (...) {
      }
    }
    backend_.DestroyForm(*form);
  }
  if (current_app == this) current_app = nullptr;
}

void Application::AdoptForm(std::unique_ptr<Form> form) {
  Form* raw = form.get();
  if (!main_form_) main_form_ = raw;
  // The move changes only the owner, so raw stays valid. RunCreate comes last, when main_form()
  // and forms() already include the new form.
  forms_.push_back(std::move(form));
  raw->RunCreate();
}

std::vector<Form*> Application::forms() const {
  std::vector<Form*> all;
  for (const auto& form : forms_) all.push_back(form.get());
  return all;
}

void Application::Run() {
  if (!main_form_) return;
  terminated_ = false;
  backend_.Run(*this);
}

void Application::Terminate() {
  terminated_ = true;
  backend_.Terminate();
}

void Application::SetHint(const std::string& whole_hint) {
  if (whole_hint == hint_) return;
  // Stored before OnHint runs, so the handler reads the new text through hint().
  hint_ = whole_hint;
  if (OnHint) Guard(OnHint);
}

void Application::Idle() {
  DestroyReleased();
  if (OnIdle) Guard(OnIdle);
}

bool Application::EndSession() {
  if (session_ended_) return session_end_ok_;
  // Set before the hook runs, so repeated news, even from inside the hook, gets the stored answer
  // instead of a second run.
  session_ended_ = true;
  // No message box: there may be no display left to show it on.
  if (!OnEndSession) return true;
  try {
    session_end_ok_ = OnEndSession();
  } catch (...) {
    session_end_ok_ = false;
  }
  return session_end_ok_;
}

void Application::Activated() {
  if (OnActivate) Guard(OnActivate);
}

void Application::DropFiles(const std::vector<std::string>& files) {
  AppMessage message;
  message.kind = AppMessage::Kind::DropFiles;
  message.files = files;
  // A drop has no other receiver, so whether the hook took it changes nothing here.
  if (OnMessage) Guard([&] { OnMessage(message); });
}

namespace {

// The loop stops at the item without a parent, so the menu root's own flags do not count. For root
// > File > Save it tests Save and File.
bool ChainEnabled(MenuItem* item) {
  for (MenuItem* i = item; i && i->parent(); i = i->parent())
    if (!i->enabled || !i->visible) return false;
  return true;
}

// For root > File > Recent > an entry this gives File; an item directly under the root gives
// itself. The item must not be null.
MenuItem* TopHeader(MenuItem* item) {
  MenuItem* i = item;
  while (i->parent() && i->parent()->parent()) i = i->parent();
  return i;
}

}  // namespace

bool Application::HandleShortcut(const Shortcut& key) {
  if (key.empty() || !main_form_) return false;
  // The active edit window's pop-up menu takes its keys first, as its control has the focus.
  if (Form* child = main_form_->ActiveMdiChild()) {
    for (Control* control : child->children()) {
      if (!control->popup_menu) continue;
      MenuItem* item = control->popup_menu->FindShortcut(key);
      // A disabled match does not use up the key: the search goes on with the other controls and
      // then the main menu.
      if (item && ChainEnabled(item)) {
        Guard([item] { item->Click(); });
        return true;
      }
    }
  }
  if (!main_form_->menu) return false;
  MenuItem* item = main_form_->menu->FindShortcut(key);
  if (!item) return false;
  // The menu of the item is refreshed as if it opened, then the item decides.
  MenuItem* header = TopHeader(item);
  // Skipped when the item is itself the header, which would otherwise be clicked twice. The
  // header's handler may change enabled and visible, so they are tested afterwards, and it must
  // leave the item alive.
  if (header != item) Guard([header] { header->Click(); });
  if (!ChainEnabled(item)) return false;
  Guard([item] { item->Click(); });
  return true;
}

namespace {
constexpr const char* kInternalFailure = "The command failed because of an error in the program.";
}  // namespace

// The order of the tests matters: length_error is a logic_error and would otherwise get the
// internal text. A runtime_error("Disk full") reaches the last line and keeps its words, while an
// exception class derived straight from std::exception gets kInternalFailure.
std::string FailureText(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Not enough memory to finish the command.";
  if (dynamic_cast<const std::length_error*>(&error)) return "The text is too large for the command.";
  if (const auto* system = dynamic_cast<const std::system_error*>(&error))
    return "The system refused a step of the command: " + system->code().message() + ".";
  // The rest of the library's own failures (out_of_range, bad_function_call, ...) are faults of
  // the program: their texts name its insides, not what the user did.
  if (dynamic_cast<const std::logic_error*>(&error) || dynamic_cast<const std::range_error*>(&error) ||
      dynamic_cast<const std::overflow_error*>(&error) || dynamic_cast<const std::underflow_error*>(&error) ||
      typeid(error) == typeid(std::exception) || !dynamic_cast<const std::runtime_error*>(&error))
    return kInternalFailure;
  return error.what();
}

// Returns normally after a failure, so the caller cannot tell it from success; HandleShortcut
// reports such a key as taken.
void Application::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    MessageBox(MessageKind::Error, kInternalFailure, kButtonOk);
  }
}

void Application::ShowException(const std::exception& error) {
  MessageBox(MessageKind::Error, FailureText(error), kButtonOk);
}

ModalResult Application::MessageBox(MessageKind kind, const std::string& text, unsigned buttons,
                                    int help_context) {
  MessageBoxRequest request;
  request.kind = kind;
  request.text = text;
  request.buttons = buttons;
  request.help_context = help_context;
  // Lives until the back end has returned. A box opened while another is up raises the depth from
  // 1 to 2 and does not show the held windows again.
  ModalScope modal(*this);
  return backend_.MessageBox(request);
}

ModalResult Application::MessageBoxAt(MessageKind kind, const std::string& text, unsigned buttons, int left,
                                      int top) {
  ModalScope modal(*this);
  return backend_.MessageBox(
      {.kind = kind, .text = text, .buttons = buttons, .placed = true, .left = left, .top = top});
}

void Application::ShowHeldWindows() {
  if (main_form_) main_form_->ShowHeldChildren();
}

void Application::SetCursor(Cursor cursor) {
  // Remembered so that BusyScope can read the cursor and put it back later.
  cursor_ = cursor;
  backend_.SetCursor(cursor);
}

void Application::Release(std::unique_ptr<Form> form) {
  if (form) released_.push_back(std::move(form));
}

void Application::DestroyReleased() {
  while (!released_.empty()) {
    auto form = std::move(released_.back());
    // Removed before its handler runs: an error box may run a nested loop that gets here again,
    // and must not meet the same form. Forms released by a handler are taken in the same pass.
    released_.pop_back();
    if (form->OnDestroy) Guard(form->OnDestroy);
    backend_.DestroyForm(*form);
  }
}

namespace {

// The 16-bit platform's file dialogs start in the folder a short name stands for and hand back the
// short form of the chosen name.
bool ExecuteWithShortNames(OpenDialog& dialog) {
  // Puts the caller's folder back on every way out, including a cancel or an exception.
  struct KeepInitialDir {
    OpenDialog& dialog;
    std::string initial_dir;
    ~KeepInitialDir() { dialog.initial_dir = initial_dir; }
  } keep{dialog, dialog.initial_dir};
  if (!dialog.initial_dir.empty()) dialog.initial_dir = ShortNameFiles().Find(dialog.initial_dir);
  if (!App().backend().Execute(dialog)) return false;
  if (!dialog.file_name.empty()) dialog.file_name = Files().ExpandFileName(dialog.file_name);
  return true;
}

}  // namespace

bool CommonDialog::Execute() {
  Application::ModalScope modal(App());
  auto* file = dynamic_cast<OpenDialog*>(this);
  bool result;
  // Outside a template both branches are still compiled, so each must build in either variant.
  if constexpr (kSixteenBit) {
    result = file ? ExecuteWithShortNames(*file) : App().backend().Execute(*this);
  } else {
    result = App().backend().Execute(*this);
  }
  // Counts bytes, after any expansion of the name: with a limit of 8, "notes1.txt" becomes
  // "notes1.t".
  if (result && file && file->max_file_name > 0 && file->file_name.size() > file->max_file_name)
    file->file_name.resize(file->max_file_name);
  return result;
}

bool FontDialog::Execute() {
  // Shown with font A, then B applied and C chosen, a Cancel gives B; without the Apply it gives
  // A.
  applied_ = font;
  if (CommonDialog::Execute()) return true;
  font = applied_;
  return false;
}

void FontDialog::Apply(const Font& chosen) {
  font = chosen;
  applied_ = chosen;
  // Runs last, so the handler sees the new font. It is called without Guard, so its exceptions
  // reach the caller.
  if (OnApply) OnApply();
}

}  // namespace penna::platform
