// The standard controls of forms: buttons, panels, labels, check boxes, lists, edits, notebook.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/modal_result.h"

namespace penna::platform {

enum class TextAlign { Left, Center, Right };
enum class Bevel { None, Lowered, Raised };

// A panel: a container (tool bar, status bar) or a status panel showing a text.
class Panel : public Control {
 public:
  using Control::Control;
  Property<std::string> caption{this, {}};
  Property<TextAlign> alignment{this, TextAlign::Center};
  Property<Bevel> bevel_inner{this, Bevel::None};
  Property<Bevel> bevel_outer{this, Bevel::Raised};
  Property<int> border_width{this, 0};
  Property<bool> has_font{this, false};
  Property<Font> font{this, {}};
  // Tooltips of the controls inside (the status bar never shows any).
  Property<bool> show_hint{this, true};
  // What a screen reader calls the panel's text ("Position"); empty for a panel that only holds others.
  Property<std::string> reader_name{this, {}};
};

// A tool-bar button with a picture; in a group (group_index > 0) it toggles and stays down.
class SpeedButton : public Control {
 public:
  using Control::Control;
  Property<bool> down{this, false};
  Property<int> group_index{this, 0};
  Property<bool> allow_all_up{this, false};
  // Name of the picture in the desktop's icon theme.
  Property<std::string> glyph{this, {}};
  std::function<void()> OnClick;
  // A press as the user makes it: a toggle flips first, then the handler runs.
  void Click();
};

// A static text.
class Label : public Control {
 public:
  using Control::Control;
  Property<std::string> caption{this, {}};
  Property<TextAlign> alignment{this, TextAlign::Left};
  // Breaks the text at blanks onto further lines instead of cutting it at the right edge.
  Property<bool> word_wrap{this, false};
  Property<bool> has_font{this, false};
  Property<Font> font{this, {}};
  // The control that the caption's "&" letter gives the focus to, if any.
  Control* focus_control = nullptr;
};

// A frame with a caption around a group of controls, its children.
class GroupBox : public Control {
 public:
  using Control::Control;
  Property<std::string> caption{this, {}};
};

// A picture: an icon of the desktop's icon theme, drawn at the control's size.
class Image : public Control {
 public:
  using Control::Control;
  Property<std::string> picture{this, {}};
};

// A push button; a modal result other than None closes its modal form with that result.
class Button : public Control {
 public:
  using Control::Control;
  Property<std::string> caption{this, {}};
  Property<bool> is_default{this, false};
  Property<bool> is_cancel{this, false};
  Property<bool> has_font{this, false};
  Property<Font> font{this, {}};
  ModalResult modal_result = ModalResult::None;
  std::function<void()> OnClick;
  // A press as the user makes it: runs the handler, then closes the form for a modal result.
  void Click();
};

class CheckBox : public Control {
 public:
  using Control::Control;
  Property<std::string> caption{this, {}};
  Property<bool> checked{this, false};
  std::function<void()> OnClick;
  void Click();  // toggles, then runs the handler
};

// A framed group of radio buttons of which one (or none, -1) is chosen.
class RadioGroup : public Control {
 public:
  using Control::Control;
  Property<std::string> caption{this, {}};
  Property<std::vector<std::string>> items{this, {}};
  Property<int> item_index{this, -1};
  std::function<void()> OnClick;
  void Choose(int index);
};

// The one-line text of an edit field or a combo box: its text, length limit and selection.
class TextField : public Control {
 public:
  using Control::Control;
  Property<std::string> text{this, {}};
  Property<int> max_length{this, 0};  // in bytes, never cutting a character; 0: no limit
  // The selection, in bytes of text from 0; a length of 0 is the caret alone.
  Property<int> sel_start{this, 0};
  Property<int> sel_length{this, 0};
  std::function<void()> OnChange;
  // As if the user typed it: the field takes the focus, then holds value.
  void Type(const std::string& value);
  // A value taken into the field (an entry of a combo box's list); the focus stays where it is.
  void Pick(const std::string& value);
  void SelectAll();
};

// A one-line edit field.
class Edit : public TextField {
 public:
  using TextField::TextField;
  // Whether the whole text is selected when the user moves the focus into the field.
  Property<bool> auto_select{this, true};
  std::function<void()> OnEnter;  // the field got the focus
  std::function<void()> OnExit;   // the field lost the focus to another control of its form
};

// An edit field with a drop-down list.
class ComboBox : public TextField {
 public:
  using TextField::TextField;
  Property<std::vector<std::string>> items{this, {}};
};

class ListBox : public Control {
 public:
  using Control::Control;
  Property<std::vector<std::string>> items{this, {}};
  Property<int> item_index{this, -1};
  std::function<void()> OnClick;
  // As the user chooses: the list takes the focus, then the item.
  void Choose(int index);
};

// A number field with up and down arrows.
class SpinEdit : public Control {
 public:
  using Control::Control;
  Property<int> value{this, 0};
  Property<int> min_value{this, 0};
  Property<int> max_value{this, 0};  // min == max: no limits
  // The field's text as typed; it need not be a number.
  Property<std::string> text{this, "0"};
  std::function<void()> OnChange;
  void Type(int v);
  // Typed text: the value follows when the text is an integer.
  void TypeText(const std::string& typed);
  // Sets value and text from the program, without OnChange.
  void SetValue(int v);
};

// One page of a tabbed notebook: a container for controls.
class NotebookPage : public Control {
 public:
  using Control::Control;
  Property<std::string> caption{this, {}};
};

// Pages behind tabs; the pages are its children.
class TabbedNotebook : public Control {
 public:
  using Control::Control;
  Property<int> page_index{this, 0};
  std::function<void()> OnChange;
};

}  // namespace penna::platform
