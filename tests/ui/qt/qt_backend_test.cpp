// The Qt back end on a small model frame: layout of the tool bar and status bar, minimum size, keys, idle, hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QDropEvent>
#include <QFont>
#include <QFontInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"
#include "ui/qt/qt_widgets.h"
#include "ui/qt/qt_test_support.h"

namespace penna::platform::qt {
namespace {

using testing_qt::PressKey;
using testing_qt::Pump;
using testing_qt::TestApp;

// A frame like the editor's: a tool bar of speed buttons, a status bar of panels, an Edit menu.
struct TestFrame : Form {
  // These pointers let a test reach one control or menu item by name; the constructor fills every
  // one of them before the frame is shown.
  Panel* tool_bar = nullptr;
  std::vector<SpeedButton*> buttons;
  Panel* status = nullptr;
  Panel* pos = nullptr;
  Panel* message = nullptr;
  Panel* wrap = nullptr;
  Panel* count = nullptr;
  Panel* insert = nullptr;
  MenuItem* edit = nullptr;
  MenuItem* disabled_item = nullptr;
  MenuItem* enabled_item = nullptr;
  MenuItem* window = nullptr;
  // Counters raised by the handlers set below. A test compares them before and after an action to
  // see which handler ran and how often.
  int header_runs = 0;
  int enabled_runs = 0;
  int disabled_runs = 0;
  int dbl_clicks = 0;

  TestFrame() : Form("MainWindow", FormStyle::MdiFrame) {
    caption = "Penna";
    min_width = 430;
    min_height = 140;
    SetBounds(20, 20, 640, 400);
    tool_bar = Make<Panel>(this, "PnlToolBar");
    tool_bar->align = Align::Top;
    tool_bar->height = 24;
    // The gaps are uneven on purpose of the check: the first button ends at 2 + 20 = 22 and the
    // next starts at 27, while the second ends at 47, just where the third starts. Even spacing by
    // a layout would therefore show up as a wrong position.
    const int lefts[] = {2, 27, 47};
    const char* glyphs[] = {"application-exit", "document-new", "format-text-case"};
    for (int i = 0; i < 3; ++i) {
      auto* b = Make<SpeedButton>(tool_bar, "Btn" + std::to_string(i));
      b->SetBounds(lefts[i], 2, 20, 20);
      b->glyph = glyphs[i];
      // A hint has two parts split by a bar. For the second button it is "Short1|Long hint 1": the
      // tool tip shows the part before the bar, while the application hint carries the whole text.
      b->hint = "Short" + std::to_string(i) + "|Long hint " + std::to_string(i);
      buttons.push_back(b);
    }
    // A group index together with allow_all_up makes this a toggle that can be up even though it
    // is alone in its group. The toggle test expects a checkable Qt button because of it.
    buttons[2]->group_index = 1;
    buttons[2]->allow_all_up = true;

    status = Make<Panel>(this, "PnlStatusBar");
    status->align = Align::Bottom;
    status->height = 21;
    // Turning hints off here covers the panels inside as well: they keep their hint texts but show
    // no tool tip. Their hints still reach the application when the mouse enters.
    status->show_hint = false;
    // Makes one status panel. No height is set, since docking stretches each panel to the inside
    // of the bar: 21 pixels less one for the bevel at top and bottom gives 19.
    auto panel = [&](const char* name, Align align, int width, const char* hint) {
      auto* p = Make<Panel>(status, name);
      p->align = align;
      p->width = width;
      p->bevel_inner = Bevel::Lowered;
      p->bevel_outer = Bevel::None;
      p->border_width = 2;
      p->hint = hint;
      return p;
    };
    pos = panel("PnlStatusCurPos", Align::Left, 85, "Current row and column");
    pos->OnDblClick = [this] { ++dbl_clicks; };
    // The width of 0 is a placeholder, as a client panel takes what the docked ones leave. In a
    // host 640 wide that is 640 - 2 - 85 - 55 - 30 - 55 = 413 pixels.
    message = panel("PnlStatusMessage", Align::Client, 0, "");
    // Docked from the right edge: the rightmost first.
    insert = panel("PnlStatusInsert", Align::Right, 55, "Insert or Overwrite mode");
    count = panel("PnlChildCount", Align::Right, 30, "Edit window count");
    wrap = panel("PnlStatusWordWrap", Align::Right, 55, "Word wrap status");

    MakeMainMenu("MnuMain");
    edit = menu->Add("MnuEdit", "&Edit");
    // The header's own handler counts how often the menu was refreshed, which the shortcut test
    // uses to see that the refresh comes with a key press too.
    edit->OnClick = [this](MenuItem&) { ++header_runs; };
    // A disabled item whose key is a plain letter: the key must reach the edit field instead.
    disabled_item = edit->Add("MnuDisabled", "Dis&abled", "X", "Disabled item");
    disabled_item->enabled = false;
    disabled_item->OnClick = [this](MenuItem&) { ++disabled_runs; };
    enabled_item = edit->Add("MnuChangeCase", "Change Case", "Ctrl+Shift+6", "Change case");
    enabled_item->OnClick = [this](MenuItem&) { ++enabled_runs; };
    window = menu->Add("MnuWindow", "&Window");
    window->Add("MnuWinCascade", "&Cascade");
    // Naming this as the window menu is what makes the list of open children appear in it, after
    // the items added here.
    window_menu = window;
  }
};

// An edit window with one edit field filling it.
struct TestChild : Form {
  Edit* field = nullptr;
  // Sets no size of its own, so where a test needs known dimensions it uses SizedChild instead.
  explicit TestChild(const std::string& title) : Form("Child", FormStyle::MdiChild) {
    caption = title;
    field = Make<Edit>(this, "TxtField");
    field->align = Align::Client;
  }
};

// Adds a ready frame and a geometry shortcut to the shared fixture, which provides the application
// and the back end that the tests use.
class QtBackendTest : public testing_qt::QtFixture {
 protected:
  // Builds the frame through the application, shows it and activates its window, then pumps events
  // so that layout and activation have had their turn before a test measures anything.
  TestFrame* ShowFrame() {
    auto* frame = app->CreateForm<TestFrame>();
    frame->Show();
    QWidget* window = QtBackend::WidgetOf(*frame);
    window->activateWindow();
    Pump(20);
    return frame;
  }

