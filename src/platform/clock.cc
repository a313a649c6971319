#include "platform/clock.h"

#include <chrono>

namespace zelvo {
namespace {

class SystemClock final : public Clock {
 public:
  double SecondsSince1970() const override {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  }
};

}  // namespace

Clock* Clock::Default() {
  static SystemClock clock;
  return &clock;
}

}  // namespace zelvo
