#include "platform/fake/fixed_text_measurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/geometry.h"

namespace zelvo {
namespace {

std::vector<std::string> Lines(const view::TextMetrics& m) {
  std::vector<std::string> out;
  for (const auto& line : m.lines) out.push_back(line.text);
  return out;
}

TEST(FixedTextMeasurerTest, BreaksAsDocumented) {
  struct Case {
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  // 10-pt glyphs are 5 pt wide.
  const std::vector<Case> cases = {
      {"aaaa bbbb cccc", view::kInfinity, {"aaaa bbbb cccc"}},
      {"aaaa bbbb cccc", 45, {"aaaa bbbb", "cccc"}},
      {"aaaa bbbb cccc", 44, {"aaaa", "bbbb", "cccc"}},
      {"abcdefgh", 20, {"abcd", "efgh"}},  // a word alone too wide breaks inside
      {"one\ntwo", view::kInfinity, {"one", "two"}},
      {"", 100, {""}},
      {"中文字", 9, {"中", "文", "字"}},  // no spaces needed between CJK characters
      {"中EN", 15, {"中EN"}},
  };
  FixedTextMeasurer m;
  for (const Case& c : cases) {
    view::TextMetrics t = m.Measure(c.text, view::Font{10}, c.width);
    EXPECT_EQ(Lines(t), c.lines) << c.text << " @ " << c.width;
    EXPECT_DOUBLE_EQ(t.height, 12.0 * static_cast<double>(c.lines.size())) << c.text;
  }
}

TEST(FixedTextMeasurerTest, KerningAddsToEveryGlyph) {
  FixedTextMeasurer m;
  view::Font tight{28, view::Weight::kSemibold, view::Design::kRounded, -0.3};
  view::TextMetrics t = m.Measure("Zelvo Installer", tight, view::kInfinity);
  EXPECT_DOUBLE_EQ(t.width, 15 * (14 - 0.3));
  EXPECT_DOUBLE_EQ(t.line_height, 28 * 1.2);
  EXPECT_DOUBLE_EQ(t.ascent, 28 * 0.9);
}

}  // namespace
}  // namespace zelvo
