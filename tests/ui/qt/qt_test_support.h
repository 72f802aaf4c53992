// Shared helpers of the Qt back-end tests: one QApplication for the run, key presses and event pumping.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "ui/application.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_convert.h"

// Qt delivers a key press this way: the override event through the shortcut machinery first.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace penna::testing_qt {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "penna_qt_tests";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = [] {
    auto* made = new QApplication(argc, argv);
#ifdef _WIN32
    // Wine has Windows' core fonts only as their metric twins, as the back end names them.
    for (const platform::qt::FontStandIn& s : platform::qt::kFontStandIns)
      if (!QFontDatabase::hasFamily(QLatin1String(s.name)))
        QFont::insertSubstitution(QLatin1String(s.name), QLatin1String(s.family));
#endif
    return made;
  }();
  return *app;
}

// Presses and releases a key on a widget as the window system would deliver it.
inline void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = {}) {
  static ulong timestamp = 1000;
  ++timestamp;
  if (qt_sendShortcutOverrideEvent(widget, timestamp, key, mods, text, false, 1)) return;
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  press.setTimestamp(timestamp);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  release.setTimestamp(timestamp);
  QApplication::sendEvent(widget, &release);
}

// Runs step on the modal window as soon as it is up (polling, as the window shows inside exec()).
inline void WhenModal(std::function<void(QWidget*)> step) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    step(modal);
  });
  timer->start();
}

// Runs the event loop for a while.
inline void Pump(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                    static_cast<int>(milliseconds - timer.elapsed()));
}

// A fresh Qt back end and application object for each test; deferred deletions run at the end.
class QtFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    backend = std::make_unique<platform::qt::QtBackend>();
    app = std::make_unique<platform::Application>(*backend);
    app->title = "Penna";
  }
  void TearDown() override {
    app.reset();
    backend.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::unique_ptr<platform::qt::QtBackend> backend;
  std::unique_ptr<platform::Application> app;
};

}  // namespace penna::testing_qt
