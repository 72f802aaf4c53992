// Forms: top-level windows, modal dialogs, and the multiple-document frame with its children.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/control.h"
#include "ui/menu.h"
#include "ui/modal_result.h"

namespace penna::platform {

class Application;

enum class WindowState { Normal, Minimized, Maximized };
enum class FormStyle { Normal, MdiFrame, MdiChild };
enum class BorderStyle { Sizeable, Dialog };
// What happens to a form that has agreed to close.
enum class CloseAction { None, Hide, Free, Minimize };
enum class MdiArrangement { Cascade, TileDown, TileAcross, ArrangeIcons };

// A window with its controls, menu and events; it owns every component made through Make.
class Form : public Control {
 public:
  explicit Form(std::string name = {}, FormStyle style = FormStyle::Normal);
  ~Form() override;

  Property<std::string> caption{this, {}};
  Property<WindowState> window_state{this, WindowState::Normal};
  Property<BorderStyle> border_style{this, BorderStyle::Sizeable};
  Property<bool> show_hint{this, true};
  Property<int> min_width{this, 0};
  Property<int> min_height{this, 0};
  Property<bool> accepts_drops{this, false};
  Property<Color> color{this, kSystemWindowColor};
  // Placed in the middle of the screen when shown, not where the window system would put it.
  Property<bool> centered{this, false};
  MainMenu* menu = nullptr;
  // The menu to which the window system appends the list of open MDI children.
  MenuItem* window_menu = nullptr;
  ModalResult modal_result = ModalResult::None;

  FormStyle style() const { return style_; }

  std::function<void()> OnCreate;
  std::function<void()> OnShow;
  std::function<void(bool& can_close)> OnCloseQuery;
  std::function<void(CloseAction& action)> OnClose;
  std::function<void()> OnDestroy;
  std::function<void()> OnActivate;

  // Makes a component owned by this form, as a child of parent when it is a control.
  template <class T, class... Args>
  T* Make(Control* parent, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    if constexpr (std::is_base_of_v<Control, T>) {
      if (parent) raw->SetParent(parent);
    }
    owned_.push_back(std::move(owned));
    return raw;
  }
  // A captioned control (label, button, check box) on parent at its place: how the dialogs lay
  // themselves out.
  template <class T>
  T* MakeAt(Control* parent, std::string name, std::string text, int l, int t, int w, int h) {
    T* made = Make<T>(parent, std::move(name));
    made->SetBounds(l, t, w, h);
    made->caption = std::move(text);
    return made;
  }
  // Everything made through Make, in the order it was made.
  std::vector<Component*> components() const;
  // Makes a menu item owned by the form (for menus built by hand).
  MainMenu* MakeMainMenu(std::string name);
  PopupMenu* MakePopupMenu(std::string name);

  // Shows the form (modeless); runs OnShow the first time it becomes visible.
  void Show();
  void Hide();
  // Shows the form modally, running OnShow each time, and returns how it was closed.
  ModalResult ShowModal();
  // Asks to close: the close queries decide; returns whether the form closed.
  bool Close();
  // Runs the close queries only (an MDI frame asks its children first, in window order).
  bool CloseQuery();
  // The control that has the keyboard focus in this form, or null.
  Control* ActiveControl() const { return active_control_; }
  // Moves the focus: the edit field that loses it runs OnExit, then the one that gets it OnEnter.
  void FocusControl(Control* control);
  // The same for a move that the window system made; the back end already shows it.
  void FocusFromPeer(Control* control);
  // Counts the moves made by the program, so a back end moves the real focus for those alone.
  int focus_moves() const { return focus_moves_; }
  bool showing() const { return showing_; }
  bool created() const { return created_; }
  bool in_modal() const { return in_modal_; }
  // Runs OnCreate once; called by the application after construction.
  void RunCreate();

  // Multiple-document frame: children in window order, index 0 the active one.
  int MdiChildCount() const { return static_cast<int>(mdi_children_.size()); }
  Form* MdiChildren(int index) const { return mdi_children_.at(static_cast<std::size_t>(index)); }
  Form* ActiveMdiChild() const { return mdi_children_.empty() ? nullptr : mdi_children_.front(); }
  Form* mdi_parent() const { return mdi_parent_; }
  // Adds a child window; it becomes the active one. The frame owns it from now on.
  template <class T>
  T* AddMdiChild(std::unique_ptr<T> child) {
    T* raw = child.get();
    AdoptMdiChild(std::move(child));
    return raw;
  }
  // While held (holds nest), children added to the frame are made but not shown; the last release
  // shows them together, from the back of the window order to the front. Shown one by one, each
  // new window would cost the window system a pass over all the others.
  void HoldChildShows() { ++child_show_holds_; }
  void ReleaseChildShows();
  // Shows the children held so far at once; the hold goes on for those added later.
  void ShowHeldChildren();
  // Makes child the active one (the back end also calls this when the user activates it).
  void ActivateMdiChild(Form* child);
  void Arrange(MdiArrangement how);
  void Next();
  void Previous();

 private:
  void AdoptMdiChild(std::unique_ptr<Form> child);
  void ReleaseMdiChild(Form* child);
  friend class Application;

  FormStyle style_;
  bool created_ = false;
  bool shown_once_ = false;
  bool showing_ = false;
  bool in_modal_ = false;
  Control* active_control_ = nullptr;
  int focus_moves_ = 0;
  int child_show_holds_ = 0;
  bool show_held_ = false;  // a child waiting for its frame's release
  void ShowChildrenHeld();
  void MoveFocus(Control* control);
  std::vector<std::unique_ptr<Component>> owned_;
  Form* mdi_parent_ = nullptr;
  std::vector<Form*> mdi_children_;                 // window order
  std::vector<std::unique_ptr<Form>> owned_children_;  // creation order
};

// Where an arrangement puts one MDI child, and the state it takes there.
struct MdiPlacement {
  Form* window = nullptr;
  WindowState state = WindowState::Normal;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The window system's sizes for arranging: the cascade step (a title bar) and a minimised window's size.
struct MdiMetrics {
  int cascade_step = 24;
  int icon_width = 160;
  int icon_height = 30;
};

// Bounds for the frame's children in an arrangement of a client area, for the windows it moves, in window order.
// Cascade and the tilings take the windows that are not minimised; Arrange Icons the minimised ones.
std::vector<MdiPlacement> MdiLayout(const Form& frame, MdiArrangement how, int client_width, int client_height,
                                    const MdiMetrics& metrics = {});

}  // namespace penna::platform
