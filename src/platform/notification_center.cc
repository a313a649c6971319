#include "platform/notification_center.h"

namespace zelvo {

void NotificationCenter::Deliver(const void* name, const void* payload) {
  // An observer may add observers while it runs; index rather than iterate.
  for (std::size_t i = 0; i < observers_.size(); ++i) {
    if (observers_[i].name == name) {
      const std::function<void(const void*)> observer = observers_[i].observer;
      observer(payload);
    }
  }
}

}  // namespace zelvo
