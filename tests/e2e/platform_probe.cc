// A small program that puts the platform layer in front of a real X server, for
// the end-to-end tests (platform_e2e.py):
//
//   platform_probe close-windows NAME asks every X11 window whose name contains
//                                     NAME to close (WM_DELETE_WINDOW); prints
//                                     how many it asked
//   platform_probe window             the installer's window (520 × 520, as the
//                                     application makes it) on a QtApplication
//                                     whose delegate ends it with the last window;
//                                     prints "ready" once the window is shown

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "app/installer_identity.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_image_library.h"
#include "x11_window_closer.h"

namespace {

class ProbeDelegate final : public zelvo::ApplicationDelegate {
 public:
  explicit ProbeDelegate(zelvo::QtApplication* app) : app_(app) {}

  void ApplicationDidFinishLaunching() override {
    app_->SetActivationPolicy(zelvo::ActivationPolicy::kRegular);
    window_ = app_->CreateWindow(zelvo::AppDelegate::MakeWindowSpec(zelvo::InstallerLanguage::kEn));
    window_->Center();
    window_->MakeKeyAndOrderFront();
    app_->ActivateIgnoringOtherApps(true);
    std::printf("ready\n");
    std::fflush(stdout);
  }
  bool ApplicationShouldTerminateAfterLastWindowClosed() override {
    std::printf("last window closed\n");
    std::fflush(stdout);
    return true;
  }

 private:
  zelvo::QtApplication* app_;
  std::unique_ptr<zelvo::Window> window_;
};

int Usage() {
  std::fprintf(stderr, "usage: platform_probe close-windows NAME | window\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "close-windows" && argc == 3) {
    std::printf("%d\n", zelvo::X11WindowCloser::CloseWindowsWhoseNameContains(argv[2]));
    return 0;
  }
  if (mode == "window" && argc == 2) {
    QApplication app(argc, argv);
    zelvo::QtImageLibrary images;
    zelvo::QtApplication application(zelvo::InstallerIdentity(), &images);
    application.SetContentPainter([](QPainter& painter, zelvo::ContentView&) {
      painter.fillRect(QRect(0, 0, 520, 520), QColor(0x0a, 0x12, 0x0f));
    });
    ProbeDelegate delegate(&application);
    application.SetDelegate(&delegate);
    application.Run();
    return 3;  // Terminate ends the process; getting here is a failure
  }
  return Usage();
}
