#include "app/app_delegate.h"

#include <utility>

#include "app/exit_status.h"
#include "app/installer_identity.h"
#include "l10n/l10n.h"

namespace zelvo {
AppDelegate::AppDelegate(Desktop& desktop, ContentViewFactory make_content_view)
    : desktop_(desktop),
      make_content_view_(std::move(make_content_view)),
      current_language_(SystemDefault(desktop.environment())),
      uninstall_(desktop) {}

AppDelegate::~AppDelegate() {
  // The application may outlive it (an uninstall's result still ends it): it
  // must not ask a delegate that is gone for the exit status.
  desktop_.application().SetDelegate(nullptr);
}

void AppDelegate::SetSingleInstance(SingleInstance* instance,
                                    SingleInstance::Activation own_launch) {
  single_instance_ = instance;
  own_launch_ = std::move(own_launch);
}

void AppDelegate::ApplicationDidFinishLaunching() {
  Application& app = desktop_.application();
  if (single_instance_ != nullptr) {
    // Before anything is shown: a second launch only brings the first forward.
    if (single_instance_->Claim(own_launch_) == SingleInstance::Role::kForwarded) {
      app.Terminate();
      return;
    }
    single_instance_->SetActivationHandler(
        [weak = anchor_.Weak()](const SingleInstance::Activation& /*activation*/) {
          if (AppDelegate* self = weak.Get()) self->HandleActivation();
        });
  }
  desktop_.notifications().AddObserver(kInstallRunOutcome,
                                       [weak = anchor_.Weak()](const InstallRunUpdate& update) {
                                         if (AppDelegate* self = weak.Get()) {
                                           self->last_run_ = update.outcome;
                                         }
                                       });
  desktop_.notifications().AddObserver(kUninstallFinished,
                                       [weak = anchor_.Weak()](const bool& all_ok) {
                                         if (AppDelegate* self = weak.Get()) {
                                           self->uninstall_all_ok_ = all_ok;
                                         }
                                       });
  app.SetActivationPolicy(ActivationPolicy::kRegular);
  // The menu exists before the window.
  BuildMenu();

  desktop_.notifications().AddObserver(kInstallerLanguageChanged,
                                       [weak = anchor_.Weak()](const InstallerLanguage& language) {
                                         if (AppDelegate* self = weak.Get()) {
                                           self->HandleLanguageChanged(language);
                                         }
                                       });

  // The view is made before the window, so its language is fixed before
  // anything is shown.
  std::shared_ptr<ContentView> content = make_content_view_();
  content->SetFrameSize({kWindowSide, kWindowSide}, kTitleBarHeight);

  window_ = app.CreateWindow(MakeWindowSpec(current_language_));
  window_->SetContentView(std::move(content));
  window_->Center();
  window_->MakeKeyAndOrderFront();
  app.ActivateIgnoringOtherApps(true);
}

bool AppDelegate::ApplicationShouldTerminateAfterLastWindowClosed() {
  // As for Quit: a running uninstall ends the application after its result.
  return !is_uninstalling();
}

int AppDelegate::ApplicationExitStatus() {
  if (uninstall_all_ok_) return *uninstall_all_ok_ ? kExitOk : kExitUninstallIncomplete;
  if (!last_run_) return kExitOk;
  switch (*last_run_) {
    case RunOutcome::kStarted:
      return kExitInstallUnfinished;
    case RunOutcome::kSucceeded:
      return kExitOk;
    case RunOutcome::kFailed:
      return kExitInstallFailed;
    case RunOutcome::kNotStarted:
      return kExitInstallNotStarted;
  }
  return kExitOk;
}

void AppDelegate::HandleActivation() {
  if (!window_) return;
  window_->MakeKeyAndOrderFront();
  desktop_.application().ActivateIgnoringOtherApps(true);
}

void AppDelegate::HandleQuit() {
  // A running uninstall ends the application itself, after its result: the
  // quit waits for that instead of leaving its tool behind unreported.
  if (!is_uninstalling()) desktop_.application().Terminate();
}

WindowSpec AppDelegate::MakeWindowSpec(InstallerLanguage language) {
  WindowSpec window_spec;
  window_spec.title = L10n(language).WindowTitle();
  window_spec.content_size = {kWindowSide, kWindowSide};
  window_spec.closable = true;
  window_spec.miniaturizable = true;
  return window_spec;
}

Menu AppDelegate::MakeMainMenu(InstallerLanguage language, MenuActions actions) {
  const L10n l(language);
  auto app_menu = std::make_shared<Menu>();
  MenuItem about;
  about.title = l.MenuAbout();
  about.action = std::move(actions.about);
  about.role = MenuRole::kAbout;
  app_menu->AddItem(std::move(about));
  app_menu->AddItem(MenuItem::Separator());
  MenuItem uninstall;
  uninstall.title = l.MenuUninstall();
  uninstall.action = std::move(actions.uninstall);
  uninstall.key_equivalent = std::string(kDeleteKeyEquivalent);
  uninstall.modifier_mask = kUninstallModifierMask;
  app_menu->AddItem(std::move(uninstall));
  app_menu->AddItem(MenuItem::Separator());
  // Quit keeps the platform's default modifiers (Command).
  MenuItem quit;
  quit.title = l.MenuQuit();
  quit.action = std::move(actions.quit);
  quit.role = MenuRole::kQuit;
  quit.key_equivalent = std::string("q");
  app_menu->AddItem(std::move(quit));

  MenuItem app_menu_item;
  app_menu_item.submenu = std::move(app_menu);
  Menu main_menu;
  main_menu.AddItem(std::move(app_menu_item));
  return main_menu;
}

void AppDelegate::BuildMenu() {
  Application* app = &desktop_.application();
  desktop_.application().SetMainMenu(MakeMainMenu(
      current_language_, {.about =
                              [app, language = current_language_] {
                                app->OrderFrontStandardAboutPanel(InstallerAboutPanel(language));
                              },
                          .uninstall =
                              [weak = anchor_.Weak()] {
                                if (AppDelegate* self = weak.Get()) {
                                  self->HandleUninstall();
                                }
                              },
                          .quit =
                              [app, weak = anchor_.Weak()] {
                                // Quit waits for a running uninstall.
                                if (AppDelegate* self = weak.Get()) {
                                  self->HandleQuit();
                                } else {
                                  app->Terminate();
                                }
                              }}));
}

void AppDelegate::HandleLanguageChanged(InstallerLanguage language) {
  if (language == current_language_) return;
  current_language_ = language;
  BuildMenu();
  if (window_) window_->SetTitle(L10n(current_language_).WindowTitle());
}

void AppDelegate::HandleUninstall() { uninstall_.Handle(current_language_); }

}  // namespace zelvo
