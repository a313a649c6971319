// The language toggle of the installer view: two fixed labels in a capsule, the
// current language highlighted, and the notification of a real change.

#include <string>

#include "platform/notification_center.h"
#include "ui/installer_view.h"
#include "ui/theme.h"
#include "view/view.h"

namespace zelvo {

using view::Color;
using view::Edges;
using view::FlexibleFrame;
using view::Node;
using view::VAlign;
using view::Weight;

Node InstallerView::LanguageToggle() {
  // The labels are not translated: only the highlight moves. Screen readers
  // read the two choices by the languages' own names, the chosen one selected.
  return view::HStack(VAlign::kCenter, 4,
                      {
                          LangButton("中", InstallerLanguage::kZh).Tag(kTagLangZh),
                          view::Text("·")
                              .Font(11)
                              .Foreground(Theme::kZelvoText3)
                              .Accessibility({.hidden = true})
                              .Tag(kTagLangDot),
                          LangButton("EN", InstallerLanguage::kEn).Tag(kTagLangEn),
                      })
      .Padding(Edges::kHorizontal, 10)
      .Padding(Edges::kVertical, 5)
      .Background(view::Capsule().Fill(Theme::Tint(Color::White(), 0.06)))
      .Overlay(view::Capsule().Stroke(Theme::Tint(Color::White(), 0.1), 1))
      .Tag(kTagLanguageToggle);
}

Node InstallerView::LangButton(const std::string& label, InstallerLanguage lang) {
  const bool selected = lang == language_;
  const Node text = view::Text(label)
                        .Font(11, selected ? Weight::kSemibold : Weight::kMedium)
                        .Foreground(selected ? Theme::kBrandHover : Theme::kZelvoText2);
  // At least 20 pt wide, and the whole box takes clicks, not just the glyphs.
  return view::Button(text.Frame(FlexibleFrame{.min_width = 20}),
                      [this, lang] { SelectLanguage(lang); })
      .ContentShapeRect()
      .FocusRingStyle(Theme::FocusRing(view::ShapeKind::kCapsule, 0, 3))
      .Accessibility(
          {.label = lang == InstallerLanguage::kZh ? "中文" : "English", .selected = selected});
}

void InstallerView::SelectLanguage(InstallerLanguage lang) {
  if (lang == language_) return;
  Animate(view::Animation::EaseInOut(0.18), [&] { language_ = lang; });
}

void InstallerView::PostLanguageChanged() {
  desktop_.notifications().Post(kInstallerLanguageChanged, language_);
}

}  // namespace zelvo
