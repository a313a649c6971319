#ifndef ZELVO_PLATFORM_FAKE_FAKE_TERMINAL_H_
#define ZELVO_PLATFORM_FAKE_FAKE_TERMINAL_H_

#include <functional>
#include <vector>

#include "platform/terminal.h"

namespace zelvo {

// Records the runs it was asked to open and to close; Open answers
// `open_result`. `on_close` lets a test look around while a close is asked for.
class FakeTerminal final : public Terminal {
 public:
  bool Open(const TerminalRun& run) override {
    opened_.push_back(run);
    return open_result;
  }
  void Close(const TerminalRun& run) override {
    closed_.push_back(run);
    if (on_close) on_close(run);
  }
  const std::vector<TerminalRun>& runs_opened() const { return opened_; }
  const std::vector<TerminalRun>& runs_closed() const { return closed_; }
  bool open_result = true;
  std::function<void(const TerminalRun&)> on_close;

 private:
  std::vector<TerminalRun> opened_;
  std::vector<TerminalRun> closed_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_TERMINAL_H_
