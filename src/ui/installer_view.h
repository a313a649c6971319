#ifndef ZELVO_UI_INSTALLER_VIEW_H_
#define ZELVO_UI_INSTALLER_VIEW_H_

#include <functional>
#include <memory>
#include <string>

#include "install/install_run.h"
#include "install/install_state.h"
#include "l10n/installer_language.h"
#include "l10n/l10n.h"
#include "platform/desktop.h"
#include "platform/run_loop.h"
#include "platform/weak_anchor.h"
#include "ui/hosting_view.h"
#include "view/animation.h"
#include "view/color.h"
#include "view/node.h"
#include "view/text_measurer.h"

namespace zelvo {

// The root view of the installer's only window: the state of the whole screen
// and the tree that shows it (background, card with logo, title, description and
// install button, footer, language toggle) and, where the application's menu
// has no menu bar to live in, the menu control at the right end of the
// title-bar strip, which opens that menu from the window.
//
// State, all of it owned here and kept across rebuilds:
//   language            starts from SystemDefault(desktop.environment()), read once
//   uninstalling        set once an uninstall has started (kUninstallStarted):
//                       from then on a press starts no run and the install
//                       form is dimmed
// The run itself (launch, poll, the terminal's reports, the verdict) is the
// InstallRun the view owns; the button's press hands over to it, and each
// change it publishes is shown, animated, with the launch failure alert when
// the change carries a failure.
//
// Ownership: made by MakeInstallerContent, owned by the HostingView that shows
// it (through the body function), so it lives exactly as long as that host. It
// asks the host to rebuild (animated) after each state change. Work queued for
// it holds it through its WeakAnchor: once the host (and with it this view) is
// gone that work does nothing, and the run it owns goes with it.
//
// Main thread only. The desktop must outlive the view.
class InstallerView {
 public:
  // Tags of the nodes whose frames tests and tools look up.
  static constexpr char kTagBackground[] = "background";
  static constexpr char kTagGlassCard[] = "glassCard";
  static constexpr char kTagLogoBlock[] = "logoBlock";
  static constexpr char kTagTitleBlock[] = "titleBlock";
  static constexpr char kTagDescriptionBlock[] = "descriptionBlock";
  static constexpr char kTagInstallButton[] = "installButton";
  static constexpr char kTagFlexibleSpace[] = "flexibleSpace";
  static constexpr char kTagFooter[] = "footer";
  static constexpr char kTagLanguageToggle[] = "languageToggle";
  static constexpr char kTagLangZh[] = "langButton.zh";
  static constexpr char kTagLangEn[] = "langButton.en";
  static constexpr char kTagLangDot[] = "languageToggle.dot";
  static constexpr char kTagMenuControl[] = "menuControl";

  // The menu control's side: a square at the right end of the title-bar strip,
  // as high as the strip.
  static constexpr double kMenuControlSide = 28;

  // Use MakeInstallerContent, which gives the view to its host.
  static std::shared_ptr<InstallerView> Create(Desktop& desktop);
  ~InstallerView();
  InstallerView(const InstallerView&) = delete;
  InstallerView& operator=(const InstallerView&) = delete;

  // The whole tree from the current state. Every text is taken afresh from
  // L10n(language). Called by the host on every rebuild.
  view::Node Body();

  // The host that shows this view; state changes rebuild it. Not owning (the
  // host owns the view). Attached by MakeInstallerContent, before any change.
  void AttachHost(view::HostingView* host) { host_ = host; }

  // Read-only state, for the application and tests.
  InstallerLanguage language() const { return language_; }
  const InstallState& install_state() const { return run_.state(); }
  bool uninstalling() const { return uninstalling_; }

 private:
  explicit InstallerView(Desktop& desktop);

  // Layout blocks (installer_view.cc).
  view::Node MainColumn(const L10n& l);
  view::Node GlassCard(const L10n& l);
  view::Node LogoBlock() const;
  static view::Node TitleBlock(const L10n& l);
  static view::Node DescriptionBlock(const L10n& l);
  static view::Node Footer(const L10n& l);

  // The install button and its actions (install_button.cc).
  static view::Node ActionButton(const std::string& icon, const std::string& title,
                                 const view::Fill& fill, std::function<void()> action);
  static view::Node InstallingButton(const L10n& l);
  view::Node InstallButton(const L10n& l);
  void TriggerInstall();
  void Quit();
  // Shows what the run published.
  void OnRunChange(const InstallRun::Change& change);

  // The language toggle (language_toggle.cc).
  view::Node LanguageToggle();
  view::Node LangButton(const std::string& label, InstallerLanguage lang);
  void SelectLanguage(InstallerLanguage lang);
  void PostLanguageChanged();

  // The menu control (menu_control.cc): only where there is no menu bar.
  view::Node MenuControl();
  void ShowMenu();

  // Changes state inside `animation` through the host.
  void Animate(const view::Animation& animation, const std::function<void()>& mutate);

  Desktop& desktop_;
  view::HostingView* host_ = nullptr;

  InstallerLanguage language_;
  InstallRun run_;
  bool uninstalling_ = false;
  // Work queued for the view holds it through this. Last, so it is cut first.
  WeakAnchor<InstallerView> anchor_{this};
};

// The window's content: the host, which owns the view, and the view itself
// (valid for as long as `host` lives).
struct InstallerContent {
  std::shared_ptr<view::HostingView> host;
  InstallerView* view = nullptr;
};

// Creates the InstallerView and the HostingView that shows and owns it. The
// host's run loop is desktop.run_loop(); `measurer` must outlive the host. The
// caller gives the host its frame (SetFrameSize) before it is drawn.
InstallerContent MakeInstallerContent(Desktop& desktop, const view::TextMeasurer& measurer);

}  // namespace zelvo

#endif  // ZELVO_UI_INSTALLER_VIEW_H_
