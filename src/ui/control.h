// Controls: the visible things of a form, with geometry, alignment, hint and children.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/font.h"

namespace penna::platform {

class Form;
class PopupMenu;

// How a control is placed inside its parent: at its own coordinates or docked to an edge.
enum class Align { None, Top, Bottom, Left, Right, Client };

// A visible control; containers (forms, panels, notebook pages) hold others as children.
class Control : public Component {
 public:
  explicit Control(std::string name = {}) : Component(std::move(name)) {}
  ~Control() override;

  Property<int> left{this, 0};
  Property<int> top{this, 0};
  Property<int> width{this, 0};
  Property<int> height{this, 0};
  Property<Align> align{this, Align::None};
  Property<bool> visible{this, true};
  Property<bool> enabled{this, true};
  // Short part, "|", long part: the tooltip and the status-bar text.
  Property<std::string> hint{this, {}};
  Property<int> help_context{this, 0};
  // The pop-up menu that the control's context-menu request opens, if any.
  PopupMenu* popup_menu = nullptr;

  void SetBounds(int l, int t, int w, int h) {
    left = l;
    top = t;
    width = w;
    height = h;
  }

  Control* parent() const { return parent_; }
  // Puts the control into a container (or none), in the container's child order.
  void SetParent(Control* parent);
  const std::vector<Control*>& children() const { return children_; }
  // The form the control sits on, itself for a form.
  Form* ParentForm();
  // Gives the control the keyboard focus in its form, as a click or the program does.
  void SetFocus();
  bool Focused();

  // Run by the back end for a double click on the control.
  std::function<void()> OnDblClick;

 private:
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
};

// The short part of a hint (before "|"), shown as a tooltip.
std::string ShortHint(const std::string& hint);
// The long part of a hint (after "|"), or the whole hint when it has no "|".
std::string LongHint(const std::string& hint);

}  // namespace penna::platform
