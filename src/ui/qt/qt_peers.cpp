// Control peers: the common placement by alignment and one small peer per control kind.
#include "ui/qt/qt_peers.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "memo/memo.h"
#include "ui/qt/memo_view.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"
#include "ui/qt/qt_widgets.h"

namespace penna::platform::qt {

bool ShowsTooltip(Control& control) {
  for (Control* c = &control; c; c = c->parent()) {
    if (auto* form = dynamic_cast<Form*>(c); form && !form->show_hint) return false;
    if (auto* panel = dynamic_cast<Panel*>(c); panel && !panel->show_hint) return false;
  }
  return true;
}

namespace {

// A caption without its "&" access markers, for widgets that show text literally.
QString PlainText(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return ToQString(out);
}

QStringList ToQStringList(const std::vector<std::string>& items) {
  QStringList out;
  for (const auto& s : items) out.append(ToQString(s));
  return out;
}

// A field's selection in the model's terms: byte offsets into its UTF-8 text.
void ReadSelection(const QLineEdit& line, Property<int>& sel_start, Property<int>& sel_length) {
  const QString shown = line.text();
  const int start = line.hasSelectedText() ? line.selectionStart() : line.cursorPosition();
  const int end = start + (line.hasSelectedText() ? line.selectionLength() : 0);
  const int byte_start = BytePosition(shown, start);
  sel_start.SetFromPeer(byte_start);
  sel_length.SetFromPeer(BytePosition(shown, end) - byte_start);
}

// The model's selection on the field, unless the field already shows it.
void ApplySelection(QLineEdit& line, const std::string& text, int sel_start, int sel_length) {
  const int start = Utf16Position(text, sel_start);
  const int length = sel_length > 0 ? Utf16Position(text, sel_start + sel_length) - start : 0;
  const int shown_start = line.hasSelectedText() ? line.selectionStart() : line.cursorPosition();
  const int shown_length = line.hasSelectedText() ? line.selectionLength() : 0;
  if (start == shown_start && length == shown_length) return;
  if (length > 0) line.setSelection(start, length);
  else line.setCursorPosition(start);
}

void ApplyFont(QWidget* widget, bool has_font, const Font& font) {
  widget->setFont(has_font ? ToQFont(font) : ControlFont());
  QPalette palette = widget->palette();
  // The font's colour on the widget's own background, readable on a dark desktop too.
  if (has_font) {
    const QColor back = palette.color(widget->backgroundRole());
    const QPalette::ColorRole role = widget->foregroundRole();
    palette.setColor(role, ReadableColor(ToQColor(font.color, palette), back, palette, role));
  }
  widget->setPalette(has_font ? palette : QPalette());
}

Qt::Alignment QtAlignment(TextAlign align) {
  switch (align) {
    case TextAlign::Left: return Qt::AlignLeft;
    case TextAlign::Center: return Qt::AlignHCenter;
    case TextAlign::Right: return Qt::AlignRight;
  }
  return Qt::AlignLeft;
}

// Refreshes the tooltips of every control below a container whose hint switch changed.
void RefreshTooltips(Control& container) {
  for (Control* c : container.children()) {
    if (auto* peer = dynamic_cast<ControlPeer*>(c->peer())) peer->ApplyTooltip();
    RefreshTooltips(*c);
  }
}

}  // namespace

// ---- ControlPeer ----

ControlPeer::ControlPeer(QtBackend& backend, Control& control) : backend_(backend), control_(control) {}

ControlPeer::~ControlPeer() {
  *alive_ = false;
  if (!widget_) return;
  backend_.Untrack(widget_);
  QObject::disconnect(widget_, nullptr, nullptr, nullptr);
  widget_->hide();
  // Later, as the widget may be in the middle of delivering the event that removed the control.
  widget_->deleteLater();
}

void ControlPeer::Attach(QWidget* widget) {
  widget_ = widget;
  // Forms are laid out in pixels for the classic control font; the edit control and the windows keep their own.
  if (!qobject_cast<MemoView*>(widget) && !dynamic_cast<Form*>(&control_)) widget->setFont(ControlFont());
  widget->setObjectName(QString::fromStdString(control_.name()));
  backend_.Track(widget, &control_);
}

void ControlPeer::Act(const std::function<void()>& action) {
  if (applying_) return;
  backend_.Call(action);
}

void ControlPeer::ApplyTooltip() {
  if (!widget_) return;
  QString tip = ShowsTooltip(control_) ? ToQString(ShortHint(control_.hint)) : QString();
  if (widget_->toolTip() != tip) widget_->setToolTip(tip);
}

void ControlPeer::Update() {
  if (!widget_) return;
  const bool is_form = dynamic_cast<Form*>(&control_) != nullptr;
  applying_ = true;
  if (!is_form) widget_->setEnabled(control_.enabled);
  ApplyTooltip();
  ApplyState();
  applying_ = false;
  if (is_form) return;
  Placement now{control_.left, control_.top, control_.width, control_.height, control_.align, control_.visible};
  if (now == applied_) return;
  applied_ = now;
  widget_->setVisible(control_.visible);
  auto* parent = control_.parent() ? dynamic_cast<ControlPeer*>(control_.parent()->peer()) : nullptr;
  if (parent) {
    parent->Relayout();
  } else {
    widget_->setGeometry(control_.left, control_.top, control_.width, control_.height);
  }
}

void ControlPeer::CreateChildren() {
  QWidget* parent = host();
  if (!parent) return;
  for (Control* child : control_.children()) {
    if (child->peer()) continue;
    ControlPeer* peer = MakeControlPeer(backend_, *child, parent);
    if (!peer) continue;  // a kind this back end does not show
    peer->CreateChildren();
    peer->Update();
  }
}

void ControlPeer::ChildrenChanged() {
  CreateChildren();
  Relayout();
}

QRect ControlPeer::Relayout() {
  QWidget* h = host();
  if (!h) return {};
  QRect r = h->rect();
  if (auto* panel = dynamic_cast<PanelWidget*>(h)) {
    // Aligned children stay inside the bevels and the border.
    QRect inner = panel->TextRect();
    r = inner;
  }
  struct Item {
    Control* control;
    ControlPeer* peer;
  };
  std::vector<Item> top, bottom, left, right, client, none;
  for (Control* c : control_.children()) {
    auto* peer = dynamic_cast<ControlPeer*>(c->peer());
    if (!peer || !peer->widget_ || !c->visible) continue;
    switch (c->align.get()) {
      case Align::Top: top.push_back({c, peer}); break;
      case Align::Bottom: bottom.push_back({c, peer}); break;
      case Align::Left: left.push_back({c, peer}); break;
      case Align::Right: right.push_back({c, peer}); break;
      case Align::Client: client.push_back({c, peer}); break;
      case Align::None: none.push_back({c, peer}); break;
    }
  }
  // Each child docks against its edge of what is left, in child order: the first right-aligned
  // child is the rightmost, the first bottom-aligned one the lowest.

  auto place = [](const Item& item, const QRect& g) {
    item.peer->widget_->setGeometry(g);
    Control& c = *item.control;
    c.left.SetFromPeer(g.x());
    c.top.SetFromPeer(g.y());
    c.width.SetFromPeer(g.width());
    c.height.SetFromPeer(g.height());
    item.peer->applied_ = {g.x(), g.y(), g.width(), g.height(), c.align, c.visible};
  };
  // Edges keep the sizes the model gives them, even where the container is too small for them all.
  for (const Item& item : top) {
    int h_ = item.control->height;
    place(item, QRect(r.x(), r.y(), std::max(0, r.width()), h_));
    r.setTop(r.top() + h_);
  }
  for (auto it = bottom.begin(); it != bottom.end(); ++it) {
    int h_ = it->control->height;
    place(*it, QRect(r.x(), r.bottom() + 1 - h_, std::max(0, r.width()), h_));
    r.setBottom(r.bottom() - h_);
  }
  for (const Item& item : left) {
    int w = item.control->width;
    place(item, QRect(r.x(), r.y(), w, std::max(0, r.height())));
    r.setLeft(r.left() + w);
  }
  for (auto it = right.begin(); it != right.end(); ++it) {
    int w = it->control->width;
    place(*it, QRect(r.right() + 1 - w, r.y(), w, std::max(0, r.height())));
    r.setRight(r.right() - w);
  }
  QRect rest(r.x(), r.y(), std::max(0, r.width()), std::max(0, r.height()));
  for (const Item& item : client) place(item, rest);
  for (const Item& item : none) {
    Control& c = *item.control;
    item.peer->widget_->setGeometry(c.left, c.top, c.width, c.height);
    item.peer->applied_ = {c.left, c.top, c.width, c.height, c.align, c.visible};
  }
  return rest;
}

// ---- Panel ----

PanelPeer::PanelPeer(QtBackend& backend, Panel& panel, QWidget* parent)
    : ControlPeer(backend, panel), panel_(panel) {
  auto* w = new PanelWidget(parent);
  w->on_resize = [this] { Relayout(); };
  Attach(w);
}

void PanelPeer::ApplyState() {
  auto* w = static_cast<PanelWidget*>(widget_.data());
  const QString shown = ToQString(panel_.caption);
  const QString reader_name = ToQString(panel_.reader_name);
  if (w->reader_name != reader_name) {
    w->reader_name = reader_name;
    w->setAccessibleName(reader_name);
  }
  if (w->caption != shown) {
    const QString before = w->caption;
    w->caption = shown;
    if (!reader_name.isEmpty() && QAccessible::isActive()) {
      QAccessibleTextUpdateEvent event(w, 0, before, shown);
      QAccessible::updateAccessibility(&event);
    }
  }
  w->alignment = panel_.alignment;
  w->bevel_inner = panel_.bevel_inner;
  w->bevel_outer = panel_.bevel_outer;
  w->border_width = panel_.border_width;
  w->setFont(panel_.has_font ? ToQFont(panel_.font) : ControlFont());
  w->text_color = panel_.has_font ? ToQColor(panel_.font->color, w->palette()) : QColor();
  w->update();
  if (shown_hint_ != panel_.show_hint) {
    shown_hint_ = panel_.show_hint;
    RefreshTooltips(panel_);
  }
}

// ---- SpeedButton ----

SpeedButtonPeer::SpeedButtonPeer(QtBackend& backend, SpeedButton& button, QWidget* parent)
    : ControlPeer(backend, button), button_(button) {
  auto* w = new QToolButton(parent);
  w->setAutoRaise(true);
  w->setFocusPolicy(Qt::NoFocus);
  w->setIconSize(QSize(16, 16));
  w->setToolButtonStyle(Qt::ToolButtonIconOnly);
  QObject::connect(w, &QToolButton::clicked, w, [this] {
    std::shared_ptr<bool> alive = alive_;
    Act([this] { button_.Click(); });
    // The model decides whether it stays down.
    if (*alive) Update();
  });
  Attach(w);
}

void SpeedButtonPeer::ApplyState() {
  auto* w = static_cast<QToolButton*>(widget_.data());
  if (glyph_shown_ != button_.glyph.get()) {
    glyph_shown_ = button_.glyph;
    w->setIcon(GlyphIcon(QString::fromStdString(glyph_shown_), w->style()));
  }
  w->setCheckable(button_.group_index > 0);
  w->setChecked(button_.group_index > 0 && button_.down);
  // A screen reader names the button as its tooltip does, whether hints are on or not.
  const QString name = ToQString(ShortHint(button_.hint));
  if (w->accessibleName() != name) w->setAccessibleName(name);
  const QString description = ToQString(LongHint(button_.hint));
  if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
}

namespace {

// A static text.
class LabelPeer : public ControlPeer {
 public:
  LabelPeer(QtBackend& backend, Label& label, QWidget* parent) : ControlPeer(backend, label), label_(label) {
    auto* w = new QLabel(parent);
    Attach(w);
    // The control it names may come after it on the form; its widget exists once the form is made.
    if (label_.focus_control) QTimer::singleShot(0, w, [this] { ApplyState(); });
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QLabel*>(widget_.data());
    QWidget* buddy = label_.focus_control ? QtBackend::WidgetOf(*label_.focus_control) : nullptr;
    w->setTextFormat(Qt::PlainText);
    // A label with a buddy shows its access letter underlined and gives the buddy the focus on Alt+letter.
    w->setText(buddy ? ToQString(label_.caption) : PlainText(label_.caption));
    w->setBuddy(buddy);
    w->setWordWrap(label_.word_wrap);
    w->setAlignment(QtAlignment(label_.alignment) | Qt::AlignTop);
    ApplyFont(w, label_.has_font, label_.font);
  }

