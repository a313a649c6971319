#ifndef ZELVO_PLATFORM_QT_QT_TEXT_MEASURER_H_
#define ZELVO_PLATFORM_QT_QT_TEXT_MEASURER_H_

#include <QFont>

#include "platform/view/text_measurer.h"

namespace zelvo::view {

// Measures and breaks texts with Qt's font metrics, in the fonts QtCanvas draws
// with (MakeQFont). The system font is stood in for by Inter, its rounded design
// by a rounded family where one is installed; Chinese always falls back to Noto
// Sans CJK SC (the family list is set explicitly: under C.UTF-8 fontconfig would
// pick the JP face). Main thread only (needs a QGuiApplication).
class QtTextMeasurer final : public TextMeasurer {
 public:
  QtTextMeasurer() = default;
  TextMetrics Measure(std::string_view text, const Font& font, double max_width) const override;

  // The QFont for a kit font: pixel size = points, weight, letter spacing.
  static QFont MakeQFont(const Font& font);
};

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_QT_TEXT_MEASURER_H_
