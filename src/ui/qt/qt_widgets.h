// The Qt widgets behind model forms and panels: containers, bevelled panels, the frame, MDI children, dialogs.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"

class QMdiArea;
class QMimeData;

namespace penna::platform::qt {

// A plain container whose model children are placed again whenever it changes size.
class HostWidget : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> on_resize;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// A panel drawn the classic way: outer bevel, a border of the panel's colour, inner bevel, one line of text.
class PanelWidget : public HostWidget {
 public:
  using HostWidget::HostWidget;
  QString caption;
  TextAlign alignment = TextAlign::Center;
  Bevel bevel_inner = Bevel::None;
  Bevel bevel_outer = Bevel::Raised;
  int border_width = 0;
  QColor text_color;  // invalid: the palette's text colour
  QString reader_name;  // a status panel's name for screen readers: its text is then readable
  // The rectangle inside the bevels and the border, where the text goes.
  QRect TextRect() const;
  // The text's colour as drawn: its own where it stands out from the panel, else the palette's.
  QColor PanelTextColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The multiple-document frame: a main window that hands its close box, geometry and drops to the model.
class FrameWindow : public QMainWindow {
 public:
  FrameWindow();
  QMdiArea* mdi_area = nullptr;
  HostWidget* host = nullptr;
  std::function<void()> on_close;
  std::function<void()> on_geometry;
  std::function<void(const std::vector<std::string>& files)> on_drop;
  // Lays out menu bar and client now, so the MDI area has its real size before Qt gets round to it.
  void SettleLayout();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// The local files a drag carries, in order, each named by the bytes the file system knows it by;
// empty when it carries none.
std::vector<std::string> LocalFiles(const QMimeData* data);

// An MDI child window; its close box asks the model, and Tab stays inside it.
class ChildWindow : public QMdiSubWindow {
 public:
  ChildWindow();
  HostWidget* host = nullptr;
  std::function<void()> on_close;
  std::function<void()> on_geometry;
  // How far a window's contents sit below its top edge: the step by which new and cascaded windows move.
  int CaptionStep() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;
};

// A normal form: a dialog whose close box and Escape key go to the model.
class DialogWindow : public QDialog {
 public:
  explicit DialogWindow(QWidget* parent);
  std::function<void()> on_close;
  std::function<void()> on_escape;
  std::function<void()> on_resize;
  std::function<void()> on_geometry;
  std::function<void()> on_show;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // A dialog placed while hidden gets no move event when it appears; the model learns its place here,
  // and the focus goes where the program put it.
  void showEvent(QShowEvent* event) override;
};

// Hands the keyboard back, when a modal window is over, to the window and widget that had it before.
class FocusKeeper {
 public:
  FocusKeeper();
  ~FocusKeeper();
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

// The folders that may hold the program's installed data (icons, help), most likely first.
QStringList ProgramShareFolders();
// The program's own icon files found in ProgramShareFolders(); null when there are none.
QIcon OwnProgramIcon();
// The program's picture: its own icon files, else the desktop theme's text-editor icon, else DrawnProgramIcon.
QIcon ProgramIcon();
// A page with lines of text, drawn at 16, 32 and 48 pixels, for desktops without an icon theme.
QIcon DrawnProgramIcon();

// The picture of a tool-bar button: the desktop theme's icon, else a stand-in of the style.
QIcon GlyphIcon(const QString& name, const QStyle* style);

}  // namespace penna::platform::qt
