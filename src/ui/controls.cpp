// User actions on standard controls, as the back ends and tests perform them.
#include "ui/controls.h"

#include "util/charset.h"
#include "ui/form.h"
#include "util/int_text.h"

namespace penna::platform {

// Carries out what a user does to a control: the property changes first, then the control's
// handler runs, so the handler reads the new state. Typing in a text field and choosing in a list
// box also move the focus first, while picking a value, choosing a radio button and changing a
// number field leave it where it is. Presses on buttons and check boxes do nothing while the
// control is disabled.
const char* ModalResultName(ModalResult r) {
  switch (r) {
    case ModalResult::None: return "None";
    case ModalResult::Ok: return "OK";
    case ModalResult::Cancel: return "Cancel";
    case ModalResult::Abort: return "Abort";
    case ModalResult::Retry: return "Retry";
    case ModalResult::Ignore: return "Ignore";
    case ModalResult::Yes: return "Yes";
    case ModalResult::No: return "No";
    case ModalResult::All: return "All";
  }
  return "?";
}

void SpeedButton::Click() {
  if (!enabled) return;
  if (group_index > 0) down = !down;
  if (OnClick) OnClick();
}

void Button::Click() {
  if (!enabled) return;
  if (OnClick) OnClick();
  // Set after the handler, so the button's own result replaces one that OnClick put into the form;
  // with None, the handler's choice stands.
  if (modal_result != ModalResult::None)
    if (Form* form = ParentForm()) form->modal_result = modal_result;
}

void CheckBox::Click() {
  if (!enabled) return;
  checked = !checked;
  if (OnClick) OnClick();
}

void RadioGroup::Choose(int index) {
  item_index = index;
  if (OnClick) OnClick();
}

void TextField::Type(const std::string& value) {
  SetFocus();
  Pick(value);
}

void TextField::Pick(const std::string& value) {
  text = max_length > 0 ? value.substr(0, Utf8CutLength(value, static_cast<std::size_t>(max_length.get()))) : value;
  // The caret stays where the user typed; the back end reports it.
  if (OnChange) OnChange();
}

void TextField::SelectAll() {
  sel_start = 0;
  sel_length = static_cast<int>(text->size());
}

void ListBox::Choose(int index) {
  SetFocus();
  item_index = index;
  if (OnClick) OnClick();
}

void SpinEdit::Type(int v) {
  SetValue(v);
  if (OnChange) OnChange();
}

void SpinEdit::TypeText(const std::string& typed) {
  text = typed;
  std::int32_t v = 0;
  // When the text does not convert, value keeps its last number while text shows what was typed;
  // OnChange runs either way.
  if (util::TextToInt(typed, v)) value = v;
  if (OnChange) OnChange();
}

void SpinEdit::SetValue(int v) {
  value = v;
  text = std::to_string(v);
}

}  // namespace penna::platform
