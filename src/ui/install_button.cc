// The install button of the installer view: its four forms and the presses
// they hand over to the run.

#include <optional>
#include <string>
#include <utility>

#include "install/terminal_launcher.h"
#include "platform/desktop.h"
#include "ui/installer_view.h"
#include "ui/theme.h"
#include "view/view.h"

namespace zelvo {

using view::Color;
using view::Design;
using view::FlexibleFrame;
using view::kInfinity;
using view::Node;
using view::VAlign;
using view::Weight;

namespace {

// The box both forms share, so that swapping one for the other moves nothing:
// the full width offered, exactly 52 pt high.
Node ButtonBox(const Node& row) {
  return row.Frame(FlexibleFrame{.max_width = kInfinity}).Frame(std::nullopt, 52);
}

// How the button changes into its form for `state`.
view::Animation AnimationInto(const InstallState& state) {
  switch (state.kind()) {
    case InstallState::Kind::kInstalling:
      return view::Animation::EaseInOut(0.25);
    case InstallState::Kind::kSucceeded:
    case InstallState::Kind::kFailed:
      return view::Animation::EaseInOut(0.3);
    case InstallState::Kind::kIdle:
      break;
  }
  return view::Animation::Default();
}

view::LinearGradient BrandFill() {
  return {{Theme::kBrandPressed, Theme::Tint(Theme::kBrandPressed, 0.85)},
          view::UnitPoint::Top(),
          view::UnitPoint::Bottom()};
}

view::LinearGradient FailedFill() {
  return {{Theme::kZelvoSurfaceLt, Theme::kZelvoSurface},
          view::UnitPoint::Top(),
          view::UnitPoint::Bottom()};
}

}  // namespace

Node InstallerView::ActionButton(const std::string& icon, const std::string& title,
                                 const view::Fill& fill, std::function<void()> action) {
  const Node row = view::HStack(VAlign::kCenter, 10,
                                {
                                    view::SymbolImage(icon, 15, Weight::kSemibold),
                                    view::Text(title).Font(15, Weight::kSemibold, Design::kRounded),
                                })
                       .Foreground(Color::White());
  const Node label =
      ButtonBox(row)
          .Background(view::RoundedRectangle(12).Fill(fill))
          .Overlay(view::RoundedRectangle(12).Stroke(Theme::Tint(Color::White(), 0.06), 1))
          .Shadow(Theme::Tint(Color::Black(), 0.35), 10, 0, 4);
  return view::Button(label, std::move(action))
      .FocusRingStyle(Theme::FocusRing(view::ShapeKind::kRoundedRectangle, 15, 3));
}

Node InstallerView::InstallingButton(const L10n& l) {
  const Node row =
      view::HStack(
          VAlign::kCenter, 10,
          {
              view::Spinner(Theme::kZelvoText2),
              view::Text(l.ButtonInstalling()).Font(15, Weight::kSemibold, Design::kRounded),
          })
          .Foreground(Theme::kZelvoText2);
  // Not a button: no action, no shortcut; a click on it does nothing. Screen
  // readers read it as the install button, busy.
  return ButtonBox(row)
      .Background(view::RoundedRectangle(12).Fill(Theme::Tint(Color::White(), 0.05)))
      .Overlay(view::RoundedRectangle(12).Stroke(Theme::Tint(Color::White(), 0.08), 1))
      .Accessibility({.busy = true});
}

Node InstallerView::InstallButton(const L10n& l) {
  const InstallState& state = run_.state();
  switch (state.kind()) {
    case InstallState::Kind::kIdle:
      return ActionButton("arrow.down.circle.fill", l.ButtonInstallApp(), BrandFill(),
                          [this] { TriggerInstall(); })
          .DefaultActionShortcut()
          .Tag(kTagInstallButton);
    case InstallState::Kind::kInstalling:
      return InstallingButton(l).Tag(kTagInstallButton);
    case InstallState::Kind::kSucceeded:
      return ActionButton("checkmark.circle.fill", l.ButtonSucceeded(), BrandFill(),
                          [this] { Quit(); })
          .DefaultActionShortcut()
          .Tag(kTagInstallButton);
    case InstallState::Kind::kFailed:
      // No default-action shortcut: Return must not start another run by itself.
      return ActionButton("arrow.clockwise", l.ButtonFailed(state.exit_code()), FailedFill(),
                          [this] { run_.Reset(); })
          .Tag(kTagInstallButton);
  }
  return view::EmptyView();
}

void InstallerView::TriggerInstall() {
  // Never while an uninstall runs: the form is disabled then (GlassCard), so no
  // press reaches this.
  run_.Start(L10n(language_));
}

void InstallerView::Quit() {
  run_.CloseLatestWindow();
  desktop_.application().Terminate();
}

void InstallerView::OnRunChange(const InstallRun::Change& change) {
  // The run holds the state already; the host redraws from it, animated (and
  // only where the drawing changed: a failed launch leaves the form as it was).
  Animate(AnimationInto(change.state), {});
  if (change.launch_failure) {
    // Modal; the answer changes nothing.
    desktop_.alerts().RunModal(
        TerminalLauncher::FailureAlert(L10n(language_), *change.launch_failure));
  }
}

}  // namespace zelvo
