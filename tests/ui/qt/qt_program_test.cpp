// The editor's own frame and edit windows on the Qt back end: bar sizes and where the keyboard focus goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChildEvent>
#include <QAbstractScrollArea>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/recovery.h"
#include "app/preferences_dialog.h"
#include "editor/file_window.h"
#include "ui/application.h"
#include "platform/os/ini_file.h"
#include "ui/qt/memo_view.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_test_support.h"
#include "ui/qt/qt_widgets.h"

namespace penna::platform::qt {
namespace {

using testing_qt::PressKey;
using testing_qt::Pump;

class QtProgramTest : public testing_qt::QtFixture {
 protected:
  void SetUp() override {
    QtFixture::SetUp();
    ASSERT_TRUE(files.isValid() && settings.isValid());
    SetSettingsFolder(settings.path().toStdString());
    SetRecoveryFolder(settings.filePath(QStringLiteral("recovery")).toStdString());
  }
  void TearDown() override {
    QtFixture::TearDown();
    SetSettingsFolder("");
    SetRecoveryFolder("");
  }

  // Starts the editor with these files (made first), as the program entry does, and shows the frame.
  TMainWindow& Launch(const std::vector<std::string>& names) {
    app->exe_name = QDir(settings.path()).filePath(QStringLiteral("penna")).toStdString();
    for (const std::string& name : names) {
      const QString path = files.filePath(QString::fromStdString(name));
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("Text of " + QByteArray::fromStdString(name) + "\r\n");
      app->arguments.push_back(path.toStdString());
    }
    TMainWindow& frame = *CreateProgramForms(*app).MainWindow;
    app->main_form()->Show();
    QWidget* window = QtBackend::WidgetOf(*app->main_form());
    window->activateWindow();
    Pump(30);
    return frame;
  }

  static QWidget* ViewOf(TFileWindow* window) { return window ? QtBackend::WidgetOf(*window->Memo) : nullptr; }
  static QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(' ') + focus->objectName()
                 : QStringLiteral("nothing");
  }

