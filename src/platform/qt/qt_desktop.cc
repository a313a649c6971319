#include "platform/qt/qt_desktop.h"

#include <utility>

#ifdef __APPLE__
#include "platform/mac/mac_terminal.h"
#else
#include "platform/linux/linux_terminal.h"
#endif

namespace zelvo {

std::unique_ptr<QtDesktop> QtDesktop::Create(Options options) {
  return std::unique_ptr<QtDesktop>(new QtDesktop(std::move(options)));
}

QtDesktop::QtDesktop(Options options)
    : images_(std::move(options.images)),
      alerts_(&run_loop_),
      application_(std::move(options.identity), &images_) {
#ifdef __APPLE__
  MacTerminal::Options terminal;
  terminal.window_closing_script = std::move(options.window_closing_script);
  terminal_ = std::make_unique<MacTerminal>(std::move(terminal));
#else
  terminal_ =
      std::make_unique<LinuxTerminal>(run_loop_, dispatch_, LinuxTerminal::FromEnvironment());
#endif
}

QtDesktop::~QtDesktop() = default;

Clock& QtDesktop::clock() { return *Clock::Default(); }

FileSystem& QtDesktop::file_system() { return *FileSystem::Default(); }

}  // namespace zelvo
