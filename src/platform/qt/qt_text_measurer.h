#ifndef ZELVO_PLATFORM_QT_QT_TEXT_MEASURER_H_
#define ZELVO_PLATFORM_QT_QT_TEXT_MEASURER_H_

#include <QFont>
#include <string>
#include <unordered_map>

#include "platform/view/text_measurer.h"

namespace zelvo::view {

// Measures and breaks texts with Qt's text layout, in the fonts QtCanvas draws
// with (MakeQFont). The system font is stood in for by Inter and its rounded
// design by Quicksand (Inter when Quicksand is not installed); Chinese always
// falls back to Noto Sans CJK SC: the family list is set explicitly, because
// under C.UTF-8 fontconfig would pick the JP face. Main thread only (needs a
// QGuiApplication). Results are cached per text, font and width.
class QtTextMeasurer final : public TextMeasurer {
 public:
  QtTextMeasurer() = default;
  TextMetrics Measure(std::string_view text, const Font& font, double max_width) const override;

  // The QFont for a kit font: pixel size = points (1 pt = 1 device-independent
  // px), weight as CSS numbers, letter spacing in absolute px, no hinting (the
  // advances stay as designed, so measuring and drawing agree at any scale).
  static QFont MakeQFont(const Font& font);

 private:
  mutable std::unordered_map<std::string, TextMetrics> cache_;
};

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_QT_TEXT_MEASURER_H_