 private:
  Label& label_;
};

// A picture from the icon theme.
class ImagePeer : public ControlPeer {
 public:
  ImagePeer(QtBackend& backend, Image& image, QWidget* parent) : ControlPeer(backend, image), image_(image) {
    auto* w = new QLabel(parent);
    w->setAlignment(Qt::AlignCenter);
    Attach(w);
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QLabel*>(widget_.data());
    QString name = QString::fromStdString(image_.picture);
    QIcon icon = GlyphIcon(name, w->style());
    if (icon.isNull()) icon = w->style()->standardIcon(QStyle::SP_MessageBoxInformation);
    int side = std::max(1, std::min<int>(image_.width, image_.height));
    w->setPixmap(icon.pixmap(side, side));
  }

 private:
  Image& image_;
};

// A push button.
class ButtonPeer : public ControlPeer {
 public:
  ButtonPeer(QtBackend& backend, Button& button, QWidget* parent) : ControlPeer(backend, button), button_(button) {
    auto* w = new QPushButton(parent);
    QObject::connect(w, &QPushButton::clicked, w, [this] { Act([this] { button_.Click(); }); });
    Attach(w);
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QPushButton*>(widget_.data());
    w->setText(ToQString(button_.caption));
    w->setDefault(button_.is_default);
    w->setAutoDefault(button_.is_default);
    w->setFont(button_.has_font ? ToQFont(button_.font) : ControlFont());
  }

