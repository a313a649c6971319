#ifndef ZELVO_PLATFORM_QT_QT_TEXT_MEASURER_H_
#define ZELVO_PLATFORM_QT_QT_TEXT_MEASURER_H_

#include <QFont>
#include <string>
#include <unordered_map>

#include "view/text_measurer.h"

namespace zelvo::view {

// Measures and breaks texts with Qt's text layout, in the fonts QtCanvas draws
// with (MakeQFont): the platform's faces (QtFaces), each design's face first,
// then the Chinese one. Main thread only (needs a QGuiApplication). Results are
// cached per text, font and width.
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
