#ifndef ZELVO_VIEW_TEXT_MEASURER_H_
#define ZELVO_VIEW_TEXT_MEASURER_H_

#include <string>
#include <string_view>
#include <vector>

#include "view/font.h"

namespace zelvo::view {

struct TextLine {
  std::string text;  // the line's characters, without the break
  double width = 0;  // advance width in points, kerning included
  bool operator==(const TextLine&) const = default;
};

// A text broken into lines. Lines stack `line_height` apart; the first baseline
// lies `ascent` below the top. The painter draws exactly these lines, so what is
// measured is what is drawn.
struct TextMetrics {
  std::vector<TextLine> lines;
  double width = 0;   // the widest line
  double height = 0;  // lines.size() * line_height
  double line_height = 0;
  double ascent = 0;
  bool operator==(const TextMetrics&) const = default;
};

// Measures and breaks texts in the fonts the painter draws with. Main thread
// only; the layout may call it many times per pass, so it should be cheap
// (implementations may cache).
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Breaks `text` (UTF-8) into lines no wider than `max_width` points: at "\n",
  // at word boundaries, and inside a word only where one word alone is wider.
  // kInfinity breaks at "\n" only. An empty text is one empty line.
  virtual TextMetrics Measure(std::string_view text, const Font& font, double max_width) const = 0;
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_TEXT_MEASURER_H_
