// Peers of the Qt back end: one per model object, each mirroring its object's state on one Qt widget or action.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

class QMdiSubWindow;

namespace penna::platform::qt {

class QtBackend;
class FrameWindow;
class ChildWindow;
class DialogWindow;
class HostWidget;

// The peer of a control: owns its widget's link to the model and places the control's children.
class ControlPeer : public Peer {
 public:
  ControlPeer(QtBackend& backend, Control& control);
  ~ControlPeer() override;
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  Control& control() const { return control_; }
  QWidget* widget() const { return widget_; }
  // Where the widgets of the children go.
  virtual QWidget* host() const { return widget_; }

  void Update() override;
  void ChildrenChanged() override;
  // Makes peers for the children that have none yet, and theirs.
  void CreateChildren();
  // Places the children by their alignment and returns the rectangle left over for the client area.
  virtual QRect Relayout();
  // Applies whether the control shows a tooltip (its form's and panels' hint switches).
  void ApplyTooltip();

 protected:
  // Takes the widget; called once by each kind's constructor.
  void Attach(QWidget* widget);
  // The kind's own state.
  virtual void ApplyState() {}
  // Runs a user action in the model; skipped while the peer itself is writing to the widget.
  void Act(const std::function<void()>& action);

  QtBackend& backend_;
  Control& control_;
  QPointer<QWidget> widget_;
  bool applying_ = false;
  // Lets a handler notice that the peer went away while the model ran.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 private:
  struct Placement {
    int left, top, width, height;
    Align align;
    bool visible;
    bool operator==(const Placement&) const = default;
  };
  Placement applied_{-1, -1, -1, -1, Align::None, false};
};

// Makes the peer of a control of a known kind, with its widget inside parent; null for kinds not shown.
ControlPeer* MakeControlPeer(QtBackend& backend, Control& control, QWidget* parent);

// The peer of a panel: a bevelled container or a status panel with a text.
class PanelPeer : public ControlPeer {
 public:
  PanelPeer(QtBackend& backend, Panel& panel, QWidget* parent);

 protected:
  void ApplyState() override;

 private:
  Panel& panel_;
  bool shown_hint_ = true;
};

// The peer of a tool-bar button.
class SpeedButtonPeer : public ControlPeer {
 public:
  SpeedButtonPeer(QtBackend& backend, SpeedButton& button, QWidget* parent);

 protected:
  void ApplyState() override;

 private:
  SpeedButton& button_;
  std::string glyph_shown_;
};

// The peer of a form: the frame, an MDI child or a dialog window.
class FormPeer : public ControlPeer {
 public:
  FormPeer(QtBackend& backend, Form& form);
  ~FormPeer() override;

  Form& form() const { return form_; }
  QWidget* host() const override;
  QRect Relayout() override;
  void ChildrenChanged() override;

  FrameWindow* frame_window() const;
  ChildWindow* child_window() const;
  DialogWindow* dialog_window() const;
  // Shows the window in its model state.
  void ShowWindow();
  // Shows children of this frame, given from the back of the window order to the front.
  void ShowChildren(const std::vector<Form*>& children);
  // The frame's caption, which shows a maximised child's caption as the window system does.
  void RefreshTitle();
  // Makes the model's active MDI child the active sub-window.
  void SyncActiveChild();
  // Deletes the window now, with everything in it.
  void DestroyWindow();
  // Hides an MDI child of this frame without letting Qt pick the next active one.
  void HideChild(FormPeer& child);
  // Where a new MDI child of this frame goes: down and right of the last one, back at the corner when
  // that would push it out of the area.
  QPoint NextChildPosition(QSize room, int step);

  bool modal_done = false;

 protected:
  void ApplyState() override;

 private:
  void WriteBackGeometry();
  void ApplyGeometryAndState();
  // Moves the real focus where the program last put it.
  void ApplyFocus();
  void OnSubWindowActivated(QMdiSubWindow* window);
  void PlaceNewChild(ChildWindow& child);
  // Makes the windows of children that have none and adds them to this frame's hidden MDI area.
  void JoinArea(FrameWindow& frame, const std::vector<Form*>& children);

  Form& form_;
  QRect known_;  // the bounds that the model and the window last agreed on
  bool shown_hint_ = true;
  bool syncing_ = false;
  bool placed_ = false;      // an MDI child has had its first place
  int next_child_slot_ = 0;  // a frame's count of default places handed out since the corner
  int focus_moves_applied_ = 0;
};

// The peer of a menu item, a main menu (the menu bar) or a pop-up menu.
class MenuItemPeer : public Peer {
 public:
  // container: the menu bar or pop-up menu of a root; null for items inside a menu.
  MenuItemPeer(QtBackend& backend, MenuItem& item, Form* form, QWidget* container);
  ~MenuItemPeer() override;
  MenuItemPeer(const MenuItemPeer&) = delete;
  MenuItemPeer& operator=(const MenuItemPeer&) = delete;

  QAction* action() const { return action_; }
  QWidget* container() const { return container_; }
  MenuItem& item() const { return item_; }

  void Update() override;
  void ChildrenChanged() override;

 private:
  void EnsureSubmenu();
  void AboutToShow();
  void AppendWindowList();
  void ClearExtras();

  QtBackend& backend_;
  MenuItem& item_;
  Form* form_;
  QPointer<QAction> action_;
  QPointer<QWidget> parent_container_;  // where action_ is shown
  QPointer<QWidget> container_;  // QMenuBar or QMenu holding the children's actions
  bool owns_container_ = false;
  bool bar_break_shown_ = false;
  std::vector<QPointer<QAction>> extras_;  // column separators and the window list
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Makes the peers of a menu tree (root first) under the given container.
void MakeMenuPeers(QtBackend& backend, MenuItem& root, Form* form, QWidget* container);
// Drops the peers of a menu tree.
void DropMenuPeers(MenuItem& root);

// Whether a control shows its tooltip: its form and the panels around it have hints switched on.
bool ShowsTooltip(Control& control);

}  // namespace penna::platform::qt
