#include "platform/fake/fake_alert_presenter.h"

namespace zelvo {

int FakeAlertPresenter::RunModal(const Alert& alert) {
  shown_.push_back(alert);
  if (on_shown) on_shown(alert);
  if (answers_.empty()) return kAlertFirstButtonReturn;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace zelvo