  QTemporaryDir files;
  QTemporaryDir settings;
};

// A desktop palette of light text on dark ground, as dark themes give.
QPalette DarkPalette() {
  QPalette pal;
  pal.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  pal.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  pal.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
  pal.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
  pal.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  pal.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  pal.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
  pal.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
  pal.setColor(QPalette::HighlightedText, Qt::white);
  return pal;
}

// The ground of a view as drawn (its most frequent pixel) and the colour standing out most from it.
std::pair<QColor, QColor> DrawnColours(QWidget* view) {
  QWidget* port = static_cast<QAbstractScrollArea*>(view)->viewport();
  QImage image(port->size(), QImage::Format_RGB32);
  port->render(&image);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  const QColor back(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
  QColor fore = back;
  for (const auto& [rgb, n] : counts)
    if (ContrastRatio(QColor(rgb), back) > ContrastRatio(fore, back)) fore = QColor(rgb);
  return {back, fore};
}

TEST_F(QtProgramTest, TextStaysReadableOnADarkDesktopAndAChosenColourIsKept) {
  const QPalette before = QApplication::palette();
  QApplication::setPalette(DarkPalette());
  struct Restore {
    QPalette pal;
    ~Restore() { QApplication::setPalette(pal); }
  } restore{before};
  const QPalette pal = QApplication::palette();
  ASSERT_GT(ContrastRatio(pal.color(QPalette::Base), Qt::white), 7.0) << "the palette is not dark";
  ASSERT_GT(ContrastRatio(pal.color(QPalette::Window), Qt::white), 7.0) << "the palette is not dark";

  TMainWindow& frame = Launch({"a.txt", "b.txt"});
  ASSERT_EQ(frame.DefaultFont().color, kBlack);
  ASSERT_EQ(frame.MdiChildCount(), 2);
  TFileWindow* writable = frame.ActiveFileWindow();
  frame.WinNextClick();
  Pump(10);
  TFileWindow* read_only = frame.ActiveFileWindow();
  ASSERT_NE(writable, read_only);
  read_only->SetReadOnly(true);
  ASSERT_TRUE(read_only->Memo->ReadOnly());
  Pump(10);
  const auto [write_back, write_fore] = DrawnColours(ViewOf(writable));
  const auto [read_back, read_fore] = DrawnColours(ViewOf(read_only));
  EXPECT_GE(ContrastRatio(write_fore, write_back), 4.5) << write_fore.name().toStdString() << " on " << write_back.name().toStdString();
  EXPECT_GE(ContrastRatio(read_fore, read_back), 4.5) << read_fore.name().toStdString() << " on " << read_back.name().toStdString();
  EXPECT_NE(write_back.rgb(), read_back.rgb()) << "the read-only window is not told apart";
  EXPECT_GT(ContrastRatio(write_back, Qt::white), 7.0) << "the writable ground does not follow the palette";
  // The settings keep their colour: black stays black in the program's font.
  EXPECT_EQ(frame.DefaultFont().color, kBlack);
  EXPECT_EQ(writable->Memo->Font().color, kBlack);

  // The status bar's text, black in its own font, is drawn readable on the bar.
  auto* panel = static_cast<PanelWidget*>(QtBackend::WidgetOf(*frame.PnlStatusCurPos));
  EXPECT_GE(ContrastRatio(panel->PanelTextColor(), panel->palette().color(QPalette::Window)), 4.5);

  // A colour that stands out is drawn as chosen.
  Font yellow = writable->Memo->Font();
  yellow.color = RgbColor(255, 255, 0);
  writable->Memo->SetFont(yellow);
  Pump(10);
  EXPECT_EQ(DrawnColours(ViewOf(writable)).second.rgb(), QColor(255, 255, 0).rgb());
}

// A saved place that shows on no screen is not taken; the place the frame then gets is what Exit
// writes, not the zeros of a frame that was never placed.
TEST_F(QtProgramTest, ExitWritesThePlaceTheFrameHasWhenTheSavedOneWasRefused) {
  for (const char* position : {"Top=2147483647\nLeft=99999999\nWidth=100000\nHeight=100000",
                               "Top=-2147483648\nLeft=-99999999\nWidth=-5\nHeight=-5"}) {
    SCOPED_TRACE(position);
    QFile ini(settings.filePath(QString::fromLatin1(kSixteenBit ? "penna.INI" : "penna.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QByteArray("[Options]\nSavePosition=1\n[Position]\n") + position + "\n");
    ini.close();
    TMainWindow& frame = Launch({});
    QWidget* window = QtBackend::WidgetOf(frame);
    const QRect placed(window->pos(), window->size());
    ASSERT_GT(placed.width(), 0);
    ASSERT_TRUE(frame.SaveSettings());
    const IniFile written(ini.fileName().toStdString());
    EXPECT_EQ(written.ReadInteger("Position", "Top", -1), placed.y());
    EXPECT_EQ(written.ReadInteger("Position", "Left", -1), placed.x());
    EXPECT_EQ(written.ReadInteger("Position", "Width", -1), placed.width());
    EXPECT_EQ(written.ReadInteger("Position", "Height", -1), placed.height());
    TearDown();
    SetUp();
  }
}

TEST_F(QtProgramTest, ZoomKeysReachTheActiveWindowOnlyAndNeverTheFontsOfTheSettings) {
  TMainWindow& frame = Launch({"a.txt", "b.txt"});
  ASSERT_EQ(frame.MdiChildCount(), 2);
  const Font default_font = frame.DefaultFont();
  TFileWindow* active = frame.ActiveFileWindow();
  const Font window_font = active->Memo->Font();
  PressKey(QApplication::focusWidget(), Qt::Key_Equal, Qt::ControlModifier, "=");
  PressKey(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+");
  Pump(10);
  auto* view = static_cast<MemoView*>(ViewOf(active));
  EXPECT_EQ(view->ZoomSteps(), 2);
  frame.WinNextClick();
  Pump(10);
  EXPECT_EQ(static_cast<MemoView*>(ViewOf(frame.ActiveFileWindow()))->ZoomSteps(), 0);
  EXPECT_EQ(active->Memo->Font(), window_font);
  EXPECT_EQ(frame.DefaultFont(), default_font);
  ASSERT_TRUE(frame.SaveSettings());
  IniFile ini(frame.SettingsFileName());
  EXPECT_EQ(ini.ReadInteger("Font", "Size", -1), default_font.size);
}

TEST_F(QtProgramTest, ToolBarAndStatusBarHaveTheirClassicHeights) {
  TMainWindow& frame = Launch({});
  EXPECT_EQ(QtBackend::WidgetOf(*frame.PnlToolBar)->height(), 24);
  EXPECT_EQ(QtBackend::WidgetOf(*frame.PnlStatusBar)->height(), 21);
  // The status panels fill the bar inside its bevel.
  EXPECT_EQ(QtBackend::WidgetOf(*frame.PnlStatusCurPos)->height(), 19);
}

TEST_F(QtProgramTest, TheActiveEditWindowsViewHasTheKeyboardFocus) {
  TMainWindow& frame = Launch({"a.txt", "b.txt", "c.txt"});
  ASSERT_EQ(frame.MdiChildCount(), 3);
  EXPECT_EQ(QApplication::focusWidget(), ViewOf(frame.ActiveFileWindow())) << FocusName().toStdString();

  // F6 and Shift+F6 walk the windows; the keys reach the frame through the focused view.
  for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                     Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    TFileWindow* before = frame.ActiveFileWindow();
    PressKey(QApplication::focusWidget(), Qt::Key_F6, mods);
    Pump(10);
    EXPECT_NE(frame.ActiveFileWindow(), before);
    EXPECT_EQ(QApplication::focusWidget(), ViewOf(frame.ActiveFileWindow())) << FocusName().toStdString();
  }

  // A new window takes the focus.
  frame.FileNewClick();
  Pump(10);
  ASSERT_EQ(frame.MdiChildCount(), 4);
  EXPECT_EQ(QApplication::focusWidget(), ViewOf(frame.ActiveFileWindow())) << FocusName().toStdString();

  // Closing the active window hands the focus to the one that comes forward; arranging keeps it there.
  frame.WinCloseClick();
  Pump(10);
  ASSERT_EQ(frame.MdiChildCount(), 3);
  EXPECT_EQ(QApplication::focusWidget(), ViewOf(frame.ActiveFileWindow())) << FocusName().toStdString();
  frame.WinTileDownClick();
  Pump(10);
  EXPECT_EQ(QApplication::focusWidget(), ViewOf(frame.ActiveFileWindow())) << FocusName().toStdString();

  // It comes back when a message box or a modal form closes.
  TFileWindow* active = frame.ActiveFileWindow();
  QTimer::singleShot(50, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  app->MessageBox(MessageKind::Information, "Done.", kButtonOk);
  Pump(20);
  EXPECT_EQ(frame.ActiveFileWindow(), active);
  EXPECT_EQ(QApplication::focusWidget(), ViewOf(active)) << FocusName().toStdString();

  QTimer::singleShot(50, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) PressKey(modal, Qt::Key_Escape);
  });
  frame.HelpAboutClick();
  Pump(20);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), ViewOf(active)) << FocusName().toStdString();
}

TEST_F(QtProgramTest, PreferencesStoresWhatWasTypedWhenTheUserClicksAnotherFilter) {
  TMainWindow& frame = Launch({});
  QString focus_at_show, description_after_click, first_item_after_click;
  QTimer::singleShot(50, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modal->activateWindow();
    Pump(20);
    focus_at_show = FocusName();
    modal->findChild<QTabWidget*>()->setCurrentIndex(1);
    auto* description = qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*ProgramOf(*app).PreferencesDialog->TxtDescription));
    auto* list = qobject_cast<QListWidget*>(QtBackend::WidgetOf(*ProgramOf(*app).PreferencesDialog->TxtFilters));
    description->setFocus(Qt::MouseFocusReason);
    description->end(false);
    description->insert(QStringLiteral("!"));
    // A click on the second filter: the list takes the focus on the press, then the row.
    list->setFocus(Qt::MouseFocusReason);
    list->setCurrentRow(1);
    Pump(10);
    description_after_click = description->text();
    first_item_after_click = list->item(0)->text();
    auto* ok = qobject_cast<QPushButton*>(QtBackend::WidgetOf(*ProgramOf(*app).PreferencesDialog->BtnOk));
    ok->setFocus(Qt::MouseFocusReason);
    ok->click();
  });
  frame.MnuOptPreferences->Click();
  EXPECT_EQ(focus_at_show.toStdString(), "QPushButton BtnOk");
  EXPECT_EQ(description_after_click.toStdString(), "Data (*.dat)");
  EXPECT_EQ(first_item_after_click.toStdString(), "Text (*.txt)!|*.txt");
  EXPECT_EQ(frame.DlgFileOpen->filter.substr(0, 33), "Text (*.txt)!|*.txt|Data (*.dat)|");
}

