#ifndef ZELVO_APP_APP_DELEGATE_H_
#define ZELVO_APP_APP_DELEGATE_H_

#include <functional>
#include <memory>
#include <string>

#include "l10n/installer_language.h"
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/menu.h"
#include "platform/notification_center.h"
#include "platform/window.h"
#include "uninstall/uninstall_command.h"

namespace zelvo {

// The application's delegate: when launching has finished it installs the main
// menu, follows the installer view's language switches, and shows the one fixed
// 520 x 520 window that hosts the installer view. It also carries the menu's
// uninstall command.
//
// One instance for the life of the process. Main thread only. The caller keeps
// it alive while the application runs. The services of `desktop` outlive it.
// Jobs, observers and menu items it leaves behind hold it weakly and do nothing
// once it is gone.
class AppDelegate final : public ApplicationDelegate {
 public:
  // Makes the content of the window: the installer view in its hosting view in
  // the application, anything a test likes in tests. Called once, while
  // launching, before the window is created.
  using ContentViewFactory = std::function<std::shared_ptr<ContentView>()>;

  // The window's fixed content size, in points.
  static constexpr double kWindowSide = 520;
  // Titled, closable, miniaturizable, full-size content view; not resizable.
  static constexpr std::uint64_t kWindowStyleMask = kWindowStyleTitled | kWindowStyleClosable |
                                                    kWindowStyleMiniaturizable |
                                                    kWindowStyleFullSizeContentView;
  // Command and Option: the uninstall item's modifiers.
  static constexpr std::uint64_t kUninstallModifierMask = kModifierCommand | kModifierOption;

  // Reads the starting language from desktop.environment (SystemDefault).
  AppDelegate(const Desktop& desktop, ContentViewFactory make_content_view);
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // ApplicationDelegate. In this order: activation policy regular; the main
  // menu; the language observer (registered once, never removed); the content
  // view, sized 520 x 520 under the title bar; the window with its title and
  // flags; the content view; the fixed content size; centred, in front, and
  // the application activated.
  void ApplicationDidFinishLaunching() override;
  // Closing the window ends the application.
  bool ApplicationShouldTerminateAfterLastWindowClosed() override { return true; }

  // Builds the complete main menu for `current_language()` and installs it.
  void BuildMenu();
  // The observer of kInstallerLanguageChanged. A language other than the
  // current one is stored, the menu rebuilt and the window's title set again;
  // the current one changes nothing.
  void HandleLanguageChanged(InstallerLanguage language);
  // The menu's uninstall command, in the current language (UninstallCommand).
  void HandleUninstall();

  // What the main menu's items do.
  struct MenuActions {
    std::function<void()> about;
    std::function<void()> uninstall;
    std::function<void()> quit;
  };
  // The menu for `language`, as a value: one untitled application menu with
  // About (role about), Uninstall (Command-Option-Delete) and Quit (role quit,
  // Command-Q), separated by separators.
  static Menu MakeMainMenu(InstallerLanguage language, MenuActions actions);

  InstallerLanguage current_language() const { return current_language_; }
  bool is_uninstalling() const { return uninstall_.is_uninstalling(); }
  // Null until launching has finished.
  Window* window() const { return window_.get(); }

 private:
  Desktop desktop_;
  ContentViewFactory make_content_view_;
  std::unique_ptr<Window> window_;
  InstallerLanguage current_language_;
  UninstallCommand uninstall_;
  // Observers hold this weakly: a notification after the delegate is gone does
  // nothing.
  std::shared_ptr<AppDelegate*> self_ = std::make_shared<AppDelegate*>(this);
};

}  // namespace zelvo

#endif  // ZELVO_APP_APP_DELEGATE_H_
