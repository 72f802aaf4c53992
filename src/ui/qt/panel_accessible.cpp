// A status panel for screen readers: a named label whose text is the panel's caption.
#include "ui/qt/panel_accessible.h"

#include <QFontMetrics>

#include <algorithm>

#include "ui/qt/qt_widgets.h"

namespace penna::platform::qt {

// Presents a panel that has a reader name as read-only static text. The factory builds the object,
// interface_cast hands out its text side, and each query reads the caption from the widget again,
// so no copy here can go stale.
PanelAccessible::PanelAccessible(PanelWidget* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

QAccessibleInterface* PanelAccessible::Factory(const QString&, QObject* object) {
  auto* panel = dynamic_cast<PanelWidget*>(object);
  // Null leaves the object to Qt's other factories, so a panel without a reader name gets no
  // special treatment.
  if (panel && !panel->reader_name.isEmpty()) return new PanelAccessible(panel);
  return nullptr;
}

QString PanelAccessible::Caption() const { return static_cast<PanelWidget*>(widget())->caption; }

void* PanelAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast matters because the result travels as void*: the text base lies at another address
  // than the QAccessibleWidget base.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString PanelAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return static_cast<PanelWidget*>(widget())->reader_name;
  if (t == QAccessible::Value) return Caption();
  return QAccessibleWidget::text(t);
}

void PanelAccessible::selection(int, int* start_offset, int* end_offset) const {
  *start_offset = 0;
  *end_offset = 0;
}

QString PanelAccessible::text(int start_offset, int end_offset) const {
  const QString caption = Caption();
  const int start = std::clamp(start_offset, 0, static_cast<int>(caption.size()));
  // A negative end means the caption's end, and clamping from start keeps the range from
  // reversing: with five characters, (2, -1) gives three and (3, 1) gives none.
  const int end = end_offset < 0 ? static_cast<int>(caption.size()) : std::clamp(end_offset, start, static_cast<int>(caption.size()));
  return caption.mid(start, end - start);
}

int PanelAccessible::characterCount() const { return static_cast<int>(Caption().size()); }

QRect PanelAccessible::characterRect(int offset) const {
  auto* panel = static_cast<PanelWidget*>(widget());
  const QFontMetrics fm(panel->font());
  const QString caption = Caption();
  // The width of the text before offset is the character's left edge.
  const int x = fm.horizontalAdvance(caption.left(std::max(0, offset)));
  const QRect r = panel->TextRect();
  const QRect local(r.left() + x, r.top(), fm.horizontalAdvance(caption.mid(offset, 1)), r.height());
  // Accessibility clients expect screen coordinates; only the corner needs mapping.
  return QRect(panel->mapToGlobal(local.topLeft()), local.size());
}

int PanelAccessible::offsetAtPoint(const QPoint&) const { return -1; }

QString PanelAccessible::attributes(int offset, int* start_offset, int* end_offset) const {
  *start_offset = offset;
  *end_offset = offset;
  return {};
}

}  // namespace penna::platform::qt