  // Qt gives a child widget's geometry relative to its parent, so a status panel is measured from
  // the corner of the status bar and not from the frame.
  static QRect Geometry(const Control& c) { return QtBackend::WidgetOf(c)->geometry(); }
};

TEST_F(QtBackendTest, ToolBarButtonsSitAtTheirOwnPlacesAndStatusPanelsFollowTheirAlignment) {
  TestFrame* frame = ShowFrame();
  auto* window = static_cast<FrameWindow*>(QtBackend::WidgetOf(*frame));
  // Expected places are computed from the measured host, not from the 640 by 400 of the frame,
  // because the menu bar's height depends on the style.
  const QSize host = window->host->size();

  EXPECT_EQ(Geometry(*frame->tool_bar), QRect(0, 0, host.width(), 24));
  const int lefts[] = {2, 27, 47};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Geometry(*frame->buttons[i]), QRect(lefts[i], 2, 20, 20)) << i;
  EXPECT_EQ(Geometry(*frame->status), QRect(0, host.height() - 21, host.width(), 21));
  // The child window area gets what the two bars leave: it starts under the 24 pixels of the tool
  // bar and ends above the 21 of the status bar.
  EXPECT_EQ(window->mdi_area->geometry(), QRect(0, 24, host.width(), host.height() - 24 - 21));

  // Inside the status bar's raised bevel: the left group, the right group docked from the right edge, the client.
  const int inner_right = host.width() - 2;  // the last pixel inside the bevel
  EXPECT_EQ(Geometry(*frame->pos), QRect(1, 1, 85, 19));
  // With a host 640 wide, inner_right is 638 and this panel covers pixels 584 to 638. The + 1 is
  // there because inner_right is itself a pixel of the panel.
  EXPECT_EQ(Geometry(*frame->insert), QRect(inner_right - 55 + 1, 1, 55, 19));
  // Each further panel docks against the one before: in the same 640 pixels this one covers 554 to
  // 583, and the word wrap panel 499 to 553.
  EXPECT_EQ(Geometry(*frame->count), QRect(inner_right - 55 - 30 + 1, 1, 30, 19));
  EXPECT_EQ(Geometry(*frame->wrap), QRect(inner_right - 55 - 30 - 55 + 1, 1, 55, 19));
  // The client panel starts right after the left one, at 1 + 85 = 86, and ends one pixel before
  // the word wrap panel.
  EXPECT_EQ(Geometry(*frame->message), QRect(86, 1, Geometry(*frame->wrap).left() - 86, 19));

