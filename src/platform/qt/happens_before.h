#ifndef ZELVO_PLATFORM_QT_HAPPENS_BEFORE_H_
#define ZELVO_PLATFORM_QT_HAPPENS_BEFORE_H_

// Tells ThreadSanitizer about an ordering that Qt provides but it cannot see:
// Qt is not built with it, so its queues, thread pool and wait conditions
// (futexes) hand work between threads without a trace. Work handed over through
// Qt marks the hand-over with `HappensBefore(key)` on the giving side and
// `HappensAfter(key)` on the taking side, with the same key address. Nothing at
// all in builds without ThreadSanitizer (tools/tsan).

#if defined(__SANITIZE_THREAD__)
#define ZELVO_TSAN_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZELVO_TSAN_ANNOTATIONS 1
#endif
#endif

#ifdef ZELVO_TSAN_ANNOTATIONS
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace zelvo {

#ifdef ZELVO_TSAN_ANNOTATIONS
inline constexpr bool kHappensBeforeAnnotated = true;
#else
inline constexpr bool kHappensBeforeAnnotated = false;
#endif

inline void HappensBefore([[maybe_unused]] const void* key) {
#ifdef ZELVO_TSAN_ANNOTATIONS
  __tsan_release(const_cast<void*>(key));
#endif
}

inline void HappensAfter([[maybe_unused]] const void* key) {
#ifdef ZELVO_TSAN_ANNOTATIONS
  __tsan_acquire(const_cast<void*>(key));
#endif
}

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_HAPPENS_BEFORE_H_
