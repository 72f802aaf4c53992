// The back-end interface: what a window system must do for the model.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/clipboard.h"
#include "ui/common_dialogs.h"
#include "ui/form.h"
#include "ui/message_box.h"

namespace penna::platform {

class Application;

enum class Cursor { Default, HourGlass };

// One screen of the desktop, in desktop pixels.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A window system that renders the model and feeds user actions back into it.
class Backend {
 public:
  virtual ~Backend() = default;

  // The form is to be visible (creates its peers on first use); hidden again.
  virtual void ShowForm(Form&) {}
  virtual void HideForm(Form&) {}
  // Several MDI children of a frame are to be visible, given from the back of the window order to the front.
  virtual void ShowMdiChildren(Form& /*frame*/, const std::vector<Form*>& children) {
    for (Form* child : children) ShowForm(*child);
  }
  // Draws a control at once, for progress shown while a long operation keeps the loop from running.
  virtual void PaintNow(Control&) {}
  // The form is about to be destroyed: drop the peers.
  virtual void DestroyForm(Form&) {}
  // Runs a modal loop until the form's modal result is set and its close query agrees.
  virtual ModalResult ShowModal(Form& form) = 0;
  virtual ModalResult MessageBox(const MessageBoxRequest& request) = 0;
  // Runs a common dialog; true when the user confirmed.
  virtual bool Execute(CommonDialog& dialog) = 0;
  virtual void PopupMenu(PopupMenu&, int /*x*/, int /*y*/) {}
  // Lays out the frame's children; the back end knows the client area.
  virtual void ArrangeMdi(Form& /*frame*/, MdiArrangement /*how*/) {}

  virtual void SetCursor(Cursor) {}
  virtual void Beep() {}
  // The help viewer: contents, a numbered context, quit.
  virtual void HelpContents(const std::string& /*file*/) {}
  virtual void HelpContext(const std::string& /*file*/, int /*context*/) {}
  virtual void HelpQuit(const std::string& /*file*/) {}
  // Brings the application back from the minimised state.
  virtual void Restore() {}
  // The desktop's screens; none when the window system cannot tell.
  virtual std::vector<ScreenArea> Screens() { return {}; }

  // Runs task once the event being handled is done (at once where there is no loop to return to).
  virtual void Defer(std::function<void()> task) { task(); }
  // A dialog, message box or menu the window system shows by itself is open.
  virtual bool ModalOpen() const { return false; }

  // The message loop; returns when Terminate was called.
  virtual void Run(Application& app) = 0;
  virtual void Terminate() {}
};

}  // namespace penna::platform
