// The menu control of the installer view: where the application's menu has no
// menu bar of its own, a small control at the right end of the title-bar strip
// opens it from the window, so About and Uninstall can be found without knowing
// the right-click or F10.

#include <optional>

#include "l10n/l10n.h"
#include "platform/application.h"
#include "ui/installer_view.h"
#include "ui/theme.h"
#include "view/view.h"

namespace zelvo {

using view::Node;
using view::ShapeKind;
using view::Weight;

Node InstallerView::MenuControl() {
  if (desktop_.application().HasMenuBar()) return view::EmptyView();
  // Drawn like the strip's own controls: a small glyph centred in the strip's
  // height, as far in from the right edge as the close control is from the left.
  const Node glyph =
      view::SymbolImage("line.3.horizontal", 12, Weight::kSemibold).Foreground(Theme::kZelvoText2);
  return view::Button(glyph.Frame(kMenuControlSide, kMenuControlSide), [this] { ShowMenu(); })
      .ContentShapeRect()
      .FocusRingStyle(Theme::FocusRing(ShapeKind::kRoundedRectangle, 6, -4))
      .Accessibility({.label = L10n(language_).MenuControl()})
      .Tag(kTagMenuControl);
}

void InstallerView::ShowMenu() {
  const std::optional<Rect> frame = host_->FrameOf(kTagMenuControl);
  if (frame) host_->ShowMenu(*frame);
}

}  // namespace zelvo