TEST_F(QtProgramTest, PreferencesNewSelectsTheWholeDescriptionSoTypingReplacesIt) {
  TMainWindow& frame = Launch({});
  QString focus_after_new, selected_after_new, typed;
  QTimer::singleShot(50, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modal->activateWindow();
    Pump(20);
    modal->findChild<QTabWidget*>()->setCurrentIndex(1);
    auto* description = qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*ProgramOf(*app).PreferencesDialog->TxtDescription));
    auto* add = qobject_cast<QPushButton*>(QtBackend::WidgetOf(*ProgramOf(*app).PreferencesDialog->BtnNew));
    add->setFocus(Qt::ShortcutFocusReason);
    add->click();
    Pump(10);
    focus_after_new = FocusName();
    selected_after_new = description->selectedText();
    PressKey(description, Qt::Key_L, Qt::NoModifier, QStringLiteral("L"));
    typed = description->text();
    PressKey(modal, Qt::Key_Escape);
  });
  frame.MnuOptPreferences->Click();
  EXPECT_EQ(focus_after_new.toStdString(), "QLineEdit TxtDescription");
  EXPECT_EQ(selected_after_new.toStdString(), "New filter");
  EXPECT_EQ(typed.toStdString(), "L");
}

// Exit ends the process inside the frame's close, once the settings are written: no return to
// the loop, no exit() and no teardown after the last write.
TEST_F(QtProgramTest, ExitEndsTheProcessRightAfterTheSettingsAreWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "a death test runs the whole test again in a new process on Windows, with settings and files of its own";
#else
  TMainWindow& frame = Launch({"a.txt"});
  const std::string ini = settings.filePath(QString::fromStdString(frame.SettingsFileName())).toStdString();
  const std::string opened = files.filePath(QStringLiteral("a.txt")).toStdString();
  EXPECT_EXIT(
      {
        backend->set_exit_at_once(true);
        // exit() and everything after it (static destructors, Qt's shutdown) would end with 3.
        std::atexit([] { std::_Exit(3); });
        frame.FileExitClick();
        std::_Exit(4);  // Exit came back to its caller
      },
      ::testing::ExitedWithCode(0), "");
  const IniFile written(ini);
  EXPECT_EQ(written.ReadString("FileHistory", "1", ""), opened);
  EXPECT_TRUE(written.ReadBool("Options", "Backup", false));
#endif
}