 private:
  Button& button_;
};

class CheckBoxPeer : public ControlPeer {
 public:
  CheckBoxPeer(QtBackend& backend, CheckBox& box, QWidget* parent) : ControlPeer(backend, box), box_(box) {
    auto* w = new QCheckBox(parent);
    QObject::connect(w, &QCheckBox::clicked, w, [this] {
      std::shared_ptr<bool> alive = alive_;
      Act([this] { box_.Click(); });
      if (*alive) Update();
    });
    Attach(w);
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QCheckBox*>(widget_.data());
    w->setText(ToQString(box_.caption));
    w->setChecked(box_.checked);
  }

 private:
  CheckBox& box_;
};

// A frame with a caption; its children sit inside it at their own positions.
class GroupBoxPeer : public ControlPeer {
 public:
  GroupBoxPeer(QtBackend& backend, GroupBox& group, QWidget* parent) : ControlPeer(backend, group), group_(group) {
    Attach(new QGroupBox(parent));
  }

 protected:
  void ApplyState() override { static_cast<QGroupBox*>(widget_.data())->setTitle(ToQString(group_.caption)); }

 private:
  GroupBox& group_;
};

// A framed group of radio buttons, one per item.
class RadioGroupPeer : public ControlPeer {
 public:
  RadioGroupPeer(QtBackend& backend, RadioGroup& group, QWidget* parent)
      : ControlPeer(backend, group), group_(group) {
    auto* w = new QGroupBox(parent);
    new QVBoxLayout(w);
    Attach(w);
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QGroupBox*>(widget_.data());
    w->setTitle(ToQString(group_.caption));
    if (shown_items_ != group_.items.get()) {
      shown_items_ = group_.items;
      for (QRadioButton* b : buttons_) delete b;
      buttons_.clear();
      for (std::size_t i = 0; i < shown_items_.size(); ++i) {
        auto* b = new QRadioButton(ToQString(shown_items_[i]), w);
        w->layout()->addWidget(b);
        const int index = static_cast<int>(i);
        QObject::connect(b, &QRadioButton::clicked, b, [this, index] { Act([this, index] { group_.Choose(index); }); });
        buttons_.push_back(b);
      }
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      // Exclusivity would refuse to clear the last checked button when nothing is chosen.
      buttons_[i]->setAutoExclusive(false);
      buttons_[i]->setChecked(static_cast<int>(i) == group_.item_index);
      buttons_[i]->setAutoExclusive(true);
    }
  }

