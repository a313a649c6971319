#ifndef ZELVO_PLATFORM_APPLICATION_H_
#define ZELVO_PLATFORM_APPLICATION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/window.h"

namespace zelvo {

enum class ActivationPolicy { kRegular = 0, kAccessory = 1, kProhibited = 2 };

// How the application names and shows itself: the product's, handed to the
// platform as data.
struct ApplicationIdentity {
  // The name in the menu bar, on alerts and on the About panel.
  std::string name;
  // Image names tried in order for the About panel's icon; the first alone is
  // the icon the window system shows for the application's windows.
  std::vector<std::string> icon_names;
};

// The words of the About panel, in the language in force when it is shown.
struct AboutPanelTexts {
  std::string title;    // the panel's window title
  std::string details;  // the text under the name (version, copyright)
  std::string button;   // the one button that closes it
  bool operator==(const AboutPanelTexts&) const = default;
};

// The application's delegate. Main thread only.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // Called once, when the event loop has started.
  virtual void ApplicationDidFinishLaunching() = 0;
  // Called when the last window has closed; true ends the application.
  virtual bool ApplicationShouldTerminateAfterLastWindowClosed() = 0;
  // The status the process ends with when the application terminates; asked
  // once, at the end.
  virtual int ApplicationExitStatus() { return 0; }
};

// The application object. Main thread only.
class Application {
 public:
  virtual ~Application() = default;
  // Not owning: the caller keeps the delegate alive while Run runs.
  virtual void SetDelegate(ApplicationDelegate* delegate) = 0;
  // Runs the event loop; calls ApplicationDidFinishLaunching once. Returns the
  // delegate's exit status when the application terminates (the real one may
  // end the process with it instead).
  virtual int Run() = 0;
  virtual void SetActivationPolicy(ActivationPolicy policy) = 0;
  // Installs `menu` as the main menu, replacing the previous one as a whole.
  // Choosing an item, or pressing its key equivalent, runs the item's action.
  virtual void SetMainMenu(const Menu& menu) = 0;
  // Whether the main menu has a place of its own outside the windows (a menu
  // bar). Where it has none, the windows open it (ContentView::
  // SetShowMenuHandler) and the content should offer a visible way in.
  virtual bool HasMenuBar() const = 0;
  // Brings the application's window in front of other applications.
  virtual void ActivateIgnoringOtherApps(bool flag) = 0;
  // Ends the application with the delegate's exit status (0 without a
  // delegate); nothing of the caller runs afterwards in the real one.
  virtual void Terminate() = 0;
  // Shows the About panel: icon, name, and `texts`. Shown again while it is
  // open, the one panel comes to the front with the new texts.
  virtual void OrderFrontStandardAboutPanel(const AboutPanelTexts& texts) = 0;
  // Creates the window `window_spec` asks for, not shown yet.
  virtual std::unique_ptr<Window> CreateWindow(const WindowSpec& window_spec) = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_APPLICATION_H_
