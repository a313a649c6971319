#include "platform/qt/font_config_warmer.h"

#include <system_error>

#if defined(ZELVO_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace zelvo {

FontConfigWarmer::FontConfigWarmer() {
#if defined(ZELVO_HAVE_FONTCONFIG)
  // FcInit keeps the configuration it loads as the current one; Qt's own
  // FcInit then finds it there. A failure leaves nothing behind.
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: Qt loads the configuration itself, as it would anyway.
  }
#endif
}

FontConfigWarmer::~FontConfigWarmer() { Wait(); }

void FontConfigWarmer::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zelvo
