#include "platform/qt/qt_dispatch.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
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

}  // namespace zelvo
