// Painting and event forwarding of the back end's own widgets, and the tool-bar pictures.
#include "ui/qt/qt_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QStyle>
#include <QUrl>
#include <qdrawutil.h>

#include <algorithm>

#include "ui/qt/qt_convert.h"

namespace penna::platform::qt {

void HostWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (on_resize) on_resize();
}

namespace {

void DrawBevel(QPainter& painter, QRect& rect, Bevel bevel, const QPalette& palette) {
  if (bevel == Bevel::None) return;
  // Raised: light top-left, dark bottom-right; lowered the other way round.
  QColor top_left = bevel == Bevel::Raised ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
  QColor bottom_right = bevel == Bevel::Raised ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
  painter.setPen(top_left);
  painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
  painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
  painter.setPen(bottom_right);
  painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
  rect.adjust(1, 1, -1, -1);
}

}  // namespace

QRect PanelWidget::TextRect() const {
  QRect r = rect();
  if (bevel_outer != Bevel::None) r.adjust(1, 1, -1, -1);
  r.adjust(border_width, border_width, -border_width, -border_width);
  if (bevel_inner != Bevel::None) r.adjust(1, 1, -1, -1);
  return r;
}

QColor PanelWidget::PanelTextColor() const {
  const QPalette& pal = palette();
  if (!text_color.isValid()) return pal.color(QPalette::WindowText);
  return ReadableColor(text_color, pal.color(QPalette::Window), pal, QPalette::WindowText);
}

void PanelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect r = rect();
  painter.fillRect(r, palette().color(QPalette::Window));
  DrawBevel(painter, r, bevel_outer, palette());
  r.adjust(border_width, border_width, -border_width, -border_width);
  DrawBevel(painter, r, bevel_inner, palette());
  if (caption.isEmpty()) return;
  int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  switch (alignment) {
    case TextAlign::Left: flags |= Qt::AlignLeft; break;
    case TextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TextAlign::Right: flags |= Qt::AlignRight; break;
  }
  painter.setClipRect(r);
  painter.setPen(PanelTextColor());
  painter.setFont(font());
  painter.drawText(r.adjusted(1, 0, -1, 0), flags, caption);
}

FrameWindow::FrameWindow() {
  host = new HostWidget(this);
  setCentralWidget(host);
  mdi_area = new QMdiArea(host);
}

void FrameWindow::SettleLayout() {
  if (QLayout* l = layout()) l->activate();
}

void FrameWindow::closeEvent(QCloseEvent* event) {
  // The model decides; it ends the program itself when it agrees.
  event->ignore();
  if (on_close) on_close();
}

void FrameWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (on_geometry) on_geometry();
}

void FrameWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (on_geometry) on_geometry();
}

void FrameWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && on_geometry) on_geometry();
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    // The URL's path keeps the name's bytes percent-encoded, also those that are not UTF-8,
    // which the decoded string would have lost.
    if (url.host().isEmpty())
      files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    else
      files.push_back(url.toLocalFile().toUtf8().toStdString());
  }
  return files;
}

void FrameWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void FrameWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void FrameWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> files = LocalFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  if (on_drop) on_drop(files);
}

ChildWindow::ChildWindow() {
  // QMdiArea raises a window it takes in or activates past every other one with a search of its
  // whole list for each, unless the window stays on top. Every edit window does, so among them
  // the order is the usual one, and the area's own search is skipped.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  host = new HostWidget;
  setWidget(host);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The window menu's Close would register its keys with the application for every window, and
  // Qt walks all registered keys each time a window's menu entries change: with thousands of
  // windows that was a large part of the time taken to open them. The entry still shows its key,
  // which the frame's Window menu binds.
  if (QMenu* menu = systemMenu())
    for (QAction* action : menu->actions()) {
      // A choice that would make one window rise above the others for good is not offered.
      if (action->isCheckable()) menu->removeAction(action);
      if (action->shortcuts().isEmpty()) continue;
      action->setText(action->text() + QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText));
      action->setShortcuts({});
    }
}

int ChildWindow::CaptionStep() const {
  if (widget() && isVisible() && !isMinimized() && !isMaximized() && widget()->y() > 0) return widget()->y();
  return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) +
         style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
}

void ChildWindow::closeEvent(QCloseEvent* event) {
  // The model's close query decides; the window goes when the model releases the form.
  event->ignore();
  if (on_close) on_close();
}

void ChildWindow::hideEvent(QHideEvent* event) {
  // Qt takes a hidden window's buttons back from the menu bar and, to restore the frame's caption,
  // looks through every window of the area for a maximised one: Close All with thousands of
  // windows grew with the square of their number. A window that is not maximised has no buttons
  // there, and the frame's caption is the model's own.
  if (isMaximized()) QMdiSubWindow::hideEvent(event);
}

void ChildWindow::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  if (on_geometry) on_geometry();
}

void ChildWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  if (on_geometry) on_geometry();
}

bool ChildWindow::focusNextPrevChild(bool) {
  // Tab belongs to the edit control, not to focus moves.
  return false;
}

DialogWindow::DialogWindow(QWidget* parent) : QDialog(parent) {}

void DialogWindow::reject() {
  if (on_escape) on_escape();
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (on_close) on_close();
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (on_resize) on_resize();
  if (on_geometry) on_geometry();
}

void DialogWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (on_geometry) on_geometry();
}

void DialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (on_geometry) on_geometry();
  if (on_show) on_show();
}

FocusKeeper::FocusKeeper() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

FocusKeeper::~FocusKeeper() {
  // Without a window manager nobody else does it; with one, this agrees with what it does.
  if (!window_ || !window_->isVisible()) return;
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) return;
  if (QApplication::activeWindow() != window_) window_->activateWindow();
  if (focus_ && focus_->window() == window_ && focus_->isVisible() && QApplication::focusWidget() != focus_)
    focus_->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {

// A picture drawn from a few letters, for glyphs that no style has.
QIcon LetterIcon(const QString& letters, bool bold) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPixelSize(letters.size() > 1 ? 11 : 14);
  font.setBold(bold);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, letters);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

constexpr char kProgramIconName[] = "accessories-text-editor";

QIcon DrawnProgramIcon() {
  QIcon icon;
  for (int side : {16, 32, 48}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A sheet with a folded corner, a little narrower than high.
    const int margin = side / 8;
    const QRect sheet(margin + side / 16, margin / 2, side - 2 * margin - side / 8, side - margin);
    const int fold = side / 4;
    const QPoint outline[] = {sheet.topLeft(), QPoint(sheet.right() - fold, sheet.top()),
                              QPoint(sheet.right(), sheet.top() + fold), sheet.bottomRight(), sheet.bottomLeft()};
    painter.setPen(QPen(QColor(64, 64, 64), std::max(1, side / 24)));
    painter.setBrush(Qt::white);
    painter.drawPolygon(outline, 5);
    painter.setBrush(QColor(208, 208, 208));
    const QPoint corner[] = {QPoint(sheet.right() - fold, sheet.top()), QPoint(sheet.right(), sheet.top() + fold),
                             QPoint(sheet.right() - fold, sheet.top() + fold)};
    painter.drawPolygon(corner, 3);
    // Lines of text, the last one short.
    painter.setPen(QPen(QColor(0, 0, 128), std::max(1, side / 16)));
    const int inset = std::max(2, side / 8);
    const int gap = std::max(2, side / 8);
    int line = 0;
    for (int y = sheet.top() + fold + gap / 2; y < sheet.bottom() - inset / 2; y += gap, ++line) {
      const int right = line % 4 == 3 ? sheet.center().x() : sheet.right() - inset;
      painter.drawLine(sheet.left() + inset, y, right, y);
    }
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QStringList ProgramShareFolders() {
  // Installed, the program sits in <prefix>/bin beside <prefix>/share; in the build tree its
  // data is staged in share/ next to it.
  const QString dir = QCoreApplication::applicationDirPath();
  return {QDir::cleanPath(dir + QStringLiteral("/../share")), dir + QStringLiteral("/share")};
}

QIcon OwnProgramIcon() {
  for (const QString& share : ProgramShareFolders()) {
    const QString hicolor = share + QStringLiteral("/icons/hicolor/");
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const QString file = hicolor + QStringLiteral("%1x%1/apps/penna.png").arg(side);
      if (QFileInfo::exists(file)) icon.addFile(file, QSize(side, side));
    }
    if (!icon.isNull()) return icon;
  }
  return {};
}

QIcon ProgramIcon() {
  // One icon for the whole run, so every window shows the same picture.
  // Kept to the end of the process: an icon must not outlive the application object's shutdown in a destructor.
  static const QIcon* icon = [] {
    QIcon own = OwnProgramIcon();
    return new QIcon(own.isNull() ? QIcon::fromTheme(QLatin1String(kProgramIconName), DrawnProgramIcon()) : own);
  }();
  return *icon;
}

QIcon GlyphIcon(const QString& name, const QStyle* style) {
  struct Fallback {
    const char* name;
    QStyle::StandardPixmap pixmap;
  };
  static const Fallback kFallbacks[] = {
      {"application-exit", QStyle::SP_DialogCloseButton},
      {"document-new", QStyle::SP_FileIcon},
      {"document-open", QStyle::SP_DialogOpenButton},
      {"document-save", QStyle::SP_DialogSaveButton},
      {"document-save-all", QStyle::SP_DialogSaveButton},
      {"document-print", QStyle::SP_FileDialogDetailedView},
      {"edit-cut", QStyle::SP_DialogDiscardButton},
      {"edit-copy", QStyle::SP_FileLinkIcon},
      {"edit-paste", QStyle::SP_ArrowDown},
      {"edit-find", QStyle::SP_FileDialogContentsView},
      {"edit-find-replace", QStyle::SP_BrowserReload},
      {"go-next", QStyle::SP_ArrowForward},
      {"format-justify-fill", QStyle::SP_FileDialogListView},
      {"changes-prevent", QStyle::SP_BrowserStop},
      {"emblem-readonly", QStyle::SP_DriveCDIcon},
  };
  if (name == QLatin1String(kProgramIconName)) return ProgramIcon();
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  if (name == QLatin1String("format-text-case")) return LetterIcon(QStringLiteral("Aa"), false);
  if (name == QLatin1String("preferences-desktop-font")) return LetterIcon(QStringLiteral("F"), true);
  for (const Fallback& f : kFallbacks)
    if (name == QLatin1String(f.name)) return style ? style->standardIcon(f.pixmap) : QIcon();
  return {};
}

}  // namespace penna::platform::qt
