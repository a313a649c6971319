#ifndef ZELVO_PLATFORM_FAKE_MANUAL_RUN_LOOP_H_
#define ZELVO_PLATFORM_FAKE_MANUAL_RUN_LOOP_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dispatch.h"
#include "platform/run_loop.h"

namespace zelvo {

// The run loop and the queues of a deterministic test: nothing happens unless
// the test says so, and everything runs on the test's own thread.
//
// - Time stands still until Advance(seconds), which fires every timer that falls
//   due in the span, in time order (ties in scheduling order), setting Now() to
//   each firing's time. Repeating timers are re-armed one interval later.
// - Main-queue work runs, in the order queued, in RunMainQueue() and whenever
//   Advance runs (before, between and after timer firings).
// - Global-queue work is held until RunGlobalQueues(). The class of every
//   submission is recorded.
// - SetModal(true) stands for a modal alert being up: timers do not fire, as
//   default-mode timers do not. Time still passes. After SetModal(false), each
//   timer that fell due meanwhile fires once at the next Advance (Advance(0) is
//   enough) and is re-armed to its next time after Now(), skipping missed ticks.
//   Main-queue work runs during a modal alert, as it does for real.
//
// MainAsync and GlobalAsync may be called from any thread;
// everything else is for the test's thread. Work still queued when the loop is
// destroyed never runs.
class ManualRunLoop final : public RunLoop, public Dispatch {
 public:
  explicit ManualRunLoop(double start_seconds = 0);
  ~ManualRunLoop() override;
  ManualRunLoop(const ManualRunLoop&) = delete;
  ManualRunLoop& operator=(const ManualRunLoop&) = delete;

  // RunLoop. An interval below 0.1 ms is taken as 0.1 ms.
  std::shared_ptr<Timer> ScheduleTimer(double interval_seconds, bool repeats,
                                       std::function<void(Timer&)> block) override;
  double Now() const override;

  // Dispatch.
  void MainAsync(std::function<void()> work) override;
  void GlobalAsync(QosClass qos, std::function<void()> work) override;

  // Lets `seconds` pass (negative counts as 0), firing what falls due.
  void Advance(double seconds);
  // Runs main-queue work until the queue is empty, including work queued by the
  // work itself. Returns how many items ran.
  int RunMainQueue();
  // Runs runnable global-queue work, in submission order, until none is left,
  // including work queued by the work itself. Returns how many items ran.
  int RunGlobalQueues();
  void SetModal(bool modal);
  bool modal() const { return modal_; }

  // Timers scheduled and neither invalidated nor (one-shot) fired.
  std::size_t active_timer_count() const;
  std::size_t pending_main_work() const;
  // Global work that RunGlobalQueues would run now.
  std::size_t runnable_global_work() const;
  // The class of every global submission, in the order made.
  std::vector<QosClass> global_submissions() const;

 private:
  class ManualTimer;
  ManualTimer* NextDueTimer(std::int64_t limit_ns) const;
  void PruneTimers();

  std::int64_t now_ns_;
  bool modal_ = false;
  std::uint64_t next_sequence_ = 0;
  std::vector<std::shared_ptr<ManualTimer>> timers_;

  mutable std::mutex mutex_;  // guards the queues below
  std::deque<std::function<void()>> main_queue_;
  std::deque<std::function<void()>> global_runnable_;
  std::vector<QosClass> submissions_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_MANUAL_RUN_LOOP_H_
