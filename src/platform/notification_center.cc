#include "platform/notification_center.h"

#include <utility>

namespace zelvo {

void NotificationCenter::AddObserver(const std::string& name, Observer observer) {
  observers_.push_back(Entry{name, std::move(observer)});
}

void NotificationCenter::Post(const std::string& name, std::any object) {
  const Notification notification{name, std::move(object)};
  // An observer may add observers while it runs; index rather than iterate.
  for (std::size_t i = 0; i < observers_.size(); ++i) {
    if (observers_[i].name == name) {
      Observer observer = observers_[i].observer;
      observer(notification);
    }
  }
}

NotificationCenter* NotificationCenter::Default() {
  static NotificationCenter center;
  return &center;
}

}  // namespace zelvo
