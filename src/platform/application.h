#ifndef ZELVO_PLATFORM_APPLICATION_H_
#define ZELVO_PLATFORM_APPLICATION_H_

#include <cstdint>
#include <memory>

#include "platform/menu.h"
#include "platform/window.h"

namespace zelvo {

enum class ActivationPolicy { kRegular = 0, kAccessory = 1, kProhibited = 2 };

// The application's delegate. Main thread only. Also a Responder, so that menu
// items can target it.
class ApplicationDelegate : public Responder {
 public:
  // Called once, when the event loop has started.
  virtual void ApplicationDidFinishLaunching() = 0;
  // Called when the last window has closed; true ends the application.
  virtual bool ApplicationShouldTerminateAfterLastWindowClosed() = 0;
};

// The application object. Main thread only. It answers the untargeted actions
// "terminate:" and "orderFrontStandardAboutPanel:" through PerformAction.
class Application : public Responder {
 public:
  // Not owning: the caller keeps the delegate alive while Run runs.
  virtual void SetDelegate(ApplicationDelegate* delegate) = 0;
  // Runs the event loop; calls ApplicationDidFinishLaunching once. Returns when
  // the application terminates (the real one may end the process instead).
  virtual int Run() = 0;
  virtual void SetActivationPolicy(ActivationPolicy policy) = 0;
  // Installs `menu` as the main menu, replacing the previous one as a whole.
  virtual void SetMainMenu(const Menu& menu) = 0;
  // Brings the application's window in front of other applications.
  virtual void ActivateIgnoringOtherApps(bool flag) = 0;
  // Ends the application; nothing of the caller runs afterwards in the real one.
  virtual void Terminate() = 0;
  // Shows the About panel: icon, name, version, copyright.
  virtual void OrderFrontStandardAboutPanel() = 0;
  // Creates a window with the given content rectangle and style flags.
  virtual std::unique_ptr<Window> CreateWindow(Rect content_rect, std::uint64_t style_mask,
                                               int backing, bool defer) = 0;

  bool PerformAction(const std::string& selector) override {
    if (selector == "terminate:") {
      Terminate();
      return true;
    }
    if (selector == "orderFrontStandardAboutPanel:") {
      OrderFrontStandardAboutPanel();
      return true;
    }
    return false;
  }
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_APPLICATION_H_
