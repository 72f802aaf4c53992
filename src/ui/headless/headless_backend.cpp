// The scripted back end.
#include "ui/headless/headless_backend.h"

#include "ui/controls.h"

namespace penna::platform {

// Plays the user from a script, so a program can run without a desktop. The Answer functions queue
// entries; a message box, modal form or common dialog is first logged in shown_ and then takes the
// front entry through TakeEntry, so answers must be queued beforehand in the order the windows
// will open. A missing entry or one of the wrong kind is reported through Fail and treated as a
// cancel. Help calls, beeps and pop-up menus are logged but use up no entry. Run shows the main
// form and then works through the posted actions.
const char* ShownKindName(ShownEvent::Kind kind) {
  switch (kind) {
    case ShownEvent::Kind::MessageBox: return "message box";
    case ShownEvent::Kind::ModalForm: return "modal form";
    case ShownEvent::Kind::Dialog: return "common dialog";
    case ShownEvent::Kind::Help: return "help";
    case ShownEvent::Kind::PopupMenu: return "pop-up menu";
    case ShownEvent::Kind::Beep: return "beep";
  }
  return "?";
}

namespace {
const char* DialogKindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Open: return "open dialog";
    case DialogKind::Save: return "save dialog";
    case DialogKind::Font: return "font dialog";
    case DialogKind::Print: return "print dialog";
    case DialogKind::PrinterSetup: return "printer-setup dialog";
  }
  return "?";
}
}  // namespace

HeadlessBackend::HeadlessBackend() {
  SetClipboard(&clipboard_);
  SetPrintDevice(&printer_);
  Printer().copies = 1;
}

HeadlessBackend::~HeadlessBackend() {
  SetClipboard(nullptr);
  // The print device may have been replaced since the constructor ran; another one stays
  // installed.
  if (InstalledPrintDevice() == &printer_) SetPrintDevice(nullptr);
}

void HeadlessBackend::AnswerMessage(ModalResult answer, std::string expected_text) {
  Entry e;
  e.kind = ShownEvent::Kind::MessageBox;
  // For a message box, name holds the expected text; an empty one accepts whatever message comes.
  e.name = std::move(expected_text);
  e.message_answer = answer;
  script_.push_back(std::move(e));
}

void HeadlessBackend::AnswerForm(std::string form_name, std::function<ModalResult(Form&)> answer) {
  Entry e;
  e.kind = ShownEvent::Kind::ModalForm;
  e.name = std::move(form_name);
  e.form_answer = std::move(answer);
  script_.push_back(std::move(e));
}

void HeadlessBackend::AnswerDialog(DialogKind kind, std::function<bool(CommonDialog&)> answer) {
  Entry e;
  e.kind = ShownEvent::Kind::Dialog;
  e.dialog_kind = kind;
  e.dialog_answer = std::move(answer);
  script_.push_back(std::move(e));
}

std::vector<std::string> HeadlessBackend::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& e : shown_)
    if (e.kind == ShownEvent::Kind::MessageBox) texts.push_back(e.text);
  return texts;
}

void HeadlessBackend::Fail(const std::string& message) {
  // Failures are collected and the run goes on, unless on_failure itself stops it.
  failures_.push_back(message);
  if (on_failure) on_failure(message);
}

bool HeadlessBackend::TakeEntry(ShownEvent::Kind kind, const std::string& what, Entry& out) {
  if (script_.empty()) {
    Fail(std::string("unanswered ") + ShownKindName(kind) + ": " + what);
    return false;
  }
  if (script_.front().kind != kind) {
    // The entry stays at the front of the script. If a message is scripted but a form opens, the
    // form is cancelled and the message's answer is still there for the message.
    Fail(std::string("expected a ") + ShownKindName(script_.front().kind) + ", but got a " +
         ShownKindName(kind) + ": " + what);
    return false;
  }
  // Taken off the script before the caller runs the answer, so a window opened from within that
  // answer gets the next entry.
  out = std::move(script_.front());
  script_.pop_front();
  return true;
}

void HeadlessBackend::PaintNow(Control& control) {
  if (auto* panel = dynamic_cast<Panel*>(&control)) painted.push_back(panel->caption);
}

