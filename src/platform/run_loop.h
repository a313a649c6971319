#ifndef ZELVO_PLATFORM_RUN_LOOP_H_
#define ZELVO_PLATFORM_RUN_LOOP_H_

#include <functional>
#include <memory>

namespace zelvo {

// A timer scheduled on the main run loop, in its default mode (it does not fire
// while a modal alert is up). Main thread only.
class Timer {
 public:
  virtual ~Timer() = default;
  // Stops the timer for good. Invalidating a stopped timer does nothing.
  virtual void Invalidate() = 0;
  virtual bool IsValid() const = 0;
};

// The main run loop. Main thread only. Timers fire on the main thread; the first
// tick comes one interval after scheduling, not at once. A timer's block receives
// the timer that fired. The run loop keeps a scheduled timer alive until it is
// invalidated (or a one-shot timer has fired); dropping the returned pointer does
// not stop it.
class RunLoop {
 public:
  virtual ~RunLoop() = default;
  virtual std::shared_ptr<Timer> ScheduleTimer(double interval_seconds, bool repeats,
                                               std::function<void(Timer&)> block) = 0;
  // Monotonic seconds, for animations and deadlines.
  virtual double Now() const = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_RUN_LOOP_H_
