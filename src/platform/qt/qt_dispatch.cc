#include "platform/qt/qt_dispatch.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/qt/happens_before.h"

namespace zelvo {
namespace {

// Work that blocks (an outside command, a watchdog's wait) holds its thread, as
// on the desktop; a generous pool keeps such work from starving the rest.
constexpr int kMaxWorkers = 16;

int PriorityOf(QosClass qos) { return qos == QosClass::kUserInitiated ? 1 : 0; }

// `work` wrapped so that ThreadSanitizer sees the hand-over through Qt's queue
// (what the giver did before happens before the work), and the work's end
// before whatever waits for `done_key` (the pool's end in the destructor).
// Unchanged in builds without ThreadSanitizer.
std::function<void()> HandedOver(std::function<void()> work, const void* done_key) {
  if constexpr (!kHappensBeforeAnnotated) return work;
  auto held = std::make_shared<std::function<void()>>(std::move(work));
  HappensBefore(held.get());
  return [held, done_key] {
    HappensAfter(held.get());
    (*held)();
    HappensBefore(done_key);
  };
}

}  // namespace

QtDispatch::QtDispatch()
    : main_context_(std::make_unique<QObject>()), pool_(std::make_unique<QThreadPool>()) {
  pool_->setMaxThreadCount(kMaxWorkers);
}

QtDispatch::~QtDispatch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    delayed_.clear();
  }
  wake_.notify_all();
  if (delay_thread_.joinable()) delay_thread_.join();
  pool_->clear();
  pool_->waitForDone();
  HappensAfter(this);
}

void QtDispatch::MainAsync(std::function<void()> work) {
  QMetaObject::invokeMethod(main_context_.get(), HandedOver(std::move(work), this),
                            Qt::QueuedConnection);
}

void QtDispatch::GlobalAsync(QosClass qos, std::function<void()> work) {
  pool_->start(HandedOver(std::move(work), this), PriorityOf(qos));
}

void QtDispatch::GlobalAsyncAfter(QosClass qos, double delay_seconds, std::function<void()> work) {
  const auto delay = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::max(delay_seconds, 0.0)));
  const auto later = [](const Delayed& a, const Delayed& b) {
    return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
  };
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    delayed_.push_back(
        Delayed{std::chrono::steady_clock::now() + delay, next_sequence_++, qos, std::move(work)});
    std::push_heap(delayed_.begin(), delayed_.end(), later);
    if (!delay_thread_.joinable()) delay_thread_ = std::thread([this] { RunDelayQueue(); });
  }
  wake_.notify_all();
}

void QtDispatch::RunDelayQueue() {
  const auto later = [](const Delayed& a, const Delayed& b) {
    return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
  };
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (delayed_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto deadline = delayed_.front().deadline;
    if (std::chrono::steady_clock::now() < deadline) {
      wake_.wait_until(lock, deadline);
      continue;  // woken early, or new work came first: look again
    }
    std::pop_heap(delayed_.begin(), delayed_.end(), later);
    Delayed due = std::move(delayed_.back());
    delayed_.pop_back();
    lock.unlock();
    pool_->start(HandedOver(std::move(due.work), this), PriorityOf(due.qos));
    lock.lock();
  }
}

}  // namespace zelvo
