// The scripted back end: keeps everything in memory, answers modal things from a script, records them.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/clipboard.h"
#include "ui/headless/recording_printer.h"

namespace penna::platform {

// One thing the program showed or asked of the window system, in order.
struct ShownEvent {
  enum class Kind { MessageBox, ModalForm, Dialog, Help, PopupMenu, Beep };
  Kind kind = Kind::MessageBox;
  std::string text;  // message text, form name, dialog title or help request
  MessageKind message_kind = MessageKind::Information;
  unsigned buttons = 0;
  DialogKind dialog_kind = DialogKind::Open;
  int help_context = 0;
  // Where a placed message box was put (screen coordinates), else -1.
  int left = -1;
  int top = -1;
  // How many forms had been made visible when it came (HeadlessBackend::shown_forms).
  std::size_t forms_shown = 0;
};

// A back end for tests: a script answers every modal form, message box and common dialog.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // The desktop a test sees: one screen of 1024 x 768 unless it sets others.
  std::vector<ScreenArea> screens = {{0, 0, 1024, 768}};
  std::vector<ScreenArea> Screens() override { return screens; }

  // Script entries, answered in the order they were added.
  // A message box; when text is not empty, the box's text must equal it.
  void AnswerMessage(ModalResult answer, std::string expected_text = {});
  // A modal form of that name; the answer fills its controls and returns how it closes.
  void AnswerForm(std::string form_name, std::function<ModalResult(Form&)> answer);
  // A common dialog of that kind; the answer fills it and returns whether it was confirmed.
  void AnswerDialog(DialogKind kind, std::function<bool(CommonDialog&)> answer);
  template <class D>
  void AnswerDialog(DialogKind kind, std::function<bool(D&)> answer) {
    AnswerDialog(kind, [answer](CommonDialog& d) { return answer(static_cast<D&>(d)); });
  }
  bool ScriptDone() const { return script_.empty(); }
  std::size_t ScriptLeft() const { return script_.size(); }

  // What was shown, in order.
  const std::vector<ShownEvent>& shown() const { return shown_; }
  std::vector<std::string> MessageTexts() const;
  void ClearShown() { shown_.clear(); }
  // Script mismatches (unexpected or unanswered modal things); a test reports them.
  const std::vector<std::string>& failures() const { return failures_; }
  std::function<void(const std::string&)> on_failure;

  // User actions for Run(): each runs as one event, followed by an idle moment.
  void Post(std::function<void()> action) { posted_.push_back(std::move(action)); }

  // The frame's client area, for window arrangement.
  int client_width = 800;
  int client_height = 600;
  Cursor cursor() const { return cursor_; }
  int beeps() const { return beeps_; }
  bool restored() const { return restored_; }
  MemoryClipboard& clipboard() { return clipboard_; }
  RecordingPrintDevice& printer() { return printer_; }

  // Forms made visible, in order, and the panel texts drawn at once (progress within a command).
  std::vector<const Form*> shown_forms;
  std::vector<std::string> painted;

  // Backend
  void ShowForm(Form& form) override { shown_forms.push_back(&form); }
  void PaintNow(Control& control) override;
  ModalResult ShowModal(Form& form) override;
  ModalResult MessageBox(const MessageBoxRequest& request) override;
  bool Execute(CommonDialog& dialog) override;
  void PopupMenu(penna::platform::PopupMenu& menu, int x, int y) override;
  void ArrangeMdi(Form& frame, MdiArrangement how) override;
  void SetCursor(Cursor cursor) override { cursor_ = cursor; }
  void Beep() override;
  void HelpContents(const std::string& file) override;
  void HelpContext(const std::string& file, int context) override;
  void HelpQuit(const std::string& file) override;
  void Restore() override { restored_ = true; }
  void Run(Application& app) override;
  void Terminate() override { terminated_ = true; }

 private:
  struct Entry {
    ShownEvent::Kind kind;
    std::string name;  // expected text or form name
    DialogKind dialog_kind = DialogKind::Open;
    ModalResult message_answer = ModalResult::None;
    std::function<ModalResult(Form&)> form_answer;
    std::function<bool(CommonDialog&)> dialog_answer;
  };
  bool TakeEntry(ShownEvent::Kind kind, const std::string& what, Entry& out);
  void Fail(const std::string& message);
  void Record(ShownEvent::Kind kind, std::string text, int help_context = 0);

  std::deque<Entry> script_;
  std::vector<ShownEvent> shown_;
  std::vector<std::string> failures_;
  std::deque<std::function<void()>> posted_;
  MemoryClipboard clipboard_;
  RecordingPrintDevice printer_;
  Cursor cursor_ = Cursor::Default;
  int beeps_ = 0;
  bool restored_ = false;
  bool terminated_ = false;
};

// Printable name of a shown kind, for failure messages.
const char* ShownKindName(ShownEvent::Kind kind);

}  // namespace penna::platform
