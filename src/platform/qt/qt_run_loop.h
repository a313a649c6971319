#ifndef ZELVO_PLATFORM_QT_QT_RUN_LOOP_H_
#define ZELVO_PLATFORM_QT_QT_RUN_LOOP_H_

#include <functional>
#include <memory>
#include <vector>

#include "platform/run_loop.h"

class QObject;

namespace zelvo {

// The main run loop on Qt's event loop: each timer is a precise QTimer (a tick
// never comes before its interval has passed). Main thread only; needs a
// QCoreApplication. Destroying the loop invalidates its timers.
//
// Modal alerts: Qt keeps dispatching timers inside a modal dialog's nested loop,
// but the desktop's default-mode timers wait. QtAlertPresenter raises the modal
// depth around its dialog; while it is above zero a timer that falls due only
// notes that it did, and once the depth is back at zero each such timer fires
// once, from the event loop (after RunModal has returned to its caller), and
// then keeps its interval from that firing.
class QtRunLoop final : public RunLoop {
 public:
  QtRunLoop();
  ~QtRunLoop() override;
  QtRunLoop(const QtRunLoop&) = delete;
  QtRunLoop& operator=(const QtRunLoop&) = delete;

  std::shared_ptr<Timer> ScheduleTimer(double interval_seconds, bool repeats,
                                       std::function<void(Timer&)> block) override;
  // Seconds of the monotonic clock.
  double Now() const override;

  // A modal alert goes up / away. Calls nest.
  void EnterModal();
  void LeaveModal();
  int modal_depth() const { return modal_depth_; }
  // Timers scheduled and not yet invalidated or (one-shot) fired.
  std::size_t active_timer_count() const { return timers_.size(); }

 private:
  class QtTimer;
  friend class QtTimer;
  void Forget(const QtTimer* timer);

  int modal_depth_ = 0;
  std::vector<std::shared_ptr<QtTimer>> timers_;
  // Receives the deferred ticks; its deletion drops those not yet delivered.
  std::unique_ptr<QObject> context_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_RUN_LOOP_H_
