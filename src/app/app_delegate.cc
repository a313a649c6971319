#include "app/app_delegate.h"

#include <any>
#include <optional>
#include <string_view>
#include <utility>

#include "l10n/l10n.h"

namespace zelvo {
namespace {

// The notification's object as text, when it is text at all.
std::optional<std::string_view> ObjectAsString(const std::any& object) {
  if (const auto* s = std::any_cast<std::string>(&object)) return *s;
  if (const auto* s = std::any_cast<std::string_view>(&object)) return *s;
  if (const auto* s = std::any_cast<const char*>(&object)) {
    if (*s != nullptr) return std::string_view(*s);
  }
  if (const auto* s = std::any_cast<char*>(&object)) {
    if (*s != nullptr) return std::string_view(*s);
  }
  return std::nullopt;
}

}  // namespace

AppDelegate::AppDelegate(const Desktop& desktop, ContentViewFactory make_content_view)
    : desktop_(desktop),
      make_content_view_(std::move(make_content_view)),
      current_language_(SystemDefault(*desktop.environment)),
      uninstall_(desktop) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::ApplicationDidFinishLaunching() {
  Application& app = *desktop_.application;
  app.SetActivationPolicy(ActivationPolicy::kRegular);
  // The menu exists before the window.
  BuildMenu();

  std::weak_ptr<AppDelegate*> self = self_;
  desktop_.notifications->AddObserver(kInstallerLanguageChanged,
                                      [self](const Notification& notification) {
                                        if (auto alive = self.lock()) {
                                          (*alive)->HandleLanguageChanged(notification);
                                        }
                                      });

  // The view is made before the window, so its language is fixed before
  // anything is shown.
  std::shared_ptr<ContentView> content = make_content_view_();
  content->SetFrameSize({kWindowSide, kWindowSide}, kTitleBarHeight);

  window_ = app.CreateWindow({0, 0, kWindowSide, kWindowSide}, kWindowStyleMask,
                             kBackingStoreBuffered, /*defer=*/false);
  window_->SetTitle(L10n(current_language_).WindowTitle());
  window_->SetTitlebarAppearsTransparent(true);
  window_->SetTitleVisibility(TitleVisibility::kHidden);
  window_->SetMovableByWindowBackground(true);
  window_->SetContentView(std::move(content));
  window_->SetContentSize({kWindowSide, kWindowSide});
  window_->SetContentMinSize({kWindowSide, kWindowSide});
  window_->SetContentMaxSize({kWindowSide, kWindowSide});
  window_->Center();
  window_->MakeKeyAndOrderFront();
  app.ActivateIgnoringOtherApps(true);
}

bool AppDelegate::PerformAction(const std::string& selector) {
  if (selector == "handleUninstall:") {
    HandleUninstall();
    return true;
  }
  if (selector == "terminate:") {
    // A running uninstall ends the application itself, after its result: the
    // quit waits for that instead of leaving its tool behind unreported.
    if (!is_uninstalling()) desktop_.application->Terminate();
    return true;
  }
  return false;
}

bool AppDelegate::ApplicationShouldTerminateAfterLastWindowClosed() {
  // As for Quit: a running uninstall ends the application after its result.
  return !is_uninstalling();
}

Menu AppDelegate::MakeMainMenu(InstallerLanguage language, Responder* target) {
  const L10n l(language);
  auto app_menu = std::make_shared<Menu>();
  app_menu->AddItemWithTitle(l.MenuAbout(), "orderFrontStandardAboutPanel:", "");
  app_menu->AddItem(MenuItem::Separator());
  MenuItem uninstall;
  uninstall.title = l.MenuUninstall();
  uninstall.action = "handleUninstall:";
  uninstall.key_equivalent = std::string(kDeleteKeyEquivalent);
  uninstall.modifier_mask = kUninstallModifierMask;
  uninstall.target = target;
  app_menu->AddItem(std::move(uninstall));
  app_menu->AddItem(MenuItem::Separator());
  // Quit keeps the platform's default modifiers (Command). It goes to the
  // delegate, which waits for a running uninstall.
  MenuItem quit;
  quit.title = l.MenuQuit();
  quit.action = "terminate:";
  quit.key_equivalent = "q";
  quit.target = target;
  app_menu->AddItem(std::move(quit));

  MenuItem app_menu_item;
  app_menu_item.submenu = std::move(app_menu);
  Menu main_menu;
  main_menu.AddItem(std::move(app_menu_item));
  return main_menu;
}

void AppDelegate::BuildMenu() {
  desktop_.application->SetMainMenu(MakeMainMenu(current_language_, this));
}

void AppDelegate::HandleLanguageChanged(const Notification& notification) {
  const std::optional<std::string_view> raw = ObjectAsString(notification.object);
  if (!raw) return;
  const std::optional<InstallerLanguage> language = InstallerLanguageFromRawValue(*raw);
  if (!language || *language == current_language_) return;
  current_language_ = *language;
  BuildMenu();
  if (window_) window_->SetTitle(L10n(current_language_).WindowTitle());
}

void AppDelegate::HandleUninstall() { uninstall_.Handle(current_language_); }

}  // namespace zelvo
