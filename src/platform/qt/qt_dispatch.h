#ifndef ZELVO_PLATFORM_QT_QT_DISPATCH_H_
#define ZELVO_PLATFORM_QT_QT_DISPATCH_H_

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch.h"

class QObject;
class QThreadPool;

namespace zelvo {

// The queues on Qt: main-queue work is a queued invocation on the main thread's
// event loop (it also runs while a modal alert is up, as the desktop's main queue
// does); global work runs on a pool of worker threads, user-initiated work ahead
// of default work; delayed work waits on a timer thread of its own, so a busy or
// blocked main thread never holds it back.
//
// Construct on the main thread, with a QCoreApplication. Any thread may queue
// work. Destruction (main thread) drops work not yet started, waits for work
// running on the workers, and must come after every thread that may still queue
// work has stopped doing so.
class QtDispatch final : public Dispatch {
 public:
  QtDispatch();
  ~QtDispatch() override;
  QtDispatch(const QtDispatch&) = delete;
  QtDispatch& operator=(const QtDispatch&) = delete;

  void MainAsync(std::function<void()> work) override;
  void GlobalAsync(QosClass qos, std::function<void()> work) override;
  void GlobalAsyncAfter(QosClass qos, double delay_seconds, std::function<void()> work) override;

 private:
  struct Delayed {
    std::chrono::steady_clock::time_point deadline;
    std::uint64_t sequence;
    QosClass qos;
    std::function<void()> work;
  };
  void RunDelayQueue();

  std::unique_ptr<QObject> main_context_;
  std::unique_ptr<QThreadPool> pool_;

  std::mutex mutex_;  // guards the delay queue
  std::condition_variable wake_;
  std::vector<Delayed> delayed_;  // a heap on (deadline, sequence)
  std::uint64_t next_sequence_ = 0;
  bool stopping_ = false;
  std::thread delay_thread_;  // started with the first delayed work
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_DISPATCH_H_