  // The widgets from left to right name the panels in the order the user sees.
  QWidget* bar = QtBackend::WidgetOf(*frame->status);
  std::vector<QWidget*> panels;
  for (QObject* o : bar->children())
    if (auto* w = qobject_cast<QWidget*>(o)) panels.push_back(w);
  // Sorting by position is needed because the right-hand panels were created from the edge
  // inwards, so the order of creation is not the order on screen.
  std::sort(panels.begin(), panels.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  QStringList names;
  for (QWidget* w : panels) names << w->objectName();
  EXPECT_EQ(names, (QStringList{"PnlStatusCurPos", "PnlStatusMessage", "PnlStatusWordWrap", "PnlChildCount",
                                "PnlStatusInsert"}));

  // The model reads back the width the message panel was given.
  EXPECT_EQ(frame->message->width, Geometry(*frame->message).width());

  // A wider frame gives the extra room to the client panel only.
  const int message_width = Geometry(*frame->message).width();
  // Assigning the model's width must resize the real window. The frame started at 640, so the
  // message panel is expected to gain exactly 100.
  frame->width = 740;
  Pump(20);
  EXPECT_EQ(Geometry(*frame->message).width(), message_width + 100);
  EXPECT_EQ(Geometry(*frame->pos).width(), 85);
  // QRect::right() is the last pixel inside the rectangle. The bevel holds pixel width - 1, so the
  // panel ends at width - 2.
  EXPECT_EQ(Geometry(*frame->insert).right(), window->host->width() - 2);
}

TEST_F(QtBackendTest, FontsTheProgramOrTheSystemNamesAreDrawnInThemselvesOrTheirStandIns) {
  // Where a family is missing, its metric twin, never whatever face comes first (under Wine that
  // was a mathematical serif for every control).
  std::vector<std::pair<QString, QString>> names;
  for (const FontStandIn& s : kFontStandIns) names.push_back({QLatin1String(s.name), QLatin1String(s.family)});
  // This name is added by hand to the pairs from the table and is held to the same rule.
  names.push_back({QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Liberation Sans")});
  for (const auto& [name, twin] : names) {
    // QFont keeps the family that was asked for, while QFontInfo tells which one was matched.
    // Comparing the QFont's own family would pass whatever was drawn.
    const QString drawn = QFontInfo(QFont(name)).family();
    EXPECT_TRUE(drawn == name || drawn == twin) << name.toStdString() << " is drawn in " << drawn.toStdString();
  }
}

TEST_F(QtBackendTest, FrameCannotBeMadeSmallerThanItsMinimumSize) {
  TestFrame* frame = ShowFrame();
  QWidget* window = QtBackend::WidgetOf(*frame);
  // Asks for less than 430 by 140 in both directions, so each limit is tested by one call.
  window->resize(100, 50);
  Pump(20);
  EXPECT_GE(window->width(), 430);
  EXPECT_GE(window->height(), 140);
  // The size the user ends up with is the model's.
  EXPECT_EQ(frame->width, window->width());
  EXPECT_EQ(frame->height, window->height());
  // This size is above the minimum, so the model must take it over exactly; a window stuck at its
  // limits would fail here.
  window->resize(500, 300);
  Pump(20);
  EXPECT_EQ(frame->width, 500);
  EXPECT_EQ(frame->height, 300);
}

TEST_F(QtBackendTest, MenuShortcutRunsAnEnabledItemAndADisabledItemsKeyReachesTheFocusedField) {
  TestFrame* frame = ShowFrame();
  auto* child = frame->AddMdiChild(std::make_unique<TestChild>("a.txt"));
  Pump(20);
  // The cast doubles as a check that the model's edit control is backed by a real QLineEdit; the
  // key presses below are sent to that widget.
  auto* field = qobject_cast<QLineEdit*>(QtBackend::WidgetOf(*child->field));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  Pump(10);

  // The disabled item owns the plain letter X. If the shortcut lookup swallowed the key anyway,
  // the letter could not be typed at all while the item is disabled.
  PressKey(field, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(frame->disabled_runs, 0);
  EXPECT_EQ(field->text(), QStringLiteral("x"));
  // The typed letter must also arrive in the model, not just in the Qt widget.
  EXPECT_EQ(child->field->text.get(), "x");

  // Shift turns 6 into "^" on the keyboard; the shortcut still names the digit.
  const int headers_before = frame->header_runs;
  PressKey(field, Qt::Key_AsciiCircum, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(frame->enabled_runs, 1);
  EXPECT_GT(frame->header_runs, headers_before);  // the menu was refreshed first
  EXPECT_EQ(field->text(), QStringLiteral("x"));

  // The same key while the item is disabled does nothing.
  frame->enabled_item->enabled = false;
  // The count stays at the 1 left by the earlier press, which shows that the enabled state is
  // looked up at the time of the key and not remembered.
  PressKey(field, Qt::Key_AsciiCircum, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(frame->enabled_runs, 1);
}

TEST_F(QtBackendTest, MenusShowCaptionsWithShortcutsAndTheWindowList) {
  TestFrame* frame = ShowFrame();
  auto* window = static_cast<QMainWindow*>(QtBackend::WidgetOf(*frame));
  QList<QAction*> headers = window->menuBar()->actions();
  ASSERT_EQ(headers.size(), 2);
  EXPECT_EQ(headers[0]->text(), QStringLiteral("&Edit"));
  QMenu* edit = headers[0]->menu();
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->actions().size(), 2);
  // Qt menus set the text after a tab in the shortcut column. The key is thus part of the caption
  // here, and the ampersand still marks the mnemonic.
  EXPECT_EQ(edit->actions()[0]->text(), QStringLiteral("Dis&abled\tX"));
  EXPECT_FALSE(edit->actions()[0]->isEnabled());
  EXPECT_EQ(edit->actions()[1]->text(), QStringLiteral("Change Case\tCtrl+Shift+6"));

  // Choosing an item runs it; hovering shows its hint.
  edit->actions()[1]->trigger();
  EXPECT_EQ(frame->enabled_runs, 1);
  edit->actions()[1]->hover();
  EXPECT_EQ(app->hint(), "Change case");

  frame->AddMdiChild(std::make_unique<TestChild>("a.txt"));
  // The ampersand in this name is there to be escaped. In a Qt menu a single one would mark a
  // mnemonic and vanish, so the list must show it doubled, as "b&&c.txt".
  frame->AddMdiChild(std::make_unique<TestChild>("b&c.txt"));
  Pump(20);
  QMenu* win = headers[1]->menu();
  // Sent by hand in place of a user opening the menu, so that the window list is up to date before
  // it is read.
  emit win->aboutToShow();
  QStringList texts;
  for (QAction* a : win->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"&Cascade", "&1 a.txt", "&2 b&&c.txt"}));
  // The active one (the last added) carries the check; choosing the other activates it.
  QList<QAction*> actions = win->actions();
  EXPECT_TRUE(actions.last()->isChecked());
  // The windows stand at the end of the menu in the order they were added, so the last entry is
  // the active "b&c.txt" and the one before it is "a.txt".
  actions[actions.size() - 2]->trigger();
  EXPECT_EQ(frame->ActiveMdiChild()->caption.get(), "a.txt");
}

TEST_F(QtBackendTest, IdleRunsAfterEventsAndNotWhileNothingHappens) {
  TestFrame* frame = ShowFrame();
  int idle_calls = 0;
  int events = 0;
  bool idle_after_last_event = false;
  app->OnIdle = [&] {
    ++idle_calls;
    // Overwritten at each idle call, so in the end it tells whether the latest call came after all
    // three events and not between them.
    idle_after_last_event = events == 3;
    // As the editor does: refresh a panel, which repaints once and then stays put.
    frame->count->caption = std::to_string(events);
  };
  // The timers fire after about 5, 10 and 15 ms, well inside the 100 ms for which the loop runs,
  // and are far enough apart for idle calls to fall between them.
  for (int i = 0; i < 3; ++i) QTimer::singleShot(5 * (i + 1), [&] { ++events; });
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(events, 3);
  EXPECT_TRUE(idle_after_last_event);
  EXPECT_EQ(frame->count->caption.get(), "3");

  // The second part measures a stretch without any events of the test's own. Assigning the same
  // caption must not cause a repaint, or each idle call would produce the event that brings on the
  // next and the count would run away. A few stray calls from the window system are tolerated.
  const int before = idle_calls;
  QEventLoop quiet;
  QTimer::singleShot(300, &quiet, &QEventLoop::quit);
  quiet.exec();
  EXPECT_LE(idle_calls - before, 5) << "the idle hook keeps running with nothing to do";
}

TEST_F(QtBackendTest, SpeedButtonsShowShortHintsWhileHintsAreOnAndStatusPanelsNever) {
  TestFrame* frame = ShowFrame();
  QWidget* button = QtBackend::WidgetOf(*frame->buttons[1]);
  EXPECT_EQ(button->toolTip(), QStringLiteral("Short1"));
  // This panel has a hint, yet no tool tip, because hints are off on the status bar that holds it.
  EXPECT_TRUE(QtBackend::WidgetOf(*frame->pos)->toolTip().isEmpty());
  // Switching hints on the frame must reach buttons that already exist, at once and without
  // pumping events.
  frame->show_hint = false;
  EXPECT_TRUE(button->toolTip().isEmpty());
  frame->show_hint = true;
  EXPECT_EQ(button->toolTip(), QStringLiteral("Short1"));

  // The mouse over a button or a panel puts its hint up; leaving clears it.
  QEvent enter(QEvent::Enter);
  // Sending the event straight to the widget makes the result independent of where the real mouse
  // pointer is, and the handler has finished when the call returns.
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(app->hint(), "Short1|Long hint 1");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(app->hint(), "");
  // The panel gives its hint to the application although its tool tip is off: the two ways of
  // showing a hint are separate.
  QApplication::sendEvent(QtBackend::WidgetOf(*frame->pos), &enter);
  EXPECT_EQ(app->hint(), "Current row and column");
}

TEST_F(QtBackendTest, ToggleButtonFollowsTheModelAndPanelDoubleClickRunsItsHandler) {
  TestFrame* frame = ShowFrame();
  auto* toggle = qobject_cast<QToolButton*>(QtBackend::WidgetOf(*frame->buttons[2]));
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isCheckable());
  int clicks = 0;
  frame->buttons[2]->OnClick = [&] { ++clicks; };
  // A click on the widget has to run the model's handler once and set its down state, so here the
  // change travels from Qt to the model.
  toggle->click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(frame->buttons[2]->down);
  EXPECT_TRUE(toggle->isChecked());
  // Now the change goes the other way, from the model to the widget.
  frame->buttons[2]->down = false;  // as the idle refresh would
  EXPECT_FALSE(toggle->isChecked());

  QWidget* pos = QtBackend::WidgetOf(*frame->pos);
  // The double click is built by hand at a point inside the 85 by 19 panel; the event also needs
  // that point in screen coordinates.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), pos->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pos, &dbl);
  EXPECT_EQ(frame->dbl_clicks, 1);
}

TEST_F(QtBackendTest, MaximisedChildShowsItsCaptionInTheFrameCaption) {
  TestFrame* frame = ShowFrame();
  QWidget* window = QtBackend::WidgetOf(*frame);
  auto* child = frame->AddMdiChild(std::make_unique<TestChild>("a.txt"));
  Pump(20);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Penna"));
  child->window_state = WindowState::Maximized;
  Pump(20);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Penna - [a.txt]"));
  child->caption = "b.txt";
  // Read without pumping first: while the child is maximised, a new caption must show in the
  // frame's title immediately.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Penna - [b.txt]"));
  child->window_state = WindowState::Normal;
  Pump(20);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Penna"));
}

TEST_F(QtBackendTest, TileDownStacksAndTileAcrossSetsSideBySideInWindowOrder) {
  TestFrame* frame = ShowFrame();
  auto* window = static_cast<FrameWindow*>(QtBackend::WidgetOf(*frame));
  for (const char* name : {"a", "b", "c"}) frame->AddMdiChild(std::make_unique<TestChild>(name));
  // One maximised child is part of the set-up because tiling must first bring it back to normal,
  // which the loop below checks for every window.
  frame->MdiChildren(1)->window_state = WindowState::Maximized;
  Pump(20);

  frame->Arrange(MdiArrangement::TileDown);
  Pump(20);
  // The room the tiles must fill, with no window maximised (some styles show a maximised
  // window's buttons in a taller menu bar).
  const QSize client = window->mdi_area->viewport()->size();
  int next_top = 0;
  for (int i = 0; i < 3; ++i) {
    QRect g = QtBackend::WidgetOf(*frame->MdiChildren(i))->geometry();
    EXPECT_EQ(frame->MdiChildren(i)->window_state.get(), WindowState::Normal);
    EXPECT_EQ(g.left(), 0);
    EXPECT_EQ(g.width(), client.width());
    EXPECT_EQ(g.top(), next_top) << i;
    // QRect::bottom() is the last pixel inside, so the next tile has to begin one further down.
    // Any gap or overlap fails at the tile where it occurs.
    next_top = g.bottom() + 1;
  }
  // The tiles must use up the whole height even when it does not divide by three. With 200 pixels,
  // three tiles of 66 would leave 2 uncovered and fail here.
  EXPECT_EQ(next_top, client.height());

  frame->Arrange(MdiArrangement::TileAcross);
  Pump(20);
  int next_left = 0;
  for (int i = 0; i < 3; ++i) {
    QRect g = QtBackend::WidgetOf(*frame->MdiChildren(i))->geometry();
    EXPECT_EQ(g.top(), 0);
    EXPECT_EQ(g.height(), client.height());
    EXPECT_EQ(g.left(), next_left) << i;
    next_left = g.right() + 1;
  }
  EXPECT_EQ(next_left, client.width());

  // Minimised windows become icons in a row along the bottom.
  for (int i = 2; i >= 0; --i) frame->MdiChildren(i)->window_state = WindowState::Minimized;
  Pump(20);
  frame->Arrange(MdiArrangement::ArrangeIcons);
  Pump(20);
  std::vector<QRect> icons;
  for (int i = 0; i < 3; ++i) icons.push_back(QtBackend::WidgetOf(*frame->MdiChildren(i))->geometry());
  for (std::size_t i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(icons[i].bottom() + 1, client.height()) << i;
    // The first icon has no left neighbour, so its own left edge is not checked; the others must
    // touch the one before.
    if (i > 0) {
      EXPECT_EQ(icons[i].left(), icons[i - 1].right() + 1) << i;
    }
  }
}

// An edit window that asks for its laid-out size, as the editor's do.
struct SizedChild : TestChild {
  // The size is set after the base constructor, so the form already has its field when it asks for
  // 500 by 417.
  explicit SizedChild(const std::string& title) : TestChild(title) {
    width = 500;
    height = 417;
  }
};

TEST_F(QtBackendTest, NewChildrenOpenAtTheirSizeEachBelowAndRightOfTheLastInsideTheArea) {
  TestFrame* frame = ShowFrame();
  // The default 640 by 400 could not hold children 417 high. The larger frame leaves room for
  // three of them, each moved a little from the last.
  frame->SetBounds(20, 20, 900, 700);
  Pump(20);
  auto* window = static_cast<FrameWindow*>(QtBackend::WidgetOf(*frame));
  const QRect client = window->mdi_area->viewport()->rect();
  std::vector<QRect> placed;
  for (const char* name : {"a", "b", "c"}) {
    Form* child = frame->AddMdiChild(std::make_unique<SizedChild>(name));
    // Pumping after each child, rather than once at the end, lets each be placed before it is
    // recorded and before the next one opens.
    Pump(10);
    placed.push_back(QtBackend::WidgetOf(*child)->geometry());
    // The model learns where the window system put it.
    EXPECT_EQ(QRect(child->left, child->top, child->width, child->height), placed.back()) << name;
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(client.contains(placed[i])) << i;
    EXPECT_EQ(placed[i].width(), 500) << i;
    // The first child has no predecessor to compare with, and it alone must keep its full height;
    // for the later ones the test asks for the width and for staying inside the area.
    if (i == 0) {
      EXPECT_EQ(placed[i].height(), 417);
    } else {
      EXPECT_GT(placed[i].left(), placed[i - 1].left()) << i;
      EXPECT_GT(placed[i].top(), placed[i - 1].top()) << i;
    }
  }
}

TEST_F(QtBackendTest, ChildrenOpenedWithTheFrameAndCascadedStayLargeEnoughToEdit) {
  // As at start-up with three files: the first maximised alone, then all cascaded, before Qt lays out the frame.
  auto* frame = app->CreateForm<TestFrame>();
  // The handler runs as part of showing the frame, so the children are opened and cascaded before
  // the area for them has its final size.
  frame->OnShow = [frame] {
    for (const char* name : {"a", "b", "c"}) {
      Form* child = frame->AddMdiChild(std::make_unique<SizedChild>(name));
      if (frame->MdiChildCount() == 1) child->window_state = WindowState::Maximized;
    }
    frame->Arrange(MdiArrangement::Cascade);
  };
  frame->Show();
  Pump(30);
  auto* window = static_cast<FrameWindow*>(QtBackend::WidgetOf(*frame));
  const QRect client = window->mdi_area->viewport()->rect();
  // From the back of the window order to the active window in front.
  std::vector<QRect> cascade;
  for (int i = frame->MdiChildCount() - 1; i >= 0; --i) {
    EXPECT_EQ(frame->MdiChildren(i)->window_state.get(), WindowState::Normal) << i;
    cascade.push_back(QtBackend::WidgetOf(*frame->MdiChildren(i))->geometry());
  }
  for (std::size_t i = 0; i < cascade.size(); ++i) {
    // These lower limits catch a cascade computed from the small area that exists before layout,
    // which would leave windows too small to work in.
    EXPECT_GE(cascade[i].width(), 200) << i;
    EXPECT_GE(cascade[i].height(), 150) << i;
    EXPECT_TRUE(client.contains(cascade[i])) << i;
    if (i > 0) {
      EXPECT_GT(cascade[i].left(), cascade[i - 1].left()) << i;
      EXPECT_GT(cascade[i].top(), cascade[i - 1].top()) << i;
    }
  }
  // The active window is the one in front.
  auto* active = static_cast<QMdiSubWindow*>(QtBackend::WidgetOf(*frame->ActiveMdiChild()));
  EXPECT_EQ(window->mdi_area->activeSubWindow(), active);
  // Qt lists the stacking order from bottom to top, so the last entry is the window in front.
  EXPECT_EQ(window->mdi_area->subWindowList(QMdiArea::StackingOrder).last(), active);
}

TEST_F(QtBackendTest, LayoutOfManyWindowsStartsTheCascadeAgainAtTheCornerAndStacksRowsOfIcons) {
  TestFrame* frame = ShowFrame();
  for (int i = 0; i < 9; ++i) frame->AddMdiChild(std::make_unique<TestChild>("w" + std::to_string(i)));
  // MdiLayout is called directly with made-up measures, so the expected numbers do not depend on
  // the style. They show up below as a cascade step of 20 and icons of 100 by 20.
  const MdiMetrics metrics{20, 100, 20};
  const QRect client(0, 0, 400, 300);

  std::vector<MdiPlacement> cascade = MdiLayout(*frame, MdiArrangement::Cascade, 400, 300, metrics);
  ASSERT_EQ(cascade.size(), 9u);
  // From the back of the window order to the front, each one step further, or back at the corner.
  int corners = 0;
  for (std::size_t k = 0; k < cascade.size(); ++k) {
    // The result follows the window order, front window first, so it is read backwards: k = 0
    // takes entry 8, the window at the back.
    const MdiPlacement& p = cascade[cascade.size() - 1 - k];
    EXPECT_EQ(p.window, frame->MdiChildren(static_cast<int>(cascade.size() - 1 - k)));
    // Each window takes three quarters of the area. That leaves 75 pixels of height to move in, so
    // offsets 0, 20, 40 and 60 fit (60 + 225 = 285), while 80 would end at 305, outside the 300.
    EXPECT_EQ(QSize(p.width, p.height), QSize(300, 225));
    EXPECT_TRUE(client.contains(QRect(p.left, p.top, p.width, p.height))) << k;
    EXPECT_EQ(p.left, p.top);
    if (p.left == 0) ++corners;
    if (k > 0 && p.left != 0) {
      // Entry size - k is the window handled in the round before, as this round reads size - 1 -
      // k. A window back at the corner is exempt from the step.
      EXPECT_EQ(p.left, cascade[cascade.size() - k].left + 20) << k;
    }
  }
  // Nine windows cannot fit in one run of at most four offsets, so the corner must be used more
  // than once.
  EXPECT_GT(corners, 1);

  for (int i = 0; i < frame->MdiChildCount(); ++i) frame->MdiChildren(i)->window_state = WindowState::Minimized;
  std::vector<MdiPlacement> icons = MdiLayout(*frame, MdiArrangement::ArrangeIcons, 400, 300, metrics);
  ASSERT_EQ(icons.size(), 9u);
  // Four to a row of the 400 pixels, filled from the bottom left, the next row above.
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const int row = static_cast<int>(i) / 4;
    EXPECT_EQ(icons[i].state, WindowState::Minimized);
    // For example icon 5 is in row 1 and column 1, so it sits at left 100 and top 300 - 2 * 20 =
    // 260; icon 8 starts the third row at left 0 and top 240.
    EXPECT_EQ(QRect(icons[i].left, icons[i].top, icons[i].width, icons[i].height),
              QRect(static_cast<int>(i % 4) * 100, 300 - (row + 1) * 20, 100, 20))
        << i;
  }
  // Tiling leaves icons where they are.
  EXPECT_TRUE(MdiLayout(*frame, MdiArrangement::TileDown, 400, 300, metrics).empty());
}

TEST_F(QtBackendTest, ChildCloseBoxAsksTheModelAndActivationReachesIt) {
  TestFrame* frame = ShowFrame();
  auto* window = static_cast<FrameWindow*>(QtBackend::WidgetOf(*frame));
  auto* a = frame->AddMdiChild(std::make_unique<TestChild>("a"));
  auto* b = frame->AddMdiChild(std::make_unique<TestChild>("b"));
  Pump(20);
  EXPECT_EQ(frame->ActiveMdiChild(), b);
  // The window is activated on the Qt side, as by a mouse click, and the model must name it as
  // active at once.
  window->mdi_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(QtBackend::WidgetOf(*a)));
  EXPECT_EQ(frame->ActiveMdiChild(), a);

