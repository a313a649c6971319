#ifndef ZELVO_PLATFORM_QT_QT_APPLICATION_H_
#define ZELVO_PLATFORM_QT_QT_APPLICATION_H_

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/qt/qt_window.h"

class QAction;
class QMenu;
class QMenuBar;
class QMessageBox;
class QObject;
class QPoint;
class QWidget;

namespace zelvo {

class AppMenuTranslator;
class QtImageLibrary;

// The application object on a QApplication, which must exist first and outlive
// this. Main thread only.
//
// Run() calls the delegate's ApplicationDidFinishLaunching from the event loop's
// first pass, then runs the loop. When the last visible window is closed by the
// user, the delegate is asked whether to end; yes terminates.
//
// The application's icon for task bars and switchers (the identity's first icon
// name in the image library, at 16 to 256 pixels) is drawn and handed to the window system once
// the first window has painted its first frame: nothing in that frame needs it.
//
// Terminate() hides every window and ends the process with the delegate's exit
// status (0 without a delegate): nothing of the caller runs afterwards, as on
// the desktop. (Tests pass their own `exit_process`; when it returns, Terminate
// returns too.)
//
// The main menu: on macOS the native menu bar. Elsewhere a popup menu that
// right-click on a window or F10 opens; every item's key equivalent is a
// shortcut of every window while that window is active (QtKeyEquivalent for the
// mapping). A chosen item runs its action.
//
// A menu of the same shape as the installed one (the same items, roles and key
// equivalents: a change of language) updates the installed one in place: its
// titles and actions change, every Qt object stays. On macOS there is one menu
// bar for the application's life, since the native menu follows the first one
// made and the merged About and Quit items are shared. Qt's Cocoa menu titles
// those two itself; AppMenuTranslator gives it the menu's own titles.
class QtApplication final : public Application {
 public:
  // Where the main menu goes: kNative is the menu bar on macOS, the popup
  // elsewhere. Tests ask for the menu bar on any platform.
  enum class MenuPlace { kNative, kMenuBar, kPopup };

  explicit QtApplication(ApplicationIdentity identity, const QtImageLibrary* images = nullptr,
                         std::function<void(int)> exit_process = nullptr,
                         MenuPlace menu_place = MenuPlace::kNative);
  ~QtApplication() override;
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;

  // Application.
  void SetDelegate(ApplicationDelegate* delegate) override { delegate_ = delegate; }
  int Run() override;
  void SetActivationPolicy(ActivationPolicy policy) override;
  void SetMainMenu(const Menu& menu) override;
  // True on macOS only.
  bool HasMenuBar() const override;
  void ActivateIgnoringOtherApps(bool flag) override;
  void Terminate() override;
  void OrderFrontStandardAboutPanel(const AboutPanelTexts& texts) override;
  std::unique_ptr<Window> CreateWindow(const WindowSpec& window_spec) override;

  // How windows made from now on paint their content (see QtWindow).
  void SetContentPainter(QtWindow::ContentPainter painter);

  // Opens the main menu as a popup at `global_position` (not on macOS).
  void PopUpMainMenu(const QPoint& global_position);
  // The popup that PopUpMainMenu shows; null before a menu is installed, and
  // with the menu bar.
  QMenu* popup_menu() const { return popup_; }
  // The menu bar, made with the first menu and kept; null with the popup.
  QMenuBar* menu_bar() const { return menu_bar_; }
  // The actions of the installed menu, one per item, in menu order.
  const std::vector<QAction*>& menu_actions() const { return actions_; }
  ActivationPolicy activation_policy() const { return policy_; }
  // The About panel while it is open, else null.
  QMessageBox* about_panel() const;

  // Called by QtWindow.
  void WindowCreated(QtWindow* window);
  void WindowClosedByUser(QtWindow* window);
  void WindowDestroyed(QtWindow* window);
  void WindowPainted(QtWindow* window);

 private:
  void ClearMenu(bool now);
  QAction* MakeAction(const MenuItem& item, QObject* parent);
  void AddItems(QMenu* into, const Menu& menu, bool inline_untitled_submenus);
  // Puts `menu`'s titles and actions on the installed objects, in the order
  // they were made.
  void UpdateInPlace(const Menu& menu);
  void UpdateItems(const Menu& menu, std::size_t* action_index, std::size_t* menu_index,
                   bool inline_untitled_submenus);
  void SetAppMenuTitles(const Menu& menu);
  void SetWindowIcon();

  const ApplicationIdentity identity_;
  const QtImageLibrary* images_;
  std::function<void(int)> exit_process_;
  ApplicationDelegate* delegate_ = nullptr;
  ActivationPolicy policy_ = ActivationPolicy::kRegular;
  QtWindow::ContentPainter painter_;
  std::vector<QtWindow*> windows_;
  const bool use_menu_bar_;
  std::vector<QAction*> actions_;
  // What each action runs; replaced in place by a menu of the same shape.
  std::vector<std::shared_ptr<std::function<void()>>> runs_;
  // The titled menus made for submenus, in the order they were made.
  std::vector<QMenu*> menus_;
  std::string menu_shape_;  // of the installed menu; empty for none
  QMenu* popup_ = nullptr;
  QMenuBar* menu_bar_ = nullptr;                   // with use_menu_bar_: for the application's life
  std::unique_ptr<AppMenuTranslator> translator_;  // with use_menu_bar_
  QPointer<QMessageBox> about_;
  bool terminating_ = false;
  bool icon_pending_ = false;
  // Context of calls put off to the event loop: they die with this object.
  std::unique_ptr<QObject> deferred_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_APPLICATION_H_
