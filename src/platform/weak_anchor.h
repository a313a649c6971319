#ifndef ZELVO_PLATFORM_WEAK_ANCHOR_H_
#define ZELVO_PLATFORM_WEAK_ANCHOR_H_

#include <memory>

namespace zelvo {

// The one way work that runs later refers to the object it acts on, when that
// object may be gone by then: timer blocks, main-queue work, a job handing its
// result back, notification observers, menu actions.
//
// The object holds a WeakAnchor to itself as its last member, so it is cut
// first when the object is destroyed. Work captures anchor_.Weak() instead of
// `this` and, when it runs, acts only if Get() still finds the object:
//
//   dispatch.MainAsync([weak = anchor_.Weak()] {
//     if (InstallRun* self = weak.Get()) self->OnStatusFound(code);
//   });
//
// A Ref may be copied and dropped on any thread; Get() and the object's
// destruction both happen on the main thread, so a pointer Get() returned stays
// valid until the work returns to the event loop.
template <typename T>
class WeakAnchor {
 public:
  class Ref {
   public:
    Ref() = default;
    // The object, or null once it is gone (or for a default Ref).
    T* Get() const {
      const std::shared_ptr<T*> alive = cell_.lock();
      return alive ? *alive : nullptr;
    }

   private:
    friend class WeakAnchor;
    explicit Ref(std::weak_ptr<T*> cell) : cell_(std::move(cell)) {}
    std::weak_ptr<T*> cell_;
  };

  explicit WeakAnchor(T* owner) : cell_(std::make_shared<T*>(owner)) {}
  WeakAnchor(const WeakAnchor&) = delete;
  WeakAnchor& operator=(const WeakAnchor&) = delete;

  Ref Weak() const { return Ref(cell_); }

 private:
  std::shared_ptr<T*> cell_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_WEAK_ANCHOR_H_
