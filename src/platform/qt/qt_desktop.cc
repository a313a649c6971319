#include "platform/qt/qt_desktop.h"

#include <utility>

namespace zelvo {

std::unique_ptr<QtDesktop> QtDesktop::Create(Options options) {
  return std::unique_ptr<QtDesktop>(new QtDesktop(std::move(options)));
}

QtDesktop::QtDesktop(Options options)
    : images_(std::move(options.images)),
      alerts_(&run_loop_),
      application_(std::move(options.identity), &images_),
      terminal_(std::move(options.window_closing_script)) {}

QtDesktop::~QtDesktop() = default;

Clock& QtDesktop::clock() { return *Clock::Default(); }

FileSystem& QtDesktop::file_system() { return *FileSystem::Default(); }

}  // namespace zelvo
