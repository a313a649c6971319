#include "platform/fake/manual_run_loop.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelvo {
namespace {

// Time is kept in whole nanoseconds so that repeated intervals add up exactly
// (0.3 s twice is the same instant as 0.6 s once).
std::int64_t ToNanoseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

constexpr std::int64_t kMinimumIntervalNs = 100'000;

}  // namespace

class ManualRunLoop::ManualTimer final : public Timer {
 public:
  ManualTimer(std::int64_t interval_ns, bool repeats, std::function<void(Timer&)> block,
              std::int64_t first_fire_ns, std::uint64_t sequence)
      : interval_ns(interval_ns),
        repeats(repeats),
        block(std::move(block)),
        next_fire_ns(first_fire_ns),
        sequence(sequence) {}

  void Invalidate() override {
    valid = false;
    // Release what the block captured as soon as the timer is dead, as the
    // desktop's timers do.
    if (!firing) block = nullptr;
  }
  bool IsValid() const override { return valid; }

  const std::int64_t interval_ns;
  const bool repeats;
  std::function<void(Timer&)> block;
  std::int64_t next_fire_ns;
  std::uint64_t sequence;
  bool valid = true;
  bool firing = false;
};

ManualRunLoop::ManualRunLoop(double start_seconds) : now_ns_(ToNanoseconds(start_seconds)) {}

ManualRunLoop::~ManualRunLoop() = default;

std::shared_ptr<Timer> ManualRunLoop::ScheduleTimer(double interval_seconds, bool repeats,
                                                    std::function<void(Timer&)> block) {
  const std::int64_t interval = std::max(ToNanoseconds(interval_seconds), kMinimumIntervalNs);
  auto timer = std::make_shared<ManualTimer>(interval, repeats, std::move(block),
                                             now_ns_ + interval, next_sequence_++);
  timers_.push_back(timer);
  return timer;
}

double ManualRunLoop::Now() const { return static_cast<double>(now_ns_) / 1e9; }

void ManualRunLoop::MainAsync(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  main_queue_.push_back(std::move(work));
}

void ManualRunLoop::GlobalAsync(QosClass qos, std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  submissions_.push_back(qos);
  global_runnable_.push_back(std::move(work));
}

void ManualRunLoop::Advance(double seconds) {
  const std::int64_t target = now_ns_ + ToNanoseconds(seconds);
  RunMainQueue();
  while (ManualTimer* due = modal_ ? nullptr : NextDueTimer(target)) {
    // A timer overdue from a modal span fires late, at the present instant.
    now_ns_ = std::max(now_ns_, due->next_fire_ns);
    std::shared_ptr<ManualTimer> keep;
    for (const auto& timer : timers_) {
      if (timer.get() == due) keep = timer;
    }
    keep->firing = true;
    std::function<void(Timer&)> block = keep->block;
    if (block) block(*keep);
    keep->firing = false;
    if (keep->repeats && keep->valid) {
      // Skip the ticks missed while modal: the next one is the first on the
      // original schedule that lies after now.
      if (keep->next_fire_ns <= now_ns_) {
        const std::int64_t missed = (now_ns_ - keep->next_fire_ns) / keep->interval_ns + 1;
        keep->next_fire_ns += missed * keep->interval_ns;
      }
    } else {
      keep->Invalidate();
    }
    PruneTimers();
    RunMainQueue();
  }
  now_ns_ = std::max(now_ns_, target);
  RunMainQueue();
}

int ManualRunLoop::RunMainQueue() {
  int ran = 0;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (main_queue_.empty()) break;
      work = std::move(main_queue_.front());
      main_queue_.pop_front();
    }
    if (work) work();
    ++ran;
  }
  return ran;
}

int ManualRunLoop::RunGlobalQueues() {
  int ran = 0;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (global_runnable_.empty()) break;
      work = std::move(global_runnable_.front());
      global_runnable_.pop_front();
    }
    if (work) work();
    ++ran;
  }
  return ran;
}

void ManualRunLoop::SetModal(bool modal) { modal_ = modal; }

std::size_t ManualRunLoop::active_timer_count() const {
  return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(),
                                                [](const auto& timer) { return timer->valid; }));
}

std::size_t ManualRunLoop::pending_main_work() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return main_queue_.size();
}

std::size_t ManualRunLoop::runnable_global_work() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return global_runnable_.size();
}

std::vector<QosClass> ManualRunLoop::global_submissions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return submissions_;
}

ManualRunLoop::ManualTimer* ManualRunLoop::NextDueTimer(std::int64_t limit_ns) const {
  ManualTimer* best = nullptr;
  for (const auto& timer : timers_) {
    if (!timer->valid || timer->next_fire_ns > limit_ns) continue;
    if (best == nullptr || timer->next_fire_ns < best->next_fire_ns ||
        (timer->next_fire_ns == best->next_fire_ns && timer->sequence < best->sequence)) {
      best = timer.get();
    }
  }
  return best;
}

void ManualRunLoop::PruneTimers() {
  std::erase_if(timers_, [](const auto& timer) { return !timer->valid; });
}

}  // namespace zelvo
