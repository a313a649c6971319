#ifndef ZELVO_PLATFORM_DISPATCH_H_
#define ZELVO_PLATFORM_DISPATCH_H_

#include <functional>

namespace zelvo {

// Quality-of-service classes of the global queues.
enum class QosClass { kUserInitiated, kDefault };

// Queues of work. Any thread may call any operation. Main-queue work runs on the
// main thread on a later pass of the run loop, in the order queued. Global-queue
// work runs on worker threads, possibly concurrently. Work is never cancelled;
// work that touches an object must hold it weakly and check it (a destroyed
// object's work must do nothing).
class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual void MainAsync(std::function<void()> work) = 0;
  virtual void GlobalAsync(QosClass qos, std::function<void()> work) = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_DISPATCH_H_
