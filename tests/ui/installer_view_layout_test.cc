// The window's layout with exact numbers. The fixed metrics make every text's
// size computable by hand: a glyph is half an em wide, a line 1.2 em high.

#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "l10n/l10n.h"
#include "platform/fake/fixed_text_measurer.h"
#include "ui/installer_view.h"
#include "ui/installer_view_fixture.h"
#include "view/view_test_util.h"

namespace zelvo::testing {
namespace {

class InstallerViewLayoutTest : public InstallerViewFixture {
 protected:
  Rect Frame(const char* tag) {
    std::optional<Rect> f = FrameOf(tag);
    EXPECT_TRUE(f.has_value()) << tag;
    return f.value_or(Rect{});
  }
  static double Bottom(const Rect& r) { return r.y + r.height; }
  static double Right(const Rect& r) { return r.x + r.width; }
};

// Measures like FixedTextMeasurer, but the description needs `extra_lines`
// more lines than it would: a much longer text in the same box.
class LongDescriptionMeasurer final : public view::TextMeasurer {
 public:
  explicit LongDescriptionMeasurer(int extra_lines) : extra_lines_(extra_lines) {}
  view::TextMetrics Measure(std::string_view text, const view::Font& font,
                            double max_width) const override {
    view::TextMetrics m = base_.Measure(text, font, max_width);
    if (text == L10n(InstallerLanguage::kEn).AppDescription()) {
      for (int i = 0; i < extra_lines_; ++i) m.lines.push_back({"more", 4 * font.size / 2});
      m.height = m.lines.size() * m.line_height;
    }
    return m;
  }

