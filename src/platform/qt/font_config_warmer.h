#ifndef ZELVO_PLATFORM_QT_FONT_CONFIG_WARMER_H_
#define ZELVO_PLATFORM_QT_FONT_CONFIG_WARMER_H_

#include <thread>

namespace zelvo {

// Loads the system's font configuration on a thread of its own while the rest
// of start-up goes on. Where Qt finds fonts through fontconfig (Linux), the
// first text the window measures would otherwise parse the configuration files
// and map the font caches on the main thread (about 15 ms), after everything
// else; started first thing in main(), that work overlaps the creation of the
// application and its objects, which need no fonts.
//
// Wait() must return before anything measures or draws text: fontconfig loads
// its configuration once, and a second loader running at the same time would
// repeat the work rather than share it. Does nothing where Qt does not use
// fontconfig. Owned by main(); Wait() from the thread that made it.
class FontConfigWarmer final {
 public:
  FontConfigWarmer();
  ~FontConfigWarmer();
  FontConfigWarmer(const FontConfigWarmer&) = delete;
  FontConfigWarmer& operator=(const FontConfigWarmer&) = delete;

  // Returns once the configuration is loaded (or the load failed: then Qt
  // tries again itself, as it would have anyway). Idempotent.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_FONT_CONFIG_WARMER_H_
