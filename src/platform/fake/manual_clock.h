#ifndef ZELVO_PLATFORM_FAKE_MANUAL_CLOCK_H_
#define ZELVO_PLATFORM_FAKE_MANUAL_CLOCK_H_

#include "platform/clock.h"

namespace zelvo {

// A wall clock that shows what the test sets.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double seconds_since_1970 = 1734230400.9) : now_(seconds_since_1970) {}
  double SecondsSince1970() const override { return now_; }
  void Set(double seconds_since_1970) { now_ = seconds_since_1970; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_MANUAL_CLOCK_H_
