#ifndef ZELVO_TESTS_PLATFORM_QT_QT_TEST_UTIL_H_
#define ZELVO_TESTS_PLATFORM_QT_QT_TEST_UTIL_H_

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zelvo::testing_qt {

// The message box that is up, or null.
inline QMessageBox* VisibleMessageBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// Calls `act` with the next message box once it is up (from the event loop, so
// a blocking RunModal can be answered). Gives up after about ten seconds so
// that a broken alert cannot hang the run; `act` then gets null.
inline void WhenMessageBoxShows(std::function<void(QMessageBox*)> act, int attempts = 1000) {
  QTimer::singleShot(10, qApp, [act = std::move(act), attempts]() mutable {
    if (QMessageBox* box = VisibleMessageBox()) return act(box);
    if (attempts <= 0) return act(nullptr);
    WhenMessageBoxShows(std::move(act), attempts - 1);
  });
}

}  // namespace zelvo::testing_qt

#endif  // ZELVO_TESTS_PLATFORM_QT_QT_TEST_UTIL_H_
