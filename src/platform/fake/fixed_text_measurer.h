#ifndef ZELVO_PLATFORM_FAKE_FIXED_TEXT_MEASURER_H_
#define ZELVO_PLATFORM_FAKE_FIXED_TEXT_MEASURER_H_

#include "view/text_measurer.h"

namespace zelvo {

// Text metrics that tests can compute by hand: every character (code point) is
// 0.5 em wide plus the font's kerning, a line is 1.2 em high with its baseline
// 0.9 em below its top. Lines break greedily at spaces (the space at a break is
// dropped), after every CJK character, at "\n", and inside a word only when the
// word alone is wider than the line.
class FixedTextMeasurer final : public view::TextMeasurer {
 public:
  view::TextMetrics Measure(std::string_view text, const view::Font& font,
                            double max_width) const override;
  // How many times Measure ran (to check caching).
  int calls() const { return calls_; }

 private:
  mutable int calls_ = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FIXED_TEXT_MEASURER_H_