// What opening a run of files costs Qt: how often a sub-window is shown, how often one is
// activated (each activation passes over every open window) and how often one joins the area
// inside the frame (each such join makes Qt look through every window of the area for a
// maximised one), counted while the files open.
struct OpeningCounts {
  int shows = 0;
  int activations = 0;
  int joins_in_frame = 0;
};

class CountShows : public QObject {
 public:
  explicit CountShows(OpeningCounts& counts) : counts_(counts) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    if (event->type() == QEvent::Show && sub) ++counts_.shows;
    if (event->type() == QEvent::ParentChange && sub && sub->mdiArea() && qobject_cast<QMainWindow*>(sub->window()))
      ++counts_.joins_in_frame;
    return false;
  }

 private:
  OpeningCounts& counts_;
};

class QtOpenManyTest : public QtProgramTest {
 protected:
  // Names of n new files, first to last.
  std::vector<std::string> MakeFiles(int n, const std::string& prefix) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      const QString path = files.filePath(QString::fromStdString(prefix + std::to_string(i) + ".txt"));
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(path.toUtf8());
      names.push_back(path.toStdString());
    }
    return names;
  }
  TMainWindow& Frame() const { return *ProgramOf(*app).MainWindow; }
  QMdiArea* Area() const { return QtBackend::WidgetOf(Frame())->findChild<QMdiArea*>(); }
  // Runs open with the counting on.
  OpeningCounts Count(const std::function<void()>& open) {
    OpeningCounts counts;
    CountShows filter(counts);
    qApp->installEventFilter(&filter);
    auto connection = QObject::connect(Area(), &QMdiArea::subWindowActivated, [&counts] { ++counts.activations; });
    open();
    QObject::disconnect(connection);
    qApp->removeEventFilter(&filter);
    return counts;
  }
  // The model's window order holds the files from the last opened down, Qt's active and stacking
  // orders agree with it.
  void ExpectOrder(const std::vector<std::string>& names_first_to_last) {
    const int n = static_cast<int>(names_first_to_last.size());
    ASSERT_EQ(Frame().MdiChildCount(), n);
    const QList<QMdiSubWindow*> stacked = Area()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacked.size(), n);
    for (int i = 0; i < n; ++i) {
      TFileWindow* w = Frame().FileWindow(i);
      EXPECT_EQ(w->Memo->Text(), names_first_to_last[static_cast<std::size_t>(n - 1 - i)]) << i;
      EXPECT_EQ(stacked[n - 1 - i], QtBackend::WidgetOf(*w)) << i;
      EXPECT_TRUE(QtBackend::WidgetOf(*w)->isVisible()) << i;
    }
    EXPECT_EQ(Area()->activeSubWindow(), QtBackend::WidgetOf(*Frame().ActiveMdiChild()));
  }
  // The order after dropped was dropped on first.txt, maximised: only the newest is maximised.
  void ExpectDroppedOnMaximised(const std::vector<std::string>& dropped) {
    std::vector<std::string> all = {"Text of first.txt\r\n"};
    all.insert(all.end(), dropped.begin(), dropped.end());
    ExpectOrder(all);
    EXPECT_EQ(Frame().ActiveMdiChild()->window_state, WindowState::Maximized);
    EXPECT_TRUE(Area()->activeSubWindow()->isMaximized());
    for (int i = 1; i < Frame().MdiChildCount(); ++i) EXPECT_EQ(Frame().FileWindow(i)->window_state, WindowState::Normal) << i;
  }
};

