#ifndef ZELVO_PLATFORM_FAKE_FAKE_ALERT_PRESENTER_H_
#define ZELVO_PLATFORM_FAKE_FAKE_ALERT_PRESENTER_H_

#include <deque>
#include <functional>
#include <vector>

#include "platform/alert.h"

namespace zelvo {

// Records every alert and answers from a script of answers; with the script
// empty it answers the first button. `on_shown` lets a test act while the alert
// is "up" (for example post a notification).
class FakeAlertPresenter final : public AlertPresenter {
 public:
  int RunModal(const Alert& alert) override;

  void QueueAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<Alert>& alerts_shown() const { return shown_; }
  std::function<void(const Alert&)> on_shown;

 private:
  std::deque<int> answers_;
  std::vector<Alert> shown_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_ALERT_PRESENTER_H_