 private:
  RadioGroup& group_;
  std::vector<std::string> shown_items_;
  std::vector<QRadioButton*> buttons_;
};

// A line edit that selects its text on a focus move only when its field asks for that.
class FieldLineEdit : public QLineEdit {
 public:
  FieldLineEdit(const Edit& edit, QWidget* parent) : QLineEdit(parent), edit_(edit) {}

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (!edit_.auto_select && hasSelectedText()) deselect();
  }

 private:
  const Edit& edit_;
};

// What the line of an edit field and of a combo box share: the user's typing and selection go
// to the model, the model's length limit, text and selection to the line.
class TextFieldPeer : public ControlPeer {
 protected:
  TextFieldPeer(QtBackend& backend, TextField& field) : ControlPeer(backend, field), field_(field) {}

  // The model always knows the selection the user made, so only the program's own choice differs;
  // read_selection takes the line's selection into the model.
  void WatchLine(QLineEdit* line, QWidget* context, const std::function<void()>& read_selection) {
    // The edit is reported before the caret's move, so the caret is read first.
    QObject::connect(line, &QLineEdit::textEdited, context, [this, read_selection](const QString& text) {
      read_selection();
      Act([this, text] { field_.Type(FromQString(text)); });
    });
    QObject::connect(line, &QLineEdit::selectionChanged, context, read_selection);
    QObject::connect(line, &QLineEdit::cursorPositionChanged, context, read_selection);
  }

