#ifndef ZELVO_TESTS_PLATFORM_RUN_LOOP_CONTRACT_H_
#define ZELVO_TESTS_PLATFORM_RUN_LOOP_CONTRACT_H_

// What every RunLoop + Dispatch pair promises, written once and run against each
// implementation: the manual loop (unit tests) and the Qt loop (offscreen tests).
//
// A harness type H provides:
//   RunLoop& run_loop();  Dispatch& dispatch();
//   void RunFor(double seconds);          // lets that much loop time pass
//   bool RunUntil(std::function<bool()> done, double max_seconds);
//   void RunGlobalWork();                  // lets global-queue work run
//   void EnterModal(); void LeaveModal();  // a modal alert goes up / away
//   static constexpr bool kExactTime;      // timers fire exactly on time
//
// Times are only checked from below (a tick never comes early); deadlines are
// generous and only keep a broken implementation from hanging the test.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dispatch.h"
#include "platform/run_loop.h"

namespace zelvo {
namespace testing_contract {

inline constexpr double kInterval = 0.05;
inline constexpr double kPatience = 10;  // seconds, only against hangs

template <typename H>
class RunLoopContractTest : public ::testing::Test {
 protected:
  H h_;
};

TYPED_TEST_SUITE_P(RunLoopContractTest);

TYPED_TEST_P(RunLoopContractTest, RepeatingTimerTicksOneIntervalApartStartingOneIntervalLater) {
  auto& h = this->h_;
  const double scheduled_at = h.run_loop().Now();
  std::vector<double> ticks;
  auto timer = h.run_loop().ScheduleTimer(kInterval, true,
                                          [&](Timer&) { ticks.push_back(h.run_loop().Now()); });
  ASSERT_TRUE(h.RunUntil([&] { return ticks.size() >= 3; }, kPatience));
  timer->Invalidate();
  // A tolerance below the interval only allows for millisecond rounding. Ticks
  // keep to the schedule from the start: after a late tick (a busy machine) the
  // next may follow sooner than one interval, so only the n-th tick's distance
  // from the start is bounded from below.
  EXPECT_GE(ticks[0] - scheduled_at, kInterval * 0.9);
  EXPECT_GE(ticks[1] - scheduled_at, 2 * kInterval * 0.9);
  EXPECT_GE(ticks[2] - scheduled_at, 3 * kInterval * 0.9);
  if (TypeParam::kExactTime) {
    EXPECT_NEAR(ticks[0] - scheduled_at, kInterval, 1e-9);
    EXPECT_NEAR(ticks[2] - ticks[0], 2 * kInterval, 1e-9);
  }
}

TYPED_TEST_P(RunLoopContractTest, InvalidateStopsTicksForGood) {
  auto& h = this->h_;
  int ticks = 0;
  auto timer = h.run_loop().ScheduleTimer(kInterval, true, [&](Timer&) { ++ticks; });
  ASSERT_TRUE(h.RunUntil([&] { return ticks >= 2; }, kPatience));
  timer->Invalidate();
  EXPECT_FALSE(timer->IsValid());
  const int at_invalidate = ticks;
  h.RunFor(4 * kInterval);
  EXPECT_EQ(ticks, at_invalidate);
  timer->Invalidate();  // a second call does nothing
  EXPECT_FALSE(timer->IsValid());
}

TYPED_TEST_P(RunLoopContractTest, InvalidateFromInsideTheBlockStopsAfterThatTick) {
  auto& h = this->h_;
  int ticks = 0;
  Timer* fired = nullptr;
  auto timer = h.run_loop().ScheduleTimer(kInterval, true, [&](Timer& t) {
    fired = &t;
    if (++ticks == 2) t.Invalidate();
  });
  ASSERT_TRUE(h.RunUntil([&] { return ticks >= 2; }, kPatience));
  h.RunFor(4 * kInterval);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(fired, timer.get());  // the block receives the timer that fired
  EXPECT_FALSE(timer->IsValid());
}

TYPED_TEST_P(RunLoopContractTest, OneShotTimerFiresOnceAndEndsInvalid) {
  auto& h = this->h_;
  int ticks = 0;
  auto timer = h.run_loop().ScheduleTimer(kInterval, false, [&](Timer&) { ++ticks; });
  EXPECT_TRUE(timer->IsValid());
  ASSERT_TRUE(h.RunUntil([&] { return ticks >= 1; }, kPatience));
  h.RunFor(4 * kInterval);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->IsValid());
}

TYPED_TEST_P(RunLoopContractTest, DroppingTheReturnedPointerDoesNotStopTheTimer) {
  auto& h = this->h_;
  int ticks = 0;
  std::weak_ptr<Timer> weak = h.run_loop().ScheduleTimer(kInterval, true, [&](Timer&) { ++ticks; });
  ASSERT_TRUE(h.RunUntil([&] { return ticks >= 2; }, kPatience));
  auto timer = weak.lock();
  ASSERT_NE(timer, nullptr);
  timer->Invalidate();
}

TYPED_TEST_P(RunLoopContractTest, MainQueueRunsLaterInOrderOnTheMainThread) {
  auto& h = this->h_;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 3; ++i) {
    h.dispatch().MainAsync([&, i] {
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
    });
  }
  EXPECT_TRUE(order.empty());  // never inline
  ASSERT_TRUE(h.RunUntil([&] { return order.size() == 3; }, kPatience));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TYPED_TEST_P(RunLoopContractTest, MainAsyncFromAnotherThreadRunsOnTheMainThread) {
  auto& h = this->h_;
  std::atomic<bool> ran{false};
  std::thread::id ran_on;
  std::thread poster([&] {
    h.dispatch().MainAsync([&] {
      ran_on = std::this_thread::get_id();
      ran = true;
    });
  });
  poster.join();
  ASSERT_TRUE(h.RunUntil([&] { return ran.load(); }, kPatience));
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TYPED_TEST_P(RunLoopContractTest, GlobalWorkRunsAndHandsItsResultBackToTheMainQueue) {
  auto& h = this->h_;
  std::atomic<int> result{0};
  bool delivered = false;
  h.dispatch().GlobalAsync(QosClass::kUserInitiated, [&] {
    result = 42;
    h.dispatch().MainAsync([&] { delivered = (result == 42); });
  });
  ASSERT_TRUE(h.RunUntil(
      [&] {
        h.RunGlobalWork();
        return delivered;
      },
      kPatience));
}

TYPED_TEST_P(RunLoopContractTest, QueuedWorkForADestroyedObjectDoesNothing) {
  auto& h = this->h_;
  struct Screen {
    int updates = 0;
  };
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> weak = screen;
  int attempts = 0;
  auto update = [weak, &attempts] {
    ++attempts;
    if (auto alive = weak.lock()) ++alive->updates;
  };
  h.dispatch().MainAsync(update);
  auto timer = h.run_loop().ScheduleTimer(kInterval, false, [update](Timer&) { update(); });
  screen.reset();  // gone before anything ran
  ASSERT_TRUE(h.RunUntil([&] { return attempts == 2; }, kPatience));
  EXPECT_TRUE(weak.expired());  // nothing queued kept it alive
}

TYPED_TEST_P(RunLoopContractTest, TimersWaitWhileModalAndFireOnceAfter) {
  auto& h = this->h_;
  int ticks = 0;
  auto timer = h.run_loop().ScheduleTimer(kInterval, true, [&](Timer&) { ++ticks; });
  h.EnterModal();
  h.RunFor(5 * kInterval);  // several ticks fall due while the alert is up
  EXPECT_EQ(ticks, 0);
  h.LeaveModal();
  ASSERT_TRUE(h.RunUntil([&] { return ticks >= 1; }, kPatience));
  // The missed ticks come as one, not as a burst.
  EXPECT_EQ(ticks, 1);
  timer->Invalidate();
}

REGISTER_TYPED_TEST_SUITE_P(
    RunLoopContractTest, RepeatingTimerTicksOneIntervalApartStartingOneIntervalLater,
    InvalidateStopsTicksForGood, InvalidateFromInsideTheBlockStopsAfterThatTick,
    OneShotTimerFiresOnceAndEndsInvalid, DroppingTheReturnedPointerDoesNotStopTheTimer,
    MainQueueRunsLaterInOrderOnTheMainThread, MainAsyncFromAnotherThreadRunsOnTheMainThread,
    GlobalWorkRunsAndHandsItsResultBackToTheMainQueue, QueuedWorkForADestroyedObjectDoesNothing,
    TimersWaitWhileModalAndFireOnceAfter);

}  // namespace testing_contract
}  // namespace zelvo

#endif  // ZELVO_TESTS_PLATFORM_RUN_LOOP_CONTRACT_H_
