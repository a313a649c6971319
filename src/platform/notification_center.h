#ifndef ZELVO_PLATFORM_NOTIFICATION_CENTER_H_
#define ZELVO_PLATFORM_NOTIFICATION_CENTER_H_

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelvo {

// The name of an in-process notification whose payload is a `Payload`. Define
// each name once, as an inline constexpr variable: the centre tells names apart
// by the variable, so a payload always reaches observers of its own type.
template <typename Payload>
struct NotificationName {
  const char* name;
};

// Delivers notifications synchronously: Post calls every observer of the name,
// in the order they were added, on the posting thread, before it returns. Main
// thread only. Observers stay registered for the life of the centre. The same
// class serves the application and the tests.
class NotificationCenter {
 public:
  // The payload's type comes from `name` alone.
  template <typename Payload>
  void AddObserver(const NotificationName<Payload>& name,
                   std::type_identity_t<std::function<void(const Payload&)>> observer) {
    observers_.push_back(Entry{&name, [observer = std::move(observer)](const void* payload) {
                                 observer(*static_cast<const Payload*>(payload));
                               }});
  }

  template <typename Payload>
  void Post(const NotificationName<Payload>& name, const std::type_identity_t<Payload>& payload) {
    Deliver(&name, &payload);
  }

 private:
  struct Entry {
    const void* name;
    std::function<void(const void*)> observer;
  };
  void Deliver(const void* name, const void* payload);

  std::vector<Entry> observers_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_NOTIFICATION_CENTER_H_
