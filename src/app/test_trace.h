#ifndef ZELVO_APP_TEST_TRACE_H_
#define ZELVO_APP_TEST_TRACE_H_

#include <functional>
#include <memory>
#include <string>

#include "install/install_state.h"
#include "platform/alert.h"
#include "platform/desktop.h"
#include "platform/view/hosting_view.h"
#include "platform/window.h"

namespace zelvo {

// A probe for the end-to-end tests, and for nothing else: they drive the real
// program through X11 and must know what it shows without reading pixels.
//
// The application turns it on only when the test-only environment variable
// ZELVO_TEST_TRACE_FILE names a file (kTraceFileVariable); unset, as it always
// is outside the tests, nothing is wrapped and nothing is written. The file is
// opened for appending, created with mode 0600 if missing, never through a
// link. Each event is one line, written with a single write(2):
//
//   state <InstallState>           the view's state changed: "state idle",
//                                  "state installing(/tmp/….status)",
//                                  "state succeeded", "state failed(3)"
//   button <x> <y> <w> <h> <text>  the install button's frame (window points,
//                                  rounded) or its texts, joined by one space,
//                                  changed
//   alert <message text>           an alert is about to come up
//   detail <informative text>      that alert's informative text, next line
//   answer <n>                     the alert was answered with n
//
// Main thread only. Write failures are ignored: the probe never changes what
// the application does.
class TestTrace {
 public:
  static constexpr char kTraceFileVariable[] = "ZELVO_TEST_TRACE_FILE";

  // Null when `path` cannot be opened.
  static std::shared_ptr<TestTrace> Open(const std::string& path);
  ~TestTrace();
  TestTrace(const TestTrace&) = delete;
  TestTrace& operator=(const TestTrace&) = delete;

  void Line(const std::string& line);

  // The window's content: `host`, whose tree tags the install button
  // InstallerView::kTagInstallButton, and `state`, which reads the state of the
  // view it shows. Reports both whenever the host may have changed its look.
  static std::shared_ptr<ContentView> WrapContent(std::shared_ptr<TestTrace> trace,
                                                  std::shared_ptr<view::HostingView> host,
                                                  std::function<InstallState()> state);
  // `desktop`, whose alerts are reported before they come up and their answers
  // after. `desktop` must outlive the wrapper.
  static std::unique_ptr<Desktop> WrapDesktop(std::shared_ptr<TestTrace> trace, Desktop& desktop);

 private:
  explicit TestTrace(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace zelvo

#endif  // ZELVO_APP_TEST_TRACE_H_
