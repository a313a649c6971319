#ifndef ZELVO_PLATFORM_QT_QT_ALERT_PRESENTER_H_
#define ZELVO_PLATFORM_QT_QT_ALERT_PRESENTER_H_

#include "platform/alert.h"

namespace zelvo {

class QtRunLoop;

// Alerts as modal QMessageBoxes over the active window (or the first visible
// top-level window), with the warning or information icon and the buttons left
// to right in the order added, under the application's display name. The first
// button is the default (Return); the alert's cancel button is the escape
// button. An alert without buttons gets one, "OK". Texts are shown as plain
// text, never as markup.
//
// RunModal returns kAlertFirstButtonReturn + the index of the button pressed.
// Dismissed without a button (closed by the window manager), it answers as the
// cancel button when there is one, else as the first button.
//
// While the alert is up the run loop's modal depth is raised, so its timers
// wait (QtRunLoop). Main thread only; the run loop, if given, must outlive this.
class QtAlertPresenter final : public AlertPresenter {
 public:
  explicit QtAlertPresenter(QtRunLoop* run_loop = nullptr) : run_loop_(run_loop) {}
  int RunModal(const Alert& alert) override;

 private:
  QtRunLoop* run_loop_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_ALERT_PRESENTER_H_
