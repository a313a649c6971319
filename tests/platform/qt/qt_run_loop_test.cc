#include "platform/qt/qt_run_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/qt/qt_dispatch.h"
#include "platform/run_loop_contract.h"

namespace zelvo {
namespace {

// Runs Qt's event loop in short slices and checks between them.
struct QtHarness {
  static constexpr bool kExactTime = false;
  QtRunLoop loop;
  QtDispatch queues;
  RunLoop& run_loop() { return loop; }
  Dispatch& dispatch() { return queues; }
  void Spin() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(500);
  }
  void RunFor(double seconds) {
    const double end = loop.Now() + seconds;
    while (loop.Now() < end) Spin();
  }
  bool RunUntil(const std::function<bool()>& done, double max_seconds) {
    const double end = loop.Now() + max_seconds;
    while (!done()) {
      if (loop.Now() > end) return false;
      Spin();
    }
    return true;
  }
  void RunGlobalWork() {}  // the workers run by themselves
  void EnterModal() { loop.EnterModal(); }
  void LeaveModal() { loop.LeaveModal(); }
};

}  // namespace

namespace testing_contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, RunLoopContractTest, ::testing::Types<QtHarness>);
}  // namespace testing_contract

namespace {

TEST(QtDispatchTest, GlobalWorkRunsOnAWorkerThread) {
  QtHarness h;
  std::atomic<bool> done{false};
  std::thread::id worker;
  h.queues.GlobalAsync(QosClass::kDefault, [&] {
    worker = std::this_thread::get_id();
    done = true;
  });
  ASSERT_TRUE(h.RunUntil([&] { return done.load(); }, 10));
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(QtDispatchTest, BlockedWorkDoesNotHoldBackOtherWork) {
  // The uninstall job may wait on a command for long; other work must still
  // get a thread of its own.
  QtHarness h;
  std::atomic<bool> release{false};
  std::atomic<bool> watchdog{false};
  h.queues.GlobalAsync(QosClass::kUserInitiated, [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  h.queues.GlobalAsync(QosClass::kUserInitiated, [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  h.queues.GlobalAsync(QosClass::kDefault, [&] { watchdog = true; });
  const bool fired = h.RunUntil([&] { return watchdog.load(); }, 10);
  release = true;
  EXPECT_TRUE(fired);
}

TEST(QtDispatchTest, MainWorkOfADestroyedDispatcherNeverRuns) {
  bool ran = false;
  {
    QtDispatch queues;
    queues.MainAsync([&] { ran = true; });
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST(QtRunLoopTest, DestroyingTheLoopStopsItsTimers) {
  int ticks = 0;
  std::shared_ptr<Timer> timer;
  {
    QtRunLoop loop;
    timer = loop.ScheduleTimer(0.001, true, [&](Timer&) { ++ticks; });
  }
  EXPECT_FALSE(timer->IsValid());
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
  while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 0);
}

TEST(QtRunLoopTest, InvalidatedTimersLeaveTheLoop) {
  QtRunLoop loop;
  auto timer = loop.ScheduleTimer(10, true, [](Timer&) {});
  EXPECT_EQ(loop.active_timer_count(), 1u);
  timer->Invalidate();
  EXPECT_EQ(loop.active_timer_count(), 0u);
}

}  // namespace
}  // namespace zelvo