TEST_F(QtOpenManyTest, CommandLineFilesShowEachWindowOnceAndActivateOnlyTheLast) {
  for (int n : {6, 18}) {
    app->arguments = MakeFiles(n, "c" + std::to_string(n) + "_");
    app->exe_name = QDir(settings.path()).filePath(QStringLiteral("penna")).toStdString();
    CreateProgramForms(*app);
    backend->EnsureFormPeer(*app->main_form());
    const OpeningCounts counts = Count([this] { app->main_form()->Show(); });
    // Linear in the files: one show each (and one for a maximising); activations do not grow with them.
    EXPECT_GE(counts.shows, n) << n;
    EXPECT_LE(counts.shows, n + 2) << n;
    EXPECT_LE(counts.activations, 2) << n;
    EXPECT_EQ(counts.joins_in_frame, 0) << n;
    ExpectOrder(app->arguments);
    // Cascaded, as for any run of files on the command line.
    for (int i = 0; i < n; ++i) EXPECT_EQ(Frame().FileWindow(i)->window_state, WindowState::Normal) << n;
    TearDown();
    SetUp();
  }
}

TEST_F(QtOpenManyTest, FilesDroppedOnAMaximisedWindowLeaveOnlyTheNewestMaximised) {
  TMainWindow& frame = Launch({"first.txt"});
  ASSERT_EQ(frame.ActiveMdiChild()->window_state, WindowState::Maximized);
  const std::vector<std::string> dropped = MakeFiles(12, "d");
  const OpeningCounts counts = Count([this, &dropped] { app->DropFiles(dropped); });
  // One show each, one for the maximising, and one for the window already open, shown again with the area.
  EXPECT_GE(counts.shows, 12);
  EXPECT_LE(counts.shows, 15);
  EXPECT_LE(counts.activations, 2);
  EXPECT_EQ(counts.joins_in_frame, 0);
  ExpectDroppedOnMaximised(dropped);
  EXPECT_EQ(frame.PnlStatusMessage->caption.get(), "");
  EXPECT_EQ(app->cursor(), Cursor::Default);
}


