// What a screen reader sees of an edit view: its text, caret and selection, read on demand.
#pragma once

#include <QAccessibleWidget>

#include <cstdint>
#include <vector>

#include "memo/memo.h"

namespace penna::platform::qt {

class MemoView;

// The UTF-16 offsets a screen reader counts in, for the byte positions of a text. In a
// Windows-1252 text every byte is one; in a UTF-8 text a sequence is one, or two past U+FFFF.
// Marks about every 64 KiB are counted when first needed and moved along by changes, so an
// answer reads at most one stretch between marks once the marks before it are known.
class Utf16Offsets {
 public:
  explicit Utf16Offsets(const Memo& memo) : memo_(memo) {}
  int OffsetOf(Memo::Pos p);
  // The start of the character at offset (the one a surrogate half belongs to).
  Memo::Pos PosOf(int offset);
  // Around a change of [pos, pos + removed) to `inserted` bytes; Changing while it can be read.
  void Changing(Memo::Pos pos, Memo::Pos removed);
  void Changed(Memo::Pos pos, Memo::Pos removed, Memo::Pos inserted);
  void Reset() { marks_.clear(); }

 private:
  struct Mark {
    Memo::Pos pos;
    std::int64_t units;  // UTF-16 units of the bytes before pos
  };
  std::int64_t Units(Memo::Pos p, Memo::Pos n) const;
  void ExtendTo(Memo::Pos p);
  const Memo& memo_;
  std::vector<Mark> marks_;
  std::int64_t removed_units_ = -1;  // of the change under way; -1 when too large to count
};

// The accessible face of a MemoView. Every answer reads only the part of the text asked for,
// so a gigabyte text costs no more than a small one. Offsets are UTF-16 units of the text as shown.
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
  Utf16Offsets& Offsets() const;
  int ToOffset(Memo::Pos p) const;
  Memo::Pos ToPos(int offset) const;
  // The byte range [start, end) of the unit of kind type around byte position p.
  void Unit(Memo::Pos p, QAccessible::TextBoundaryType type, Memo::Pos* start, Memo::Pos* end) const;
  QString Range(Memo::Pos start, Memo::Pos end, int* start_offset, int* end_offset) const;
};

}  // namespace penna::platform::qt
