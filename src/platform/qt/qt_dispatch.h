#ifndef ZELVO_PLATFORM_QT_QT_DISPATCH_H_
#define ZELVO_PLATFORM_QT_QT_DISPATCH_H_

#include <functional>
#include <memory>

#include "platform/dispatch.h"

class QObject;
class QThreadPool;

namespace zelvo {

// The queues on Qt: main-queue work is a queued invocation on the main thread's
// event loop (it also runs while a modal alert is up, as the desktop's main queue
// does); global work runs on a pool of worker threads, user-initiated work ahead
// of default work.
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

 private:
  std::unique_ptr<QObject> main_context_;
  std::unique_ptr<QThreadPool> pool_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_DISPATCH_H_