  void ApplyField(QLineEdit& line, const std::function<void(const QString&)>& set_text) {
    // Setting the length, even to the same value, sets the text again and drops the selection.
    const int max_length = field_.max_length > 0 ? field_.max_length : 32767;
    if (line.maxLength() != max_length) line.setMaxLength(max_length);
    QString text = ToQString(field_.text);
    if (line.text() != text) set_text(text);
    ApplySelection(line, field_.text, field_.sel_start, field_.sel_length);
  }

  TextField& field_;
};

class EditPeer : public TextFieldPeer {
 public:
  EditPeer(QtBackend& backend, Edit& edit, QWidget* parent) : TextFieldPeer(backend, edit) {
    auto* w = new FieldLineEdit(edit, parent);
    WatchLine(w, w, [this, w] { ReadSelection(*w, field_.sel_start, field_.sel_length); });
    Attach(w);
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QLineEdit*>(widget_.data());
    ApplyField(*w, [w](const QString& text) { w->setText(text); });
  }
};

// An edit field with a drop-down list.
class ComboBoxPeer : public TextFieldPeer {
 public:
  ComboBoxPeer(QtBackend& backend, ComboBox& box, QWidget* parent) : TextFieldPeer(backend, box), box_(box) {
    auto* w = new QComboBox(parent);
    w->setEditable(true);
    w->setInsertPolicy(QComboBox::NoInsert);
    // Qt also picks an entry when the focus leaves a field whose text matches one; matching
    // without regard to case would put the entry's spelling over what was typed.
    if (QCompleter* completer = w->completer()) completer->setCaseSensitivity(Qt::CaseSensitive);
    // A pick leaves the focus where it went: it may come as the focus leaves for another field.
    QObject::connect(w, &QComboBox::activated, w, [this, w](int index) {
      QString text = w->itemText(index);
      Act([this, text] { box_.Pick(FromQString(text)); });
    });
    QLineEdit* line = w->lineEdit();
    WatchLine(line, w, [this, line] {
      if (!applying_) ReadSelection(*line, box_.sel_start, box_.sel_length);
    });
    Attach(w);
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QComboBox*>(widget_.data());
    if (shown_items_ != box_.items.get()) {
      shown_items_ = box_.items;
      w->clear();
      w->addItems(ToQStringList(shown_items_));
    }
    ApplyField(*w->lineEdit(), [w](const QString& text) { w->setEditText(text); });
  }

