#include "platform/qt/qt_text_measurer.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QStringList>
#include <string>

#include "view/geometry.h"

namespace zelvo::view {
namespace {

const std::string kLong =
    "Installs Zelvo Mac App, which brings Zelvo CLI with it. The installation runs in a "
    "Terminal window, so you can follow every step.";

TEST(QtTextMeasurerTest, FontSizesArePixelsAndWeightsAreCssNumbers) {
  QFont f = QtTextMeasurer::MakeQFont(Font{15, Weight::kSemibold, Design::kDefault, -0.3});
  EXPECT_EQ(f.pixelSize(), 15);
  EXPECT_EQ(f.weight(), QFont::DemiBold);
  EXPECT_EQ(f.letterSpacingType(), QFont::AbsoluteSpacing);
  EXPECT_NEAR(f.letterSpacing(), -0.3, 1.0 / 64);  // Qt keeps 1/64 px
  EXPECT_EQ(f.families().value(0), QStringLiteral("Inter"));
  EXPECT_EQ(f.families().value(1), QStringLiteral("Noto Sans CJK SC"));
  EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Inter"));
  QFont rounded = QtTextMeasurer::MakeQFont(Font{28, Weight::kSemibold, Design::kRounded});
  EXPECT_EQ(rounded.families().value(1), QStringLiteral("Noto Sans CJK SC"));
}

TEST(QtTextMeasurerTest, WrapsWithinTheWidthAndKeepsItsBreaksAtItsOwnWidth) {
  QtTextMeasurer m;
  for (double width : {120.0, 200.0, 331.0}) {
    TextMetrics t = m.Measure(kLong, Font{13}, width);
    ASSERT_GT(t.lines.size(), 1u) << width;
    std::string joined;
    for (const TextLine& line : t.lines) {
      EXPECT_LE(line.width, width + 1e-6) << line.text;
      joined += (joined.empty() ? "" : " ") + line.text;
    }
    EXPECT_EQ(joined, kLong) << "no text is lost at the breaks";
    EXPECT_DOUBLE_EQ(t.height, t.line_height * static_cast<double>(t.lines.size()));
    // The layout measures again at the width it got: the same lines.
    EXPECT_EQ(m.Measure(kLong, Font{13}, t.width + 1e-6).lines, t.lines);
  }
  TextMetrics one = m.Measure(kLong, Font{13}, kInfinity);
  EXPECT_EQ(one.lines.size(), 1u);
}

TEST(QtTextMeasurerTest, KerningAndSizeChangeTheWidth) {
  QtTextMeasurer m;
  const double plain = m.Measure("Zelvo Installer", Font{28, Weight::kSemibold}, kInfinity).width;
  const double tight =
      m.Measure("Zelvo Installer", Font{28, Weight::kSemibold, Design::kDefault, -0.3}, kInfinity)
          .width;
  EXPECT_NEAR(plain - tight, 0.3 * 15, 0.5);  // 15 characters, each 0.3 closer
  EXPECT_GT(m.Measure("abc", Font{15}, kInfinity).width,
            m.Measure("abc", Font{11}, kInfinity).width);
}

TEST(QtTextMeasurerTest, NewlinesBreakLines) {
  QtTextMeasurer m;
  TextMetrics t = m.Measure("one\ntwo", Font{13}, kInfinity);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[0].text, "one");
  EXPECT_EQ(t.lines[1].text, "two");
  EXPECT_EQ(m.Measure("", Font{13}, kInfinity).lines.size(), 1u);
}

TEST(QtTextMeasurerTest, ChineseWrapsBetweenCharacters) {
  QtTextMeasurer m;
  const std::string zh = "安装 Zelvo Mac App, 它会同时带来 Zelvo CLI. 安装过程在终端窗口中进行.";
  TextMetrics t = m.Measure(zh, Font{13}, 150);
  ASSERT_GT(t.lines.size(), 1u);
  for (const TextLine& line : t.lines) EXPECT_LE(line.width, 150 + 1e-6) << line.text;
}

}  // namespace
}  // namespace zelvo::view
