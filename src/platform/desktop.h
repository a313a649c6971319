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

// Every desktop service the installer uses, in one place. main() fills it with
// the real implementations; tests fill it with fakes. Not owning: each service
// outlives everything that holds the Desktop. Main thread only, except where a
// service's own contract says otherwise.
struct Desktop {
  Application* application = nullptr;
  AlertPresenter* alerts = nullptr;
  Terminal* terminal = nullptr;
  RunLoop* run_loop = nullptr;
  Dispatch* dispatch = nullptr;
  NotificationCenter* notifications = nullptr;
  Clock* clock = nullptr;
  FileSystem* file_system = nullptr;
  Environment* environment = nullptr;
  ImageLibrary* images = nullptr;
  // The shared temporary directory the install run writes into. Tests point it
  // at a private directory.
  std::string temp_directory = "/tmp";
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_DESKTOP_H_