  int asked = 0;
  // The model refuses to close. The close box may therefore only ask: the handler runs once, the
  // child stays in the list and its widget stays visible.
  a->OnCloseQuery = [&](bool& can_close) {
    ++asked;
    can_close = false;
  };
  QtBackend::WidgetOf(*a)->close();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(frame->MdiChildCount(), 2);
  EXPECT_TRUE(QtBackend::WidgetOf(*a)->isVisible());
}

TEST_F(QtBackendTest, DroppedLocalFilesReachTheApplicationInDropOrder) {
  TestFrame* frame = ShowFrame();
  // Set on the model after the frame is shown; the widget has to start accepting drops from then
  // on.
  frame->accepts_drops = true;
  std::vector<std::string> dropped;
  // The handler copies the file list out so that it can be compared after the drop event has been
  // handled.
  app->OnMessage = [&](AppMessage& message) {
    if (message.kind == AppMessage::Kind::DropFiles) dropped = message.files;
    return true;
  };
  QWidget* window = QtBackend::WidgetOf(*frame);
  EXPECT_TRUE(window->acceptDrops());
  QMimeData data;
  // Names reach the program as the file system's bytes: UTF-8, or whatever a name that is no UTF-8 holds.
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt")), QUrl(QStringLiteral("https://example.org/x")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                QUrl::fromLocalFile(QString::fromUcs4(U"/tmp/\u0416\u0436 100%.txt")),
                QUrl(QStringLiteral("file:///tmp/caf%E9.txt"))});
  const QPoint at(100, 100);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  // The web address is left out and b.txt stays before a.txt, so nothing is sorted. The Cyrillic
  // letters become their UTF-8 bytes, the plain percent sign survives, and %E9 comes out as the
  // single byte E9 although that is not valid UTF-8.
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/b.txt", "/tmp/a.txt", "/tmp/\xd0\x96\xd0\xb6 100%.txt",
                                               "/tmp/caf\xe9.txt"}));

  // A drag of text alone is not taken.
  QMimeData text;
  text.setText(QStringLiteral("words"));
  QDragEnterEvent text_enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // The event starts out ignored, so if it were accepted afterwards, the window's handling of it
  // must have done that.
  text_enter.ignore();
  QApplication::sendEvent(window, &text_enter);
  EXPECT_FALSE(text_enter.isAccepted());
}

