// Form life: showing, modal runs, the close protocol, the multiple-document frame's window order and its layouts.
#include "ui/form.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/controls.h"

namespace penna::platform {

// Runs the life of windows: a form updates its own flags, has the application's back end show or
// hide it, and calls its handlers. Close asks CloseQuery, lets OnClose change the proposed action
// and then carries that action out. A frame keeps its children in two lists that must stay in
// step: mdi_children_ gives the window order with the active child in front, and owned_children_
// keeps them alive. MdiLayout computes bounds without changing a form, and the caller applies
// them. Showing and hiding go through App(), so the application must exist by then.
Form::Form(std::string name, FormStyle style) : Control(std::move(name)), style_(style) {
  visible.SetFromPeer(false);
}

Form::~Form() {
  active_control_ = nullptr;
  mdi_children_.clear();
  while (!owned_children_.empty()) {
    // The child leaves the list before its OnDestroy runs, and the newest child goes first.
    auto child = std::move(owned_children_.back());
    owned_children_.pop_back();
    if (child->OnDestroy) {
      // A destructor must not let an exception out, as that would end the program; a failing
      // handler therefore does not stop the remaining children from being destroyed.
      try {
        child->OnDestroy();
      } catch (...) {
      }
    }
    if (HasApp()) App().backend().DestroyForm(*child);
  }
  // Controls go before the components they may point to.
  while (!owned_.empty()) owned_.pop_back();
}

MainMenu* Form::MakeMainMenu(std::string name) {
  menu = Make<MainMenu>(nullptr, std::move(name));
  return menu;
}

PopupMenu* Form::MakePopupMenu(std::string name) { return Make<PopupMenu>(nullptr, std::move(name)); }

void Form::RunCreate() {
  if (created_) return;
  // Set before the handler, so a RunCreate reached from within OnCreate returns at once.
  created_ = true;
  if (OnCreate) OnCreate();
}

void Form::Show() {
  show_held_ = false;
  visible = true;
  showing_ = true;
  App().backend().ShowForm(*this);
  // The flag is shared with ShowModal and the held shows: a form first shown in one of those ways
  // does not run OnShow again here.
  if (!shown_once_) {
    shown_once_ = true;
    if (OnShow) OnShow();
  }
}

void Form::Hide() {
  visible = false;
  showing_ = false;
  App().backend().HideForm(*this);
}

ModalResult Form::ShowModal() {
  modal_result = ModalResult::None;
  // Set before OnShow, so a Close called from that handler already takes the modal branch.
  in_modal_ = true;
  visible = true;
  showing_ = true;
  if (!shown_once_) {
    shown_once_ = true;
    App().backend().ShowForm(*this);
  }
  // A dialog fills itself afresh each time it is shown.
  if (OnShow) OnShow();
  ModalResult result = ModalResult::None;
  try {
    // The scope ends with the try block, whether ShowModal returns or throws, and so before the
    // form is hidden below.
    Application::ModalScope modal(App());
    result = App().backend().ShowModal(*this);
  } catch (...) {
    // Without this reset a later Close would still take the form for a running dialog and just set
    // its modal result.
    in_modal_ = false;
    visible = false;
    showing_ = false;
    throw;
  }
  in_modal_ = false;
  visible = false;
  showing_ = false;
  App().backend().HideForm(*this);
  modal_result = result;
  return result;
}

void Form::FocusControl(Control* control) {
  // Counted even when the control already has the focus and MoveFocus does nothing, so the back
  // end still learns of the program's request.
  ++focus_moves_;
  MoveFocus(control);
  NotifyChanged();
}

void Form::FocusFromPeer(Control* control) { MoveFocus(control); }

void Form::MoveFocus(Control* control) {
  if (control == active_control_) return;
  Control* old = active_control_;
  // Changed before OnExit, so that handler can redirect the focus. Going from A to B, if A's
  // OnExit asks for C, the inner call makes C active, and the outer one then finds C instead of B
  // and skips B's OnEnter.
  active_control_ = control;
  if (auto* edit = dynamic_cast<Edit*>(old); edit && edit->OnExit) edit->OnExit();
  // OnExit may have moved the focus elsewhere; then that move stands.
  if (active_control_ != control) return;
  if (auto* edit = dynamic_cast<Edit*>(control); edit && edit->OnEnter) edit->OnEnter();
}

bool Form::CloseQuery() {
  if (style_ == FormStyle::MdiFrame) {
    // Children in window order, the active one first; the first refusal stops the close.
    std::vector<Form*> order = mdi_children_;
    for (Form* child : order) {
      // A child's query may run code that releases other children. The loop walks a copy, and this
      // test compares the pointer without following it, so a child that is gone is skipped.
      if (std::find(mdi_children_.begin(), mdi_children_.end(), child) == mdi_children_.end()) continue;
      if (!child->CloseQuery()) return false;
    }
  }
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(can_close);
  return can_close;
}

bool Form::Close() {
  if (in_modal_) {
    // A modal form closes through its modal result; the modal loop runs the close query.
    modal_result = ModalResult::Cancel;
    return true;
  }
  if (!CloseQuery()) return false;
  // The proposal depends on the form's role, and the main form's Free overrides the others. An MDI
  // child is proposed Minimize, for which Close returns false, so it goes away only if its OnClose
  // sets Hide or Free.
  CloseAction action = CloseAction::Hide;
  if (style_ == FormStyle::MdiChild) action = CloseAction::Minimize;
  if (App().main_form() == this) action = CloseAction::Free;
  if (OnClose) OnClose(action);
  switch (action) {
    case CloseAction::None:
      return false;
    case CloseAction::Minimize:
      window_state = WindowState::Minimized;
      return false;
    case CloseAction::Hide:
      Hide();
      return true;
    case CloseAction::Free:
      // Free means three things: the main form ends the application, an MDI child is released by
      // its frame, and a form with neither role is just hidden.
      if (App().main_form() == this) {
        App().Terminate();
      } else if (mdi_parent_) {
        mdi_parent_->ReleaseMdiChild(this);
      } else {
        Hide();
      }
      return true;
  }
  return true;
}

void Form::AdoptMdiChild(std::unique_ptr<Form> child) {
  Form* raw = child.get();
  raw->mdi_parent_ = this;
  raw->style_ = FormStyle::MdiChild;
  owned_children_.push_back(std::move(child));
  mdi_children_.insert(mdi_children_.begin(), raw);
  // Runs after the child is linked in, so OnCreate can already reach the frame through
  // mdi_parent() and finds the child active.
  raw->RunCreate();
  if (child_show_holds_ > 0) raw->show_held_ = true;
  else raw->Show();
  NotifyChildrenChanged();
}

void Form::ReleaseChildShows() {
  // With two holds the first release counts 2 down to 1 and returns; the second reaches 0 and
  // shows the children. A release without a hold is ignored, so the count never drops below 0.
  if (child_show_holds_ == 0 || --child_show_holds_ > 0) return;
  ShowChildrenHeld();
}

void Form::ShowHeldChildren() {
  if (child_show_holds_ > 0) ShowChildrenHeld();
}

void Form::ShowChildrenHeld() {
  std::vector<Form*> held;
  // Walks from back to front so that the active child is shown last. Adding A, B and C under a
  // hold gives the window order C, B, A, and held becomes A, B, C.
  for (auto it = mdi_children_.rbegin(); it != mdi_children_.rend(); ++it) {
    if (!(*it)->show_held_) continue;
    (*it)->show_held_ = false;
    (*it)->visible = true;
    (*it)->showing_ = true;
    held.push_back(*it);
  }
  if (held.empty()) return;
  App().backend().ShowMdiChildren(*this, held);
  for (Form* child : held) {
    if (child->shown_once_) continue;
    child->shown_once_ = true;
    if (child->OnShow) child->OnShow();
  }
  NotifyChildrenChanged();
}

void Form::ReleaseMdiChild(Form* child) {
  // The child leaves both lists before the back end and the application are called, so they no
  // longer find it among the frame's children. Ownership then passes to App().Release.
  mdi_children_.erase(std::remove(mdi_children_.begin(), mdi_children_.end(), child), mdi_children_.end());
  auto it = std::find_if(owned_children_.begin(), owned_children_.end(),
                         [child](const std::unique_ptr<Form>& f) { return f.get() == child; });
  if (it != owned_children_.end()) {
    std::unique_ptr<Form> owned = std::move(*it);
    owned_children_.erase(it);
    owned->visible = false;
    owned->showing_ = false;
    App().backend().HideForm(*owned);
    App().Release(std::move(owned));
  }
  NotifyChildrenChanged();
}

void Form::ActivateMdiChild(Form* child) {
  auto it = std::find(mdi_children_.begin(), mdi_children_.end(), child);
  // A form that is not a child of this frame, or is already active, causes no notification and no
  // OnActivate.
  if (it == mdi_children_.end() || it == mdi_children_.begin()) return;
  mdi_children_.erase(it);
  mdi_children_.insert(mdi_children_.begin(), child);
  NotifyChildrenChanged();
  if (child->OnActivate) child->OnActivate();
}

void Form::Arrange(MdiArrangement how) { App().backend().ArrangeMdi(*this, how); }

void Form::Next() {
  // The active window goes to the back; the one behind it comes forward.
  if (mdi_children_.size() < 2) return;
  // The order A, B, C becomes B, C, A; Previous undoes exactly this step.
  Form* active = mdi_children_.front();
  mdi_children_.erase(mdi_children_.begin());
  mdi_children_.push_back(active);
  NotifyChildrenChanged();
  if (mdi_children_.front()->OnActivate) mdi_children_.front()->OnActivate();
}

void Form::Previous() {
  // The window at the back comes forward.
  if (mdi_children_.size() < 2) return;
  Form* last = mdi_children_.back();
  mdi_children_.pop_back();
  mdi_children_.insert(mdi_children_.begin(), last);
  NotifyChildrenChanged();
  if (last->OnActivate) last->OnActivate();
}

std::vector<MdiPlacement> MdiLayout(const Form& frame, MdiArrangement how, int client_width, int client_height,
                                    const MdiMetrics& metrics) {
  std::vector<MdiPlacement> out;
  const int width = std::max(1, client_width);
  const int height = std::max(1, client_height);
  std::vector<Form*> normal;
  for (int i = 0; i < frame.MdiChildCount(); ++i)
    if (frame.MdiChildren(i)->window_state != WindowState::Minimized) normal.push_back(frame.MdiChildren(i));
  const int n = static_cast<int>(normal.size());
  switch (how) {
    case MdiArrangement::Cascade: {
      // The active window in front with the largest offset, the others behind it up to the left;
      // the offsets start again at the corner before a window would leave the area.
      const int w = std::max(1, width * 3 / 4);
      const int h = std::max(1, height * 3 / 4);
      const int step = std::max(1, metrics.cascade_step);
      // The number of different offsets that fit. In an area of 800 by 600 with a step of 24,
      // windows are 600 by 450, leaving room for 8 steps across and 6 down, so fit is 7 and the
      // largest offset is 144.
      const int fit = std::max(1, std::min((width - w) / step, (height - h) / step) + 1);
      for (int i = 0; i < n; ++i) {
        const int offset = ((n - 1 - i) % fit) * step;
        out.push_back({normal[static_cast<std::size_t>(i)], WindowState::Normal, offset, offset, w, h});
      }
      break;
    }
    case MdiArrangement::TileDown:
      // One below the other, each as wide as the area; the rows share the height to the last pixel.
      for (int i = 0; i < n; ++i) {
        // Each row ends where the next begins, so rounding leaves no gap: three windows in a
        // height of 100 start at 0, 33 and 66 and are 33, 33 and 34 high. With no windows the loop
        // does not run, so n is never a zero divisor.
        const int top = i * height / n;
        out.push_back({normal[static_cast<std::size_t>(i)], WindowState::Normal, 0, top, width,
                       (i + 1) * height / n - top});
      }
      break;
    case MdiArrangement::TileAcross:
      for (int i = 0; i < n; ++i) {
        const int left = i * width / n;
        out.push_back({normal[static_cast<std::size_t>(i)], WindowState::Normal, left, 0,
                       (i + 1) * width / n - left, height});
      }
      break;
    case MdiArrangement::ArrangeIcons: {
      // A row along the bottom, from the left; a full row starts another above it.
      const int icon_w = std::max(1, metrics.icon_width);
      const int icon_h = std::max(1, metrics.icon_height);
      // A width of 800 with icons 160 wide gives 5 per row; the sixth icon, slot 5, then starts
      // row 1 at column 0. At least one per row keeps the divisions below valid.
      const int per_row = std::max(1, width / icon_w);
      int slot = 0;
      for (int i = 0; i < frame.MdiChildCount(); ++i) {
        Form* w = frame.MdiChildren(i);
        if (w->window_state != WindowState::Minimized) continue;
        const int row = slot / per_row;
        const int column = slot % per_row;
        out.push_back({w, WindowState::Minimized, column * icon_w, height - (row + 1) * icon_h, icon_w, icon_h});
        ++slot;
      }
      break;
    }
  }
  return out;
}

std::vector<Component*> Form::components() const {
  std::vector<Component*> all;
  // The pointers are borrowed: the form goes on owning the components, and the list does not
  // follow later changes.
  for (const auto& owned : owned_) all.push_back(owned.get());
  return all;
}

}  // namespace penna::platform