 private:
  ComboBox& box_;
  std::vector<std::string> shown_items_;
};

class ListBoxPeer : public ControlPeer {
 public:
  ListBoxPeer(QtBackend& backend, ListBox& list, QWidget* parent) : ControlPeer(backend, list), list_(list) {
    auto* w = new QListWidget(parent);
    QObject::connect(w, &QListWidget::currentRowChanged, w, [this](int row) {
      if (row >= 0) Act([this, row] { list_.Choose(row); });
    });
    Attach(w);
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QListWidget*>(widget_.data());
    if (shown_items_ != list_.items.get()) {
      const std::vector<std::string>& items = list_.items;
      if (items.size() == shown_items_.size()) {
        // Edited in place, so a click being handled keeps its item.
        for (std::size_t i = 0; i < items.size(); ++i)
          if (items[i] != shown_items_[i]) w->item(static_cast<int>(i))->setText(ToQString(items[i]));
      } else {
        w->clear();
        w->addItems(ToQStringList(items));
      }
      shown_items_ = items;
    }
    if (w->currentRow() != list_.item_index) w->setCurrentRow(list_.item_index);
  }

 private:
  ListBox& list_;
  std::vector<std::string> shown_items_;
};

// A number field with arrows.
class SpinEditPeer : public ControlPeer {
 public:
  SpinEditPeer(QtBackend& backend, SpinEdit& spin, QWidget* parent) : ControlPeer(backend, spin), spin_(spin) {
    auto* w = new QSpinBox(parent);
    QObject::connect(w, &QSpinBox::valueChanged, w, [this](int v) { Act([this, v] { spin_.Type(v); }); });
    // Text that is no number yet (an emptied field) reaches the model too.
    QObject::connect(w, &QSpinBox::textChanged, w, [this, w] {
      const std::string typed = FromQString(w->cleanText());
      if (typed != spin_.text.get()) Act([this, typed] { spin_.TypeText(typed); });
    });
    Attach(w);
  }

 protected:
  void ApplyState() override {
    auto* w = static_cast<QSpinBox*>(widget_.data());
    if (spin_.min_value == spin_.max_value)
      w->setRange(INT_MIN, INT_MAX);
    else
      w->setRange(spin_.min_value, spin_.max_value);
    if (w->value() != spin_.value) w->setValue(spin_.value);
  }

 private:
  SpinEdit& spin_;
};

// A page of a notebook: a container behind a tab.
class NotebookPagePeer : public ControlPeer {
 public:
  NotebookPagePeer(QtBackend& backend, NotebookPage& page, QWidget* parent)
      : ControlPeer(backend, page), page_(page) {
    auto* w = new HostWidget(parent);
    w->on_resize = [this] { Relayout(); };
    Attach(w);
  }

  // The tab widget places and shows its pages.
  void Update() override {
    if (!widget_) return;
    applying_ = true;
    ApplyTooltip();
    ApplyState();
    applying_ = false;
  }

 protected:
  void ApplyState() override {
    if (!page_.parent()) return;
    auto* notebook = page_.parent()->peer() ? dynamic_cast<ControlPeer*>(page_.parent()->peer()) : nullptr;
    auto* tabs = notebook ? qobject_cast<QTabWidget*>(notebook->widget()) : nullptr;
    if (!tabs) return;
    int index = tabs->indexOf(widget_);
    if (index >= 0) tabs->setTabText(index, ToQString(page_.caption));
  }

