#include "ui/installer_view.h"

#include <utility>

#include "install/job_notifications.h"
#include "platform/environment.h"
#include "ui/theme.h"
#include "view/view.h"

namespace zelvo {

using view::Alignment;
using view::Color;
using view::Design;
using view::Edges;
using view::FlexibleFrame;
using view::HAlign;
using view::kInfinity;
using view::Node;
using view::VAlign;
using view::Weight;

std::shared_ptr<InstallerView> InstallerView::Create(Desktop& desktop) {
  return std::shared_ptr<InstallerView>(new InstallerView(desktop));
}

InstallerView::InstallerView(Desktop& desktop)
    : desktop_(desktop),
      language_(SystemDefault(desktop.environment())),
      run_(desktop, [this](const InstallRun::Change& change) { OnRunChange(change); }) {
  desktop_.notifications().AddObserver(kUninstallStarted, [weak = anchor_.Weak()](const bool&) {
    InstallerView* self = weak.Get();
    if (self == nullptr || self->uninstalling_) return;
    if (self->host_ == nullptr) {
      self->uninstalling_ = true;
      return;
    }
    self->Animate(view::Animation::Default(), [self] { self->uninstalling_ = true; });
  });
}

InstallerView::~InstallerView() = default;

Node InstallerView::Body() {
  const L10n l(language_);
  return view::ZStack(Alignment::Center(),
                      {
                          Theme::BackgroundGradient().Tag(kTagBackground),
                          MainColumn(l),
                          LanguageToggle()
                              .Padding(Edges::kTop, 14)
                              .Padding(Edges::kTrailing, 18)
                              .Frame(FlexibleFrame{.max_width = kInfinity,
                                                   .max_height = kInfinity,
                                                   .alignment = Alignment::TopTrailing()})
                              .ZIndex(20),
                          MenuControl()
                              .Frame(FlexibleFrame{.max_width = kInfinity,
                                                   .max_height = kInfinity,
                                                   .alignment = Alignment::TopTrailing()})
                              .IgnoresSafeArea()
                              .ZIndex(30),
                      })
      // Posts after every real change of the language, never at first display.
      .OnChange(std::string(RawValue(language_)),
                [this](const std::string&) { PostLanguageChanged(); });
}

Node InstallerView::MainColumn(const L10n& l) {
  return view::VStack(HAlign::kCenter, 0,
                      {
                          GlassCard(l).Padding(Edges::kHorizontal, 28).Padding(Edges::kTop, 16),
                          view::Spacer(6).Tag(kTagFlexibleSpace),
                          Footer(l).Padding(Edges::kBottom, 12),
                      });
}

Node InstallerView::GlassCard(const L10n& l) {
  // While an uninstall runs, the install form stays, dimmed and disabled: no
  // press reaches it, Tab passes it by, and screen readers hear it unavailable.
  const Node button = uninstalling_ ? InstallButton(l).Disabled().Opacity(0.45) : InstallButton(l);
  return view::VStack(HAlign::kCenter, 18,
                      {LogoBlock(), TitleBlock(l), DescriptionBlock(l), button})
      .Padding(Edges::kHorizontal, 28)
      .Padding(Edges::kVertical, 26)
      .Background(view::RoundedRectangle(28).Fill(Theme::Tint(Color::White(), 0.04)))
      .Overlay(view::RoundedRectangle(28).Stroke(Theme::Tint(Color::White(), 0.08), 1))
      .Shadow(Theme::Tint(Color::Black(), 0.5), 32, 0, 16)
      .Tag(kTagGlassCard);
}

Node InstallerView::LogoBlock() const {
  const Node tile =
      view::RoundedRectangle(20)
          .Fill(view::LinearGradient{
              {Theme::Tint(Theme::kBrandPrimary, 0.3), Theme::Tint(Theme::kBrandHover, 0.18)},
              view::UnitPoint::TopLeading(),
              view::UnitPoint::BottomTrailing()})
          .Frame(84, 84)
          .Overlay(view::RoundedRectangle(20).Stroke(Theme::Tint(Color::White(), 0.08), 1))
          .Shadow(Theme::Tint(Theme::kBrandPrimary, 0.2), 18, 0, 8);

  // The application's own icon first, then the product logo, then the monogram.
  std::optional<ImageInfo> image = desktop_.images().ImageNamed("AppIcon");
  if (!image) image = desktop_.images().ImageNamed("zelvo-logo");
  const Node logo =
      image ? view::NamedImage(*image, 14).Frame(60, 60)
            : view::Text("Z").Font(40, Weight::kBold, Design::kRounded).Foreground(Color::White());
  return view::ZStack(Alignment::Center(), {tile, logo}).Tag(kTagLogoBlock);
}

Node InstallerView::TitleBlock(const L10n& l) {
  return view::VStack(
             HAlign::kCenter, 6,
             {
                 view::Text(l.WindowTitle())
                     .Font(28, Weight::kSemibold, Design::kRounded)
                     .Kerning(-0.3)
                     .Foreground(Color::White()),
                 view::Text(l.Subtitle()).Font(13, Weight::kMedium).Foreground(Theme::kZelvoText2),
             })
      .Tag(kTagTitleBlock);
}

Node InstallerView::DescriptionBlock(const L10n& l) {
  return view::HStack(
             VAlign::kTop, 12,
             {
                 // The app badge's art is a little wider than tall.
                 view::SymbolImage("app.badge.checkmark", 20, Weight::kSemibold, {1.25, 1.15})
                     .Foreground(Theme::kBrandPrimary)
                     .Padding(Edges::kTop, 2),
                 view::Text(l.AppDescription())
                     .Font(13)
                     .Foreground(Theme::Tint(Theme::kZelvoText2, 0.9)),
                 view::Spacer(0),
             })
      .Padding(Edges::kHorizontal, 14)
      .Padding(Edges::kVertical, 14)
      .Frame(FlexibleFrame{.max_width = kInfinity, .alignment = Alignment::Leading()})
      .Background(view::RoundedRectangle(12).Fill(Theme::Tint(Color::White(), 0.05)))
      .Overlay(view::RoundedRectangle(12).Stroke(Theme::Tint(Theme::kBrandPrimary, 0.35), 1))
      .Tag(kTagDescriptionBlock);
}

Node InstallerView::Footer(const L10n& l) {
  return view::VStack(HAlign::kCenter, 4,
                      {
                          view::Text(l.FooterHint()).Font(11).Foreground(Theme::kZelvoText2),
                          view::Text(l.FooterCopyright()).Font(10).Foreground(Theme::kZelvoText3),
                      })
      .Tag(kTagFooter);
}

void InstallerView::Animate(const view::Animation& animation, const std::function<void()>& mutate) {
  host_->WithAnimation(animation, mutate);
}

InstallerContent MakeInstallerContent(Desktop& desktop, const view::TextMeasurer& measurer) {
  std::shared_ptr<InstallerView> view = InstallerView::Create(desktop);
  InstallerView* raw = view.get();
  // The body function holds the only owning reference: the host owns the view.
  auto host = std::make_shared<view::HostingView>(
      [owned = std::move(view)] { return owned->Body(); }, desktop.run_loop(), measurer);
  raw->AttachHost(host.get());
  return InstallerContent{std::move(host), raw};
}

}  // namespace zelvo
