#include "platform/qt/qt_run_loop.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace zelvo {

class QtRunLoop::QtTimer final : public Timer, public std::enable_shared_from_this<QtTimer> {
 public:
  QtTimer(QtRunLoop* loop, double interval_seconds, bool repeats, std::function<void(Timer&)> block)
      : loop_(loop), repeats_(repeats), block_(std::move(block)) {
    // Whole milliseconds, rounded up so a tick never comes early; at least 1 ms.
    const double ms = std::ceil(std::max(interval_seconds, 0.0) * 1000.0);
    timer_.setInterval(static_cast<int>(std::clamp(ms, 1.0, 2147483647.0)));
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(!repeats);
    QObject::connect(&timer_, &QTimer::timeout, [this] { OnTimeout(); });
  }

  void Start() { timer_.start(); }

  void Invalidate() override {
    if (!valid_) return;
    valid_ = false;
    pending_ = false;
    timer_.stop();
    if (!firing_) block_ = nullptr;
    if (loop_ != nullptr) loop_->Forget(this);  // may drop the last reference
  }
  bool IsValid() const override { return valid_; }

  // The run loop is going away: stop without calling back into it.
  void Detach() {
    loop_ = nullptr;
    Invalidate();
  }

  // A tick that fell due during a modal alert, delivered afterwards.
  void DeliverPendingTick() {
    if (!valid_ || !pending_ || loop_ == nullptr) return;
    if (loop_->modal_depth() > 0) return;  // another alert came up meanwhile
    pending_ = false;
    if (repeats_) timer_.start();  // the next tick one whole interval from now
    Fire();
  }

  bool pending() const { return pending_; }

 private:
  void OnTimeout() {
    if (!valid_ || loop_ == nullptr) return;
    if (loop_->modal_depth() > 0) {
      pending_ = true;
      return;
    }
    Fire();
  }

  void Fire() {
    auto keep_alive = shared_from_this();  // the block may invalidate this timer
    firing_ = true;
    std::function<void(Timer&)> block = block_;
    if (block) block(*this);
    firing_ = false;
    if (!repeats_) {
      Invalidate();
    } else if (!valid_) {
      block_ = nullptr;
    }
  }

  QtRunLoop* loop_;
  const bool repeats_;
  std::function<void(Timer&)> block_;
  QTimer timer_;
  bool valid_ = true;
  bool pending_ = false;
  bool firing_ = false;
};

QtRunLoop::QtRunLoop() : context_(std::make_unique<QObject>()) {}

QtRunLoop::~QtRunLoop() {
  auto timers = std::move(timers_);
  for (const auto& timer : timers) timer->Detach();
}

std::shared_ptr<Timer> QtRunLoop::ScheduleTimer(double interval_seconds, bool repeats,
                                                std::function<void(Timer&)> block) {
  auto timer = std::make_shared<QtTimer>(this, interval_seconds, repeats, std::move(block));
  timers_.push_back(timer);
  timer->Start();
  return timer;
}

double QtRunLoop::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void QtRunLoop::EnterModal() { ++modal_depth_; }

void QtRunLoop::LeaveModal() {
  if (modal_depth_ == 0) return;
  if (--modal_depth_ > 0) return;
  for (const auto& timer : timers_) {
    if (!timer->pending()) continue;
    std::weak_ptr<QtTimer> weak = timer;
    QMetaObject::invokeMethod(
        context_.get(),
        [weak] {
          if (auto alive = weak.lock()) alive->DeliverPendingTick();
        },
        Qt::QueuedConnection);
  }
}

void QtRunLoop::Forget(const QtTimer* timer) {
  std::erase_if(timers_, [timer](const auto& t) { return t.get() == timer; });
}

}  // namespace zelvo
