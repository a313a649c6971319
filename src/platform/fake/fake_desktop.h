#ifndef ZELVO_PLATFORM_FAKE_FAKE_DESKTOP_H_
#define ZELVO_PLATFORM_FAKE_FAKE_DESKTOP_H_

#include <string>
#include <utility>

#include "platform/desktop.h"
#include "platform/fake/fake_alert_presenter.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_image_library.h"
#include "platform/fake/fake_terminal.h"
#include "platform/fake/fault_injecting_file_system.h"
#include "platform/fake/manual_clock.h"
#include "platform/fake/manual_run_loop.h"
#include "platform/notification_center.h"

namespace zelvo {

// The desktop of a test: every service a fake that records and that the test
// drives, reached through the accessors with their fake types. The run loop is
// also the dispatch (a manual clock: nothing happens until the test advances
// time). The file system is the real one behind a FaultInjectingFileSystem that
// injects nothing until the test asks it to. Files of a run go to
// temp_directory(), "/tmp" unless the test sets another. Main thread only.
class FakeDesktop final : public Desktop {
 public:
  FakeDesktop() = default;
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

  FakeApplication& application() override { return application_; }
  FakeAlertPresenter& alerts() override { return alerts_; }
  FakeTerminal& terminal() override { return terminal_; }
  ManualRunLoop& run_loop() override { return loop_; }
  ManualRunLoop& dispatch() override { return loop_; }
  NotificationCenter& notifications() override { return notifications_; }
  ManualClock& clock() override { return clock_; }
  FaultInjectingFileSystem& file_system() override { return file_system_; }
  FakeEnvironment& environment() override { return environment_; }
  FakeImageLibrary& images() override { return images_; }
  std::string temp_directory() override { return temp_directory_; }

  void set_temp_directory(std::string path) { temp_directory_ = std::move(path); }

 private:
  ManualRunLoop loop_;
  FakeApplication application_;
  FakeAlertPresenter alerts_;
  FakeTerminal terminal_;
  NotificationCenter notifications_;
  ManualClock clock_;
  FaultInjectingFileSystem file_system_{FileSystem::Default()};
  FakeEnvironment environment_;
  FakeImageLibrary images_;
  std::string temp_directory_ = "/tmp";
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_DESKTOP_H_
