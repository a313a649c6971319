#include "platform/notification_center.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zelvo {
namespace {

// Two names that read alike but carry different payloads.
inline constexpr NotificationName<int> kCount{"changed"};
inline constexpr NotificationName<std::string> kLabel{"changed"};

TEST(NotificationCenterTest, APayloadReachesOnlyObserversOfItsOwnName) {
  NotificationCenter center;
  std::vector<std::string> log;
  center.AddObserver(kCount, [&](const int& n) { log.push_back("count " + std::to_string(n)); });
  center.AddObserver(kLabel, [&](const std::string& s) { log.push_back("label " + s); });
  center.AddObserver(kCount, [&](const int& n) { log.push_back("again " + std::to_string(n)); });
  center.Post(kCount, 3);
  center.Post(kLabel, std::string("zh"));
  EXPECT_EQ(log, (std::vector<std::string>{"count 3", "again 3", "label zh"}));
}

TEST(NotificationCenterTest, AnObserverAddedWhilePostingHearsTheSamePost) {
  NotificationCenter center;
  int heard = 0;
  center.AddObserver(kCount, [&](const int&) {
    if (heard++ == 0) center.AddObserver(kCount, [&](const int&) { heard += 10; });
  });
  center.Post(kCount, 1);
  EXPECT_EQ(heard, 11);
}

}  // namespace
}  // namespace zelvo
