#ifndef ZELVO_PLATFORM_QT_QT_DESKTOP_H_
#define ZELVO_PLATFORM_QT_QT_DESKTOP_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop.h"
#include "platform/notification_center.h"
#include "platform/qt/qt_alert_presenter.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dispatch.h"
#include "platform/qt/qt_environment.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_run_loop.h"
#include "platform/terminal.h"

namespace zelvo {

// The real desktop: every service on Qt 6 and POSIX, owned here. The clock and
// the file system are the process's (Clock::Default, FileSystem::Default);
// the temporary directory is "/tmp".
//
// Made once, by Create, on the main thread after the QApplication, which must
// outlive it. Destroying it drops main-queue work not yet run and waits for
// global work already running (QtDispatch).
class QtDesktop final : public Desktop {
 public:
  struct Options {
    // How the application names and shows itself.
    ApplicationIdentity identity;
    // Where the named images come from.
    QtImageLibrary::Options images;
    // The AppleScript that closes a run's terminal window (macOS only; on Linux
    // the run's terminal is LinuxTerminal, set up from the environment).
    std::function<std::string(const std::string& install_id)> window_closing_script;
  };

  static std::unique_ptr<QtDesktop> Create(Options options);
  ~QtDesktop() override;
  QtDesktop(const QtDesktop&) = delete;
  QtDesktop& operator=(const QtDesktop&) = delete;

  QtApplication& application() override { return application_; }
  AlertPresenter& alerts() override { return alerts_; }
  Terminal& terminal() override { return *terminal_; }
  QtRunLoop& run_loop() override { return run_loop_; }
  QtDispatch& dispatch() override { return dispatch_; }
  NotificationCenter& notifications() override { return notifications_; }
  Clock& clock() override;
  FileSystem& file_system() override;
  Environment& environment() override { return environment_; }
  QtImageLibrary& images() override { return images_; }
  std::string temp_directory() override { return "/tmp"; }

 private:
  explicit QtDesktop(Options options);

  // In the order they depend on each other: the application draws images, the
  // alerts hold the run loop.
  QtImageLibrary images_;
  QtRunLoop run_loop_;
  QtDispatch dispatch_;
  QtAlertPresenter alerts_;
  QtApplication application_;
  std::unique_ptr<Terminal> terminal_;  // reports through the run loop and queues above
  QtEnvironment environment_;
  NotificationCenter notifications_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_DESKTOP_H_
