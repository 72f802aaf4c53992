// What a screen reader sees of an edit view: its text, caret and selection, read on demand.
#pragma once

#include <QAccessibleWidget>

#include "platform/memo.h"

namespace penna::platform::qt {

class MemoView;

// The accessible face of a MemoView. Every answer reads only the part of the text asked for,
// so a gigabyte text costs no more than a small one. Offsets are the text's character positions.
class MemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
 public:
  explicit MemoAccessible(MemoView* view);

  // Made by Qt for every MemoView it is asked about.
  static QAccessibleInterface* Factory(const QString& class_name, QObject* object);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;

  // QAccessibleTextInterface
  void selection(int selection_index, int* start_offset, int* end_offset) const override;
  int selectionCount() const override;
  void addSelection(int start_offset, int end_offset) override;
  void removeSelection(int selection_index) override;
  void setSelection(int selection_index, int start_offset, int end_offset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int start_offset, int end_offset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start_index, int end_index) override;
  QString attributes(int offset, int* start_offset, int* end_offset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int start_offset, int end_offset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int start_offset, int end_offset, const QString& text) override;

 private:
  MemoView* View() const;
  Memo& Text() const;
  // The range [start, end) of the unit of kind type around offset.
  void Unit(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
};

}  // namespace penna::platform::qt
