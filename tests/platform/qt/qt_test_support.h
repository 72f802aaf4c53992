// Shared helpers of the Qt back-end tests: one QApplication for the run, key presses and event pumping.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>

// Qt delivers a key press this way: the override event through the shortcut machinery first.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace penna::testing_qt {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "penna_qt_tests";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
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

// Runs the event loop for a while.
inline void Pump(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                    static_cast<int>(milliseconds - timer.elapsed()));
}

}  // namespace penna::testing_qt
