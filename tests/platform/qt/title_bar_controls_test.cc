#include "platform/qt/title_bar_controls.h"

#include <optional>

#include <gtest/gtest.h>

#include "platform/window.h"

namespace zelvo {
namespace {

using Control = TitleBarControls::Control;

// What the WindowSpec allows is what works; zoom never does, and a press
// between or beside the circles finds nothing.
TEST(TitleBarControlsTest, OnlyTheControlsTheWindowAllowsWork) {
  struct Case {
    bool closable;
    bool miniaturizable;
    std::optional<Control> close, minimize;
  };
  const Case cases[] = {
      {true, true, Control::kClose, Control::kMinimize},
      {true, false, Control::kClose, std::nullopt},
      {false, true, std::nullopt, Control::kMinimize},
      {false, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.closable << c.miniaturizable);
    const TitleBarControls controls(c.closable, c.miniaturizable);
    EXPECT_EQ(controls.WorkingControlAt(TitleBarControls::RectOf(Control::kClose).center()),
              c.close);
    EXPECT_EQ(controls.WorkingControlAt(TitleBarControls::RectOf(Control::kMinimize).center()),
              c.minimize);
    EXPECT_EQ(controls.WorkingControlAt(TitleBarControls::RectOf(Control::kZoom).center()),
              std::nullopt);
    EXPECT_EQ(controls.WorkingControlAt(TitleBarControls::Area().bottomRight() + QPointF(1, 1)),
              std::nullopt);
  }
}

// The three sit left to right inside the strip, none overlapping the next,
// and together make up the area that takes a press.
TEST(TitleBarControlsTest, TheControlsSitInTheStripLeftToRight) {
  const QRectF close = TitleBarControls::RectOf(Control::kClose);
  const QRectF minimize = TitleBarControls::RectOf(Control::kMinimize);
  const QRectF zoom = TitleBarControls::RectOf(Control::kZoom);
  EXPECT_LE(close.right(), minimize.left());
  EXPECT_LE(minimize.right(), zoom.left());
  EXPECT_EQ(close.united(minimize).united(zoom), TitleBarControls::Area());
  EXPECT_GE(close.top(), 0);
  EXPECT_LE(close.bottom(), kTitleBarHeight);
}

}  // namespace
}  // namespace zelvo
