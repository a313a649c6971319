#ifndef ZELVO_APP_APP_DELEGATE_H_
#define ZELVO_APP_APP_DELEGATE_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "install/job_notifications.h"
#include "l10n/installer_language.h"
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/menu.h"
#include "platform/notification_center.h"
#include "platform/single_instance.h"
#include "platform/weak_anchor.h"
#include "platform/window.h"
#include "uninstall/uninstall_command.h"

namespace zelvo {

// The application's delegate: when launching has finished it installs the main
// menu, follows the installer view's language switches, and shows the one fixed
// 520 x 520 window that hosts the installer view. It also carries the menu's
// uninstall command.
//
// One instance for the life of the process. Main thread only. The caller keeps
// it alive while the application runs; when it goes, the application is left
// without a delegate. `desktop` outlives it.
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
  // Command and Option: the uninstall item's modifiers.
  static constexpr std::uint64_t kUninstallModifierMask = kModifierCommand | kModifierOption;

  // Reads the starting language from desktop.environment() (SystemDefault).
  AppDelegate(Desktop& desktop, ContentViewFactory make_content_view);
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // Makes the launch claim the user's one instance first: a launch that finds
  // another one hands it `own_launch` and terminates (status 0) without a
  // window; the one instance brings its window forward for later launches.
  // Without it (tests) every launch runs. Call before the application runs;
  // `instance` outlives the delegate.
  void SetSingleInstance(SingleInstance* instance, SingleInstance::Activation own_launch);

  // ApplicationDelegate. In this order: the instance claimed (above; a
  // forwarded launch stops there); the outcome observers; activation policy
  // regular; the main menu; the language observer (registered once, never
  // removed); the content view, sized 520 x 520 under the title bar; the
  // window (WindowSpec()); the content view; centred, in front, and the
  // application activated.
  void ApplicationDidFinishLaunching() override;
  // Closing the window ends the application, but not while an uninstall runs:
  // that one ends it after its result alert.
  bool ApplicationShouldTerminateAfterLastWindowClosed() override;
  // What the last install attempt or the uninstall came to, as ExitStatus
  // (app/exit_status.h): the uninstall's result when it finished, else the
  // last install run's (none: 0).
  int ApplicationExitStatus() override;

  // The window: titled for `language`, 520 x 520, closable and miniaturizable.
  static WindowSpec MakeWindowSpec(InstallerLanguage language);

  // Builds the complete main menu for `current_language()` and installs it.
  void BuildMenu();
  // The observer of kInstallerLanguageChanged. A language other than the
  // current one is stored, the menu rebuilt and the window's title set again;
  // the current one changes nothing.
  void HandleLanguageChanged(InstallerLanguage language);
  // The menu's uninstall command, in the current language (UninstallCommand).
  void HandleUninstall();

  // A later launch reached this instance: the window comes forward (as far as
  // the window system lets it); before the window exists, nothing.
  void HandleActivation();

  // Quit (the menu's, Command-Q): terminates the application, except while an
  // uninstall runs, which ends it after its result alert.
  void HandleQuit();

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
  Desktop& desktop_;
  ContentViewFactory make_content_view_;
  std::unique_ptr<Window> window_;
  InstallerLanguage current_language_;
  UninstallCommand uninstall_;
  SingleInstance* single_instance_ = nullptr;
  SingleInstance::Activation own_launch_;
  // What the exit status reads (ApplicationExitStatus).
  std::optional<RunOutcome> last_run_;
  std::optional<bool> uninstall_all_ok_;
  // The observer and the menu's uninstall item hold the delegate through this:
  // after it is gone they do nothing. Last, so it is cut first.
  WeakAnchor<AppDelegate> anchor_{this};
};

}  // namespace zelvo

#endif  // ZELVO_APP_APP_DELEGATE_H_