ModalResult HeadlessBackend::ShowModal(Form& form) {
  for (;;) {
    ShownEvent shown;
    shown.kind = ShownEvent::Kind::ModalForm;
    shown.text = form.name();
    shown.forms_shown = shown_forms.size();
    // Logged before an answer is looked for, so an unanswered form appears in the log too. A form
    // that stays open is logged again on each pass.
    shown_.push_back(shown);
    if (HasApp()) App().Idle();
    Entry entry;
    if (!TakeEntry(ShownEvent::Kind::ModalForm, form.name(), entry)) return ModalResult::Cancel;
    // The entry is already used up here, so a wrong name costs the script that answer.
    if (!entry.name.empty() && entry.name != form.name()) {
      Fail("expected modal form " + entry.name + ", but got " + form.name());
      return ModalResult::Cancel;
    }
    // Cleared so that a result left from an earlier pass is not taken for this answer's.
    form.modal_result = ModalResult::None;
    ModalResult result = entry.form_answer ? entry.form_answer(form) : ModalResult::Cancel;
    // An answer can close the form by returning a result or by acting on its controls: after
    // Button::Click on a button with result Ok, returning None still gives Ok.
    if (result == ModalResult::None) result = form.modal_result;
    if (result == ModalResult::None) continue;  // the answer did not close it; the next entry goes on
    form.modal_result = result;
    // When the query refuses, the form stays open and the loop needs another entry for it, just as
    // a user would have to answer again.
    if (form.CloseQuery()) return result;
    form.modal_result = ModalResult::None;
  }
}

ModalResult HeadlessBackend::MessageBox(const MessageBoxRequest& request) {
  ShownEvent shown;
  shown.kind = ShownEvent::Kind::MessageBox;
  shown.text = request.text;
  shown.message_kind = request.kind;
  shown.buttons = request.buttons;
  shown.help_context = request.help_context;
  shown.forms_shown = shown_forms.size();
  if (request.placed) {
    shown.left = request.left;
    shown.top = request.top;
  }
  shown_.push_back(shown);
  Entry entry;
  if (!TakeEntry(ShownEvent::Kind::MessageBox, request.text, entry)) return ModalResult::Cancel;
  // Unlike a wrong form name, a wrong text is reported but the scripted answer still counts, so
  // the program continues as planned.
  if (!entry.name.empty() && entry.name != request.text)
    Fail("expected message \"" + entry.name + "\", but got \"" + request.text + "\"");
  return entry.message_answer;
}

bool HeadlessBackend::Execute(CommonDialog& dialog) {
  ShownEvent shown;
  shown.kind = ShownEvent::Kind::Dialog;
  shown.dialog_kind = dialog.kind();
  shown.help_context = dialog.help_context;
  // Other kinds of dialog are logged without a text and are told apart by dialog_kind.
  if (auto* open = dynamic_cast<OpenDialog*>(&dialog)) shown.text = open->title;
  shown_.push_back(shown);
  Entry entry;
  if (!TakeEntry(ShownEvent::Kind::Dialog, DialogKindName(dialog.kind()), entry)) return false;
  if (entry.dialog_kind != dialog.kind()) {
    Fail(std::string("expected a ") + DialogKindName(entry.dialog_kind) + ", but got a " +
         DialogKindName(dialog.kind()));
    return false;
  }
  // An entry without an answer function counts as a cancelled dialog.
  return entry.dialog_answer ? entry.dialog_answer(dialog) : false;
}

void HeadlessBackend::PopupMenu(penna::platform::PopupMenu& menu, int, int) {
  ShownEvent shown;
  shown.kind = ShownEvent::Kind::PopupMenu;
  shown.text = menu.name();
  shown_.push_back(shown);
}

void HeadlessBackend::ArrangeMdi(Form& frame, MdiArrangement how) {
  // The layout is complete before the loop starts, so changing window_state here cannot alter
  // which windows were chosen.
  for (const MdiPlacement& p : MdiLayout(frame, how, client_width, client_height)) {
    p.window->window_state = p.state;
    p.window->SetBounds(p.left, p.top, p.width, p.height);
  }
}

void HeadlessBackend::Record(ShownEvent::Kind kind, std::string text, int help_context) {
  ShownEvent shown;
  shown.kind = kind;
  shown.text = std::move(text);
  shown.help_context = help_context;
  shown_.push_back(std::move(shown));
}

void HeadlessBackend::Beep() {
  ++beeps_;
  Record(ShownEvent::Kind::Beep, {});
}

void HeadlessBackend::HelpContents(const std::string& file) { Record(ShownEvent::Kind::Help, "contents " + file); }

void HeadlessBackend::HelpContext(const std::string& file, int context) {
  Record(ShownEvent::Kind::Help, "context " + file, context);
}

void HeadlessBackend::HelpQuit(const std::string& file) { Record(ShownEvent::Kind::Help, "quit " + file); }

void HeadlessBackend::Run(Application& app) {
  // Reset so that the same back end can run again after an earlier termination.
  terminated_ = false;
  if (Form* main = app.main_form()) main->Show();
  app.Idle();
  while (!terminated_ && !posted_.empty()) {
    // Moved out and removed before it runs, so an action may post others; those join the end of
    // the queue and run in this same loop. Once terminated_ is set, the remaining actions stay in
    // the queue.
    auto action = std::move(posted_.front());
    posted_.pop_front();
    app.Guard(action);
    app.Idle();
  }
}

}  // namespace penna::platform