 private:
  NotebookPage& page_;
};

// Pages behind tabs.
class NotebookPeer : public ControlPeer {
 public:
  NotebookPeer(QtBackend& backend, TabbedNotebook& notebook, QWidget* parent)
      : ControlPeer(backend, notebook), notebook_(notebook) {
    auto* w = new QTabWidget(parent);
    QObject::connect(w, &QTabWidget::currentChanged, w, [this](int index) {
      if (index < 0) return;
      Act([this, index] {
        notebook_.page_index = index;
        if (notebook_.OnChange) notebook_.OnChange();
      });
    });
    Attach(w);
  }

  void ChildrenChanged() override {
    CreateChildren();
    auto* tabs = static_cast<QTabWidget*>(widget_.data());
    applying_ = true;
    while (tabs->count() > 0) tabs->removeTab(0);
    for (Control* c : notebook_.children()) {
      auto* page = dynamic_cast<NotebookPage*>(c);
      auto* peer = page ? dynamic_cast<ControlPeer*>(page->peer()) : nullptr;
      if (peer && peer->widget()) tabs->addTab(peer->widget(), ToQString(page->caption));
    }
    tabs->setCurrentIndex(notebook_.page_index);
    applying_ = false;
  }

  QRect Relayout() override { return widget_ ? widget_->rect() : QRect(); }

 protected:
  void ApplyState() override {
    auto* tabs = static_cast<QTabWidget*>(widget_.data());
    if (tabs->count() != static_cast<int>(notebook_.children().size())) {
      applying_ = false;
      ChildrenChanged();
      applying_ = true;
    }
    tabs->setCurrentIndex(notebook_.page_index);
  }

 private:
  TabbedNotebook& notebook_;
};

// The edit control: its own view follows the text; the peer places it and opens its pop-up menu.
class MemoPeer : public ControlPeer {
 public:
  MemoPeer(QtBackend& backend, Memo& memo, QWidget* parent) : ControlPeer(backend, memo), memo_(memo) {
    auto* w = new MemoView(memo, parent);
    QObject::connect(w, &MemoView::contextMenuRequested, w, [this](const QPoint& at) {
      if (PopupMenu* menu = memo_.popup_menu) Act([menu, at] { menu->Popup(at.x(), at.y()); });
    });
    Attach(w);
  }

 private:
  Memo& memo_;
};

}  // namespace

ControlPeer* MakeControlPeer(QtBackend& backend, Control& control, QWidget* parent) {
  std::unique_ptr<ControlPeer> peer;
  if (auto* c = dynamic_cast<Memo*>(&control)) peer = std::make_unique<MemoPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<Panel*>(&control)) peer = std::make_unique<PanelPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<SpeedButton*>(&control)) peer = std::make_unique<SpeedButtonPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<Label*>(&control)) peer = std::make_unique<LabelPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<Image*>(&control)) peer = std::make_unique<ImagePeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<Button*>(&control)) peer = std::make_unique<ButtonPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<CheckBox*>(&control)) peer = std::make_unique<CheckBoxPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<GroupBox*>(&control)) peer = std::make_unique<GroupBoxPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<RadioGroup*>(&control)) peer = std::make_unique<RadioGroupPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<Edit*>(&control)) peer = std::make_unique<EditPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<ComboBox*>(&control)) peer = std::make_unique<ComboBoxPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<ListBox*>(&control)) peer = std::make_unique<ListBoxPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<SpinEdit*>(&control)) peer = std::make_unique<SpinEditPeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<NotebookPage*>(&control)) peer = std::make_unique<NotebookPagePeer>(backend, *c, parent);
  else if (auto* c = dynamic_cast<TabbedNotebook*>(&control)) peer = std::make_unique<NotebookPeer>(backend, *c, parent);
  if (!peer) return nullptr;
  ControlPeer* raw = peer.get();
  control.set_peer(std::move(peer));
  return raw;
}

}  // namespace penna::platform::qt
