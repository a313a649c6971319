#ifndef ZELVO_PLATFORM_NOTIFICATION_CENTER_H_
#define ZELVO_PLATFORM_NOTIFICATION_CENTER_H_

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace zelvo {

// An in-process notification: a name and an optional object of any type (empty
// std::any stands for no object).
struct Notification {
  std::string name;
  std::any object;
};

// Delivers notifications synchronously: Post calls every observer of the name,
// in the order they were added, on the posting thread, before it returns. Main
// thread only. Observers stay registered for the life of the centre. The same
// class serves the application and the tests.
class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;

  void AddObserver(const std::string& name, Observer observer);
  void Post(const std::string& name, std::any object = {});

  // The process's centre. Never null.
  static NotificationCenter* Default();

 private:
  struct Entry {
    std::string name;
    Observer observer;
  };
  std::vector<Entry> observers_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_NOTIFICATION_CENTER_H_
