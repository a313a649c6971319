#include "platform/fake/manual_run_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_loop_contract.h"

namespace zelvo {
namespace {

// Drives the manual loop in steps of one millisecond, so RunUntil stops at the
// first instant the condition holds.
struct ManualHarness {
  static constexpr bool kExactTime = true;
  ManualRunLoop loop{100};
  RunLoop& run_loop() { return loop; }
  Dispatch& dispatch() { return loop; }
  void RunFor(double seconds) { loop.Advance(seconds); }
  bool RunUntil(const std::function<bool()>& done, double max_seconds) {
    loop.Advance(0);
    for (double waited = 0; !done(); waited += 0.001) {
      if (waited > max_seconds) return false;
      loop.Advance(0.001);
    }
    return true;
  }
  void RunGlobalWork() { loop.RunGlobalQueues(); }
  void EnterModal() { loop.SetModal(true); }
  void LeaveModal() { loop.SetModal(false); }
};

}  // namespace

namespace testing_contract {
// The macro names the suite unqualified, so it expands in the suite's namespace.
INSTANTIATE_TYPED_TEST_SUITE_P(Manual, RunLoopContractTest, ::testing::Types<ManualHarness>);
}  // namespace testing_contract

namespace {

TEST(ManualRunLoopTest, TimeStandsStillUntilAdvanced) {
  ManualRunLoop loop(5);
  int ticks = 0;
  loop.ScheduleTimer(0.6, true, [&](Timer&) { ++ticks; });
  loop.RunMainQueue();
  loop.RunGlobalQueues();
  EXPECT_EQ(loop.Now(), 5);
  EXPECT_EQ(ticks, 0);
  loop.Advance(0.59);
  EXPECT_EQ(ticks, 0);
  loop.Advance(0.01);
  EXPECT_EQ(ticks, 1);
  EXPECT_DOUBLE_EQ(loop.Now(), 5.6);
}

TEST(ManualRunLoopTest, OneLongAdvanceFiresEveryTickInTimeOrderAtItsOwnTime) {
  ManualRunLoop loop;
  std::vector<std::string> log;
  loop.ScheduleTimer(0.6, true,
                     [&](Timer&) { log.push_back("poll@" + std::to_string(loop.Now())); });
  loop.ScheduleTimer(1.0, false,
                     [&](Timer&) { log.push_back("once@" + std::to_string(loop.Now())); });
  loop.Advance(1.8);
  EXPECT_EQ(log, (std::vector<std::string>{"poll@0.600000", "once@1.000000", "poll@1.200000",
                                           "poll@1.800000"}));
  EXPECT_DOUBLE_EQ(loop.Now(), 1.8);
  EXPECT_EQ(loop.active_timer_count(), 1u);
}

TEST(ManualRunLoopTest, SmallStepsAddUpExactlyToTheInterval) {
  ManualRunLoop loop;
  int ticks = 0;
  loop.ScheduleTimer(0.6, true, [&](Timer&) { ++ticks; });
  for (int i = 0; i < 6; ++i) loop.Advance(0.1);  // 0.1 is not exact in binary
  EXPECT_EQ(ticks, 1);
}

TEST(ManualRunLoopTest, MainWorkQueuedByATimerRunsBeforeTheNextTick) {
  ManualRunLoop loop;
  std::vector<std::string> log;
  loop.ScheduleTimer(1, true, [&](Timer&) {
    log.push_back("tick");
    loop.MainAsync([&] { log.push_back("work"); });
  });
  loop.Advance(2);
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "work", "tick", "work"}));
}

TEST(ManualRunLoopTest, TimerScheduledByATimerFiresWithinTheSameAdvance) {
  ManualRunLoop loop;
  std::vector<double> fired;
  loop.ScheduleTimer(1, false, [&](Timer&) {
    loop.ScheduleTimer(0.5, false, [&](Timer&) { fired.push_back(loop.Now()); });
  });
  loop.Advance(2);
  EXPECT_EQ(fired, (std::vector<double>{1.5}));
}

TEST(ManualRunLoopTest, GlobalWorkWaitsForTheTestAndRecordsItsClass) {
  ManualRunLoop loop;
  std::vector<std::string> log;
  loop.GlobalAsync(QosClass::kUserInitiated, [&] {
    log.push_back("uninstall");
    loop.GlobalAsync(QosClass::kDefault, [&] { log.push_back("nested"); });
  });
  loop.Advance(10);
  loop.RunMainQueue();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(loop.runnable_global_work(), 1u);
  EXPECT_EQ(loop.RunGlobalQueues(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"uninstall", "nested"}));
  EXPECT_EQ(loop.global_submissions(),
            (std::vector<QosClass>{QosClass::kUserInitiated, QosClass::kDefault}));
}

TEST(ManualRunLoopTest, ModalSpanHoldsTicksAndResumesOnTheOriginalSchedule) {
  ManualRunLoop loop;
  std::vector<double> ticks;
  loop.ScheduleTimer(0.6, true, [&](Timer&) { ticks.push_back(loop.Now()); });
  loop.SetModal(true);
  loop.Advance(2.0);  // ticks due at 0.6, 1.2, 1.8 are missed
  EXPECT_TRUE(ticks.empty());
  int main_work = 0;
  loop.MainAsync([&] { ++main_work; });
  loop.Advance(0);
  EXPECT_EQ(main_work, 1);  // the main queue is served during the alert
  loop.SetModal(false);
  loop.Advance(0);
  EXPECT_EQ(ticks, (std::vector<double>{2.0}));
  loop.Advance(0.4);
  EXPECT_EQ(ticks, (std::vector<double>{2.0, 2.4}));
}

TEST(ManualRunLoopTest, WorkStillQueuedWhenTheLoopDiesNeverRuns) {
  auto marker = std::make_shared<int>(0);
  std::weak_ptr<int> weak = marker;
  {
    ManualRunLoop loop;
    loop.MainAsync([marker] { ++*marker; });
    loop.GlobalAsync(QosClass::kDefault, [marker] { ++*marker; });
    loop.ScheduleTimer(1, true, [marker](Timer&) { ++*marker; });
    marker.reset();
  }
  EXPECT_TRUE(weak.expired());  // and the captures were released
}

TEST(ManualRunLoopTest, InvalidatingReleasesWhatTheBlockCaptured) {
  ManualRunLoop loop;
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> weak = captured;
  auto timer = loop.ScheduleTimer(1, true, [captured](Timer&) {});
  captured.reset();
  EXPECT_FALSE(weak.expired());
  timer->Invalidate();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace zelvo