// Qt searches its whole queue of posted events each time it posts a layout request for a widget
// that has other events waiting, and every new window's widgets post several: the queue is
// delivered every few windows while a run of files is made, so it never holds more than a few
// windows' worth. Counted here as the windows made between two deliveries of polish requests.
class CountDeliveries : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    if (event->type() == QEvent::ParentChange && sub && sub->mdiArea()) subs.insert(sub);
    const int made = static_cast<int>(subs.size());
    if (event->type() == QEvent::PolishRequest && made > 0 && made_at_delivery.back() != made) made_at_delivery.push_back(made);
    return false;
  }
  // The most windows made with no delivery in between, up to total.
  int LongestRun(int total) const {
    int longest = 0;
    for (std::size_t i = 1; i < made_at_delivery.size(); ++i)
      longest = std::max(longest, made_at_delivery[i] - made_at_delivery[i - 1]);
    return std::max(longest, total - made_at_delivery.back());
  }
  std::set<QObject*> subs;  // the windows made
  std::vector<int> made_at_delivery{0};
};

TEST_F(QtOpenManyTest, ARunOfFilesHasItsPostedEventsDeliveredEveryFewWindowsInTheWindowOrder) {
  TMainWindow& frame = Launch({"first.txt"});
  ASSERT_EQ(frame.ActiveMdiChild()->window_state, WindowState::Maximized);
  const std::vector<std::string> dropped = MakeFiles(100, "q");
  // A task the program deferred before the drop waits for the loop, after the last window.
  int open_when_deferred_task_ran = -1;
  app->Defer([&] { open_when_deferred_task_ran = Frame().MdiChildCount(); });
  CountDeliveries counter;
  qApp->installEventFilter(&counter);
  app->DropFiles(dropped);
  qApp->removeEventFilter(&counter);
  EXPECT_EQ(counter.subs.size(), 100u);
  EXPECT_LE(counter.LongestRun(100), 40);
  EXPECT_EQ(open_when_deferred_task_ran, -1);
  Pump(30);
  EXPECT_EQ(open_when_deferred_task_ran, 101);
  ExpectDroppedOnMaximised(dropped);
}

// Hiding a window makes Qt take its buttons back from the frame's menu bar and look through every
// window of the area for the caption to restore, which made Close All grow with the square of the
// windows. A window that is not maximised has nothing in the menu bar: Qt's handling is left out
// for it, and kept for the maximised one, whose buttons leave the menu bar with it.
TEST_F(QtOpenManyTest, CloseAllTakesOnlyTheMaximisedWindowsButtonsFromTheMenuBar) {
  TMainWindow& frame = Launch({"first.txt"});
  app->DropFiles(MakeFiles(8, "z"));
  Pump(30);
  ASSERT_EQ(frame.MdiChildCount(), 9);
  ASSERT_TRUE(Area()->activeSubWindow()->isMaximized());
  auto* bar = qobject_cast<QMainWindow*>(QtBackend::WidgetOf(frame))->menuBar();
  QWidget* buttons = bar->cornerWidget(Qt::TopRightCorner);
  ASSERT_NE(buttons, nullptr);
  ASSERT_TRUE(buttons->isVisible());
  const std::string caption = QtBackend::WidgetOf(frame)->windowTitle().toStdString();
  // Qt's handling ends by telling the frame its window holds no unsaved change.
  struct CountMenuBarPasses : QObject {
    int passes = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::ModifiedChange && qobject_cast<QMainWindow*>(watched)) ++passes;
      return false;
    }
  } counter;
  qApp->installEventFilter(&counter);
  // The windows behind the maximised one: its buttons and the frame's caption stay.
  for (int i = frame.MdiChildCount() - 1; i >= 1; --i) frame.MdiChildren(i)->Close();
  Pump(30);
  EXPECT_EQ(counter.passes, 0);
  ASSERT_EQ(frame.MdiChildCount(), 1);
  EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner), buttons);
  EXPECT_TRUE(buttons->isVisible());
  EXPECT_EQ(QtBackend::WidgetOf(frame)->windowTitle().toStdString(), caption);
  // The maximised one takes its buttons with it.
  frame.WinCloseAllClick();
  Pump(30);
  qApp->removeEventFilter(&counter);
  EXPECT_EQ(frame.MdiChildCount(), 0);
  EXPECT_GT(counter.passes, 0);
  QWidget* left = bar->cornerWidget(Qt::TopRightCorner);
  EXPECT_TRUE(!left || !left->isVisible());
}

}  // namespace
}  // namespace penna::platform::qt
