// Control tree bookkeeping and hint parts.
#include "ui/control.h"

#include "ui/form.h"

namespace penna::platform {

// Keeps the parent and child links of the control tree in step, finds the form for focus calls by
// climbing them, and splits hints at the first bar. The links own nothing: a destroyed control
// leaves its children without a parent and drops out of its own parent's list, without the peer
// notice that SetParent gives.
Control::~Control() {
  for (Control* child : children_) child->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void Control::SetParent(Control* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->NotifyChildrenChanged();
  }
  parent_ = parent;
  if (parent_) {
    // A moved control goes to the end of its new parent's children.
    parent_->children_.push_back(this);
    parent_->NotifyChildrenChanged();
  }
}

Form* Control::ParentForm() {
  for (Control* c = this; c; c = c->parent_)
    if (auto* form = dynamic_cast<Form*>(c)) return form;
  return nullptr;
}

void Control::SetFocus() {
  // A form is its own ParentForm, so it is kept from focusing itself.
  if (Form* form = ParentForm(); form && form != this) form->FocusControl(this);
}

bool Control::Focused() {
  Form* form = ParentForm();
  return form && form->ActiveControl() == this;
}

// "Save|Writes the file" gives "Save" here and the rest from LongHint; without a bar both return
// the whole hint.
std::string ShortHint(const std::string& hint) {
  auto bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string LongHint(const std::string& hint) {
  auto bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

}  // namespace penna::platform
