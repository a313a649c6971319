#ifndef ZELVO_PLATFORM_FAKE_FAKE_TERMINAL_H_
#define ZELVO_PLATFORM_FAKE_FAKE_TERMINAL_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal.h"

namespace zelvo {

// Records the runs it is asked to open and close, and reports for them only
// when a test says so (Report). Opens nothing.
class FakeTerminal final : public Terminal {
 public:
  Status Open(const TerminalRun& run, TerminalListener listener) override {
    opened_.push_back(run);
    if (!open_result.ok()) return open_result;
    listeners_.emplace_back(run.install_id, std::move(listener));
    return Status::Ok();
  }
  void Close(const TerminalRun& run) override {
    closed_.push_back(run);
    if (on_close) on_close(run);
  }

  // Hands `report` to the listener of the latest run with its install ID.
  // Returns false when there is none (or it has no listener).
  bool Report(const TerminalReport& report) {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
      if (it->first == report.install_id && it->second) {
        TerminalListener listener = it->second;  // the listener may open runs
        listener(report);
        return true;
      }
    }
    return false;
  }

  const std::vector<TerminalRun>& runs_opened() const { return opened_; }
  const std::vector<TerminalRun>& runs_closed() const { return closed_; }
  // What Open answers; a failure starts nothing.
  Status open_result;
  std::function<void(const TerminalRun&)> on_close;

 private:
  std::vector<TerminalRun> opened_;
  std::vector<TerminalRun> closed_;
  std::vector<std::pair<std::string, TerminalListener>> listeners_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_TERMINAL_H_
