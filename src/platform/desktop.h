#ifndef ZELVO_PLATFORM_DESKTOP_H_
#define ZELVO_PLATFORM_DESKTOP_H_

#include <string>

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/dispatch.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/notification_center.h"
#include "platform/run_loop.h"
#include "platform/terminal.h"

namespace zelvo {

// Every desktop service the installer uses, as one object that owns them.
// There is one real desktop (QtDesktop::Create, made once by main()) and one
// fake (FakeDesktop, for tests); a test or tool that needs one service changed
// wraps a desktop in a DesktopWrapper and overrides that service.
//
// Each service lives as long as the desktop; whoever is handed the desktop
// holds it by reference and must not outlive it. Main thread only, except
// where a service's own contract says otherwise.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual Application& application() = 0;
  virtual AlertPresenter& alerts() = 0;
  virtual Terminal& terminal() = 0;
  virtual RunLoop& run_loop() = 0;
  virtual Dispatch& dispatch() = 0;
  virtual NotificationCenter& notifications() = 0;
  virtual Clock& clock() = 0;
  virtual FileSystem& file_system() = 0;
  virtual Environment& environment() = 0;
  virtual ImageLibrary& images() = 0;
  // The shared temporary directory the install run writes into ("/tmp" for
  // real). Tests point it at a private directory.
  virtual std::string temp_directory() = 0;
};

// A desktop that forwards every service to `target`, which must outlive it.
// Override the services to change (leveldb's EnvWrapper).
class DesktopWrapper : public Desktop {
 public:
  explicit DesktopWrapper(Desktop& target) : target_(target) {}

  Application& application() override { return target_.application(); }
  AlertPresenter& alerts() override { return target_.alerts(); }
  Terminal& terminal() override { return target_.terminal(); }
  RunLoop& run_loop() override { return target_.run_loop(); }
  Dispatch& dispatch() override { return target_.dispatch(); }
  NotificationCenter& notifications() override { return target_.notifications(); }
  Clock& clock() override { return target_.clock(); }
  FileSystem& file_system() override { return target_.file_system(); }
  Environment& environment() override { return target_.environment(); }
  ImageLibrary& images() override { return target_.images(); }
  std::string temp_directory() override { return target_.temp_directory(); }

  Desktop& target() const { return target_; }

 private:
  Desktop& target_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_DESKTOP_H_