TEST_F(QtBackendTest, AHelpFileThatIsNowhereIsReportedAndOpensNoWindow) {
  QTemporaryDir empty;
  // The program is made to appear in an empty folder, so no help file lies next to it.
  app->exe_name = QDir(empty.path()).filePath(QStringLiteral("penna")).toStdString();
  app->context().help.file = "PENNA.HLP";
  QString said;
  // The timer has to be set before help is asked for, because the message box holds up the call
  // until it is closed. The box's own event loop fires the timer, which notes the text and accepts
  // the box so that the test can go on.
  QTimer::singleShot(50, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      said = box->text();
      box->accept();
    }
  });
  app->context().help.Context(22);
  EXPECT_TRUE(said.contains(QStringLiteral("PENNA.HLP"))) << said.toStdString();
  EXPECT_EQ(backend->help_viewer(), nullptr);
  app->context().help.Quit();  // nothing to close
}

TEST_F(QtBackendTest, TheNormalCursorComesBackWhenTheProgramNextWaitsNotAtEveryBusyPass) {
  ShowFrame();
  // Three busy passes in a row, without an event loop between them, show that switching back to
  // the default cursor is put off each time.
  for (int pass = 0; pass < 3; ++pass) {
    app->SetCursor(Cursor::HourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    app->SetCursor(Cursor::Default);
  }
  // For a while the two sides differ: the model already says default, while Qt still shows the
  // wait cursor.
  EXPECT_EQ(app->cursor(), Cursor::Default);
  EXPECT_NE(QApplication::overrideCursor(), nullptr) << "put back only when the program waits";
  QEventLoop wait;
  QTimer::singleShot(20, &wait, &QEventLoop::quit);
  wait.exec();
  // Qt keeps override cursors on a stack, so a null result also shows that the three passes did
  // not leave several entries behind, of which one restore would remove just the top one.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace penna::platform::qt