 private:
  FixedTextMeasurer base_;
  int extra_lines_;
};

TEST_F(InstallerViewLayoutTest, TheCardSpansTheWindowBetweenItsMargins) {
  Show();
  const Rect card = Frame(InstallerView::kTagGlassCard);
  EXPECT_EQ(card.x, 28);
  EXPECT_EQ(card.width, 464);
  EXPECT_EQ(card.y, kTitleBarHeight + 16);  // at the top of the safe area
  // 408 pt of content: the description box and the button take all of it.
  for (const char* tag : {InstallerView::kTagDescriptionBlock, InstallerView::kTagInstallButton}) {
    SCOPED_TRACE(tag);
    const Rect r = Frame(tag);
    EXPECT_EQ(r.x, 56);
    EXPECT_EQ(r.width, 408);
  }
  EXPECT_EQ(Frame(InstallerView::kTagInstallButton).height, 52);
}

TEST_F(InstallerViewLayoutTest, TheCardStacksItsBlocksWithItsSpacingAndPadding) {
  Show();
  const Rect card = Frame(InstallerView::kTagGlassCard);
  const Rect logo = Frame(InstallerView::kTagLogoBlock);
  const Rect title = Frame(InstallerView::kTagTitleBlock);
  const Rect description = Frame(InstallerView::kTagDescriptionBlock);
  const Rect button = Frame(InstallerView::kTagInstallButton);
  EXPECT_EQ(logo, (Rect{218, 70, 84, 84}));  // centred, 26 below the card's top
  EXPECT_DOUBLE_EQ(title.y, Bottom(logo) + 18);
  EXPECT_DOUBLE_EQ(description.y, Bottom(title) + 18);
  EXPECT_DOUBLE_EQ(button.y, Bottom(description) + 18);
  EXPECT_DOUBLE_EQ(Bottom(card), Bottom(button) + 26);
  EXPECT_DOUBLE_EQ(title.x + title.width / 2, 260);
  // Title: 28 pt semibold rounded with -0.3 kerning; subtitle 13 pt; gap 6.
  // 15 glyphs of 14 - 0.3 = 205.5 wide, 33.6 high; the subtitle line 15.6 high.
  EXPECT_DOUBLE_EQ(title.height, 33.6 + 6 + 15.6);
  // The description box: 14 pt inside on every side around a two-line text.
  EXPECT_DOUBLE_EQ(description.height, 14 + 2 * 15.6 + 14);
}

TEST_F(InstallerViewLayoutTest, TheFooterSitsAtTheBottomAndTheSpaceAboveItAbsorbsTheRest) {
  Show();
  const Rect card = Frame(InstallerView::kTagGlassCard);
  const Rect space = Frame(InstallerView::kTagFlexibleSpace);
  const Rect footer = Frame(InstallerView::kTagFooter);
  EXPECT_DOUBLE_EQ(Bottom(footer), 520 - 12);
  EXPECT_DOUBLE_EQ(space.y, Bottom(card));
  EXPECT_DOUBLE_EQ(Bottom(space), footer.y);
  // 11-pt hint line, 4 pt gap, 10-pt copyright line.
  EXPECT_DOUBLE_EQ(footer.height, 13.2 + 4 + 12);
  EXPECT_DOUBLE_EQ(footer.x + footer.width / 2, 260);
}

TEST_F(InstallerViewLayoutTest, ALongerDescriptionShrinksTheSpaceButNeverBelowSix) {
  struct Case {
    int extra_lines;
    double space;
  };
  // Two lines leave 78.4 pt; each extra 13-pt line takes 15.6 of it.
  for (const Case& c : {Case{0, 78.4}, Case{4, 78.4 - 4 * 15.6}, Case{5, 6}, Case{40, 6}}) {
    SCOPED_TRACE(c.extra_lines);
    LongDescriptionMeasurer measurer(c.extra_lines);
    Show(&measurer);
    const Rect card = Frame(InstallerView::kTagGlassCard);
    const Rect space = Frame(InstallerView::kTagFlexibleSpace);
    const Rect footer = Frame(InstallerView::kTagFooter);
    EXPECT_NEAR(space.height, c.space, 1e-9);
    EXPECT_GE(space.height, 6);
    EXPECT_DOUBLE_EQ(footer.y, Bottom(card) + space.height);
    EXPECT_EQ(card.width, 464);
    if (c.space > 6) {
      EXPECT_DOUBLE_EQ(Bottom(footer), 508);
      EXPECT_DOUBLE_EQ(card.y, 44);
    }
    content_ = {};
  }
}

TEST_F(InstallerViewLayoutTest, TheToggleKeepsToTheTopRightCorner) {
  for (InstallerLanguage lang : {InstallerLanguage::kEn, InstallerLanguage::kZh}) {
    environment_.languages = {lang == InstallerLanguage::kZh ? "zh-Hans" : "en-US"};
    Show();
    const Rect toggle = Frame(InstallerView::kTagLanguageToggle);
    EXPECT_DOUBLE_EQ(toggle.y, kTitleBarHeight + 14);
    EXPECT_DOUBLE_EQ(Right(toggle), 520 - 18);
    // 11-pt labels in boxes of at least 20, a 4-pt gap, 10 and 5 pt of padding.
    const Rect zh = Frame(InstallerView::kTagLangZh);
    const Rect dot = Frame(InstallerView::kTagLangDot);
    const Rect en = Frame(InstallerView::kTagLangEn);
    EXPECT_EQ(zh.width, 20);
    EXPECT_EQ(en.width, 20);
    EXPECT_DOUBLE_EQ(zh.x, toggle.x + 10);
    EXPECT_DOUBLE_EQ(dot.x, Right(zh) + 4);
    EXPECT_DOUBLE_EQ(en.x, Right(dot) + 4);
    EXPECT_DOUBLE_EQ(Right(toggle), Right(en) + 10);
    EXPECT_DOUBLE_EQ(toggle.height, 5 + 13.2 + 5);
    content_ = {};
  }
}

TEST_F(InstallerViewLayoutTest, TheMenuControlFillsTheRightEndOfTheStripClearOfTheToggle) {
  for (InstallerLanguage lang : {InstallerLanguage::kEn, InstallerLanguage::kZh}) {
    environment_.languages = {lang == InstallerLanguage::kZh ? "zh-Hans" : "en-US"};
    Show();
    // A 28-pt square: the strip's full height, flush with the window's top and
    // right edges, its glyph centred 14 pt in from the right as the close
    // control's is from the left.
    EXPECT_EQ(Frame(InstallerView::kTagMenuControl), (Rect{492, 0, 28, 28}));
    const Rect toggle = Frame(InstallerView::kTagLanguageToggle);
    EXPECT_GE(toggle.y, Bottom(Frame(InstallerView::kTagMenuControl)) + 14);
    content_ = {};
  }
}

TEST_F(InstallerViewLayoutTest, WithAMenuBarThereIsNoMenuControlAndNothingElseMoves) {
  const char* tags[] = {InstallerView::kTagGlassCard,     InstallerView::kTagLogoBlock,
                        InstallerView::kTagTitleBlock,    InstallerView::kTagDescriptionBlock,
                        InstallerView::kTagInstallButton, InstallerView::kTagFlexibleSpace,
                        InstallerView::kTagFooter,        InstallerView::kTagLanguageToggle,
                        InstallerView::kTagLangZh,        InstallerView::kTagLangEn};
  Show();
  std::vector<Rect> without_bar;
  for (const char* tag : tags) without_bar.push_back(Frame(tag));
  application_.set_has_menu_bar(true);
  Show();
  EXPECT_FALSE(FrameOf(InstallerView::kTagMenuControl).has_value());
  for (size_t i = 0; i < std::size(tags); ++i) EXPECT_EQ(Frame(tags[i]), without_bar[i]) << tags[i];
}

TEST_F(InstallerViewLayoutTest, TheBackgroundRunsUnderTheTitleBarStrip) {
  Show();
  EXPECT_EQ(Frame(InstallerView::kTagBackground), (Rect{0, 0, 520, 520}));
}

TEST_F(InstallerViewLayoutTest, SwappingTheButtonForTheBusyBoxMovesNothing) {
  const char* tags[] = {InstallerView::kTagGlassCard,     InstallerView::kTagLogoBlock,
                        InstallerView::kTagTitleBlock,    InstallerView::kTagDescriptionBlock,
                        InstallerView::kTagInstallButton, InstallerView::kTagFlexibleSpace,
                        InstallerView::kTagFooter,        InstallerView::kTagLanguageToggle,
                        InstallerView::kTagMenuControl};
  Show();
  std::vector<Rect> idle;
  for (const char* tag : tags) idle.push_back(Frame(tag));
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  Settle();
  ASSERT_TRUE(state().is_installing());
  for (size_t i = 0; i < std::size(tags); ++i) EXPECT_EQ(Frame(tags[i]), idle[i]) << tags[i];
  WriteStatus("4\n");
  loop_.Advance(0.6);
  Settle();
  ASSERT_TRUE(state().is_failed());
  for (size_t i = 0; i < std::size(tags); ++i) EXPECT_EQ(Frame(tags[i]), idle[i]) << tags[i];
}

}  // namespace
}  // namespace zelvo::testing
