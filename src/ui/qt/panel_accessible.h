// What a screen reader sees of a status panel: a label named after what it shows, its text readable.
#pragma once

#include <QAccessibleWidget>

namespace penna::platform::qt {

class PanelWidget;

// A status panel as a static text: its name says what it shows, its text is the panel's caption.
class PanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit PanelAccessible(PanelWidget* panel);
  // For QAccessible::installFactory: panels that have a reader name.
  static QAccessibleInterface* Factory(const QString& class_name, QObject* object);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;

  // QAccessibleTextInterface: the caption, read only, without a caret or a selection.
  void selection(int selection_index, int* start_offset, int* end_offset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start_offset, int end_offset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start_offset, int* end_offset) const override;

 private:
  QString Caption() const;
};

}  // namespace penna::platform::qt
