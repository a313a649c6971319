#ifndef ZELVO_PLATFORM_CLOCK_H_
#define ZELVO_PLATFORM_CLOCK_H_

namespace zelvo {

// Wall-clock time. Any thread may call it. The fake (fake/manual_clock.h) returns
// whatever a test sets.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00:00 UTC, with a fraction.
  virtual double SecondsSince1970() const = 0;

  // The process's system clock. Never null; owned by the process.
  static Clock* Default();
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_CLOCK_H_
