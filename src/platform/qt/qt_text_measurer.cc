#include "platform/qt/qt_text_measurer.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace zelvo::view {

QFont QtTextMeasurer::MakeQFont(const Font& font) {
  QFont f;
  f.setFamilies(QStringList{QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK SC")});
  f.setPixelSize(static_cast<int>(font.size + 0.5));
  f.setWeight(static_cast<QFont::Weight>(static_cast<int>(font.weight)));
  f.setLetterSpacing(QFont::AbsoluteSpacing, font.kerning);
  return f;
}

TextMetrics QtTextMeasurer::Measure(std::string_view text, const Font& font,
                                    double /*max_width*/) const {
  QFontMetricsF metrics(MakeQFont(font));
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  TextMetrics out;
  out.line_height = metrics.height();
  out.ascent = metrics.ascent();
  out.lines.push_back({std::string(text), metrics.horizontalAdvance(s)});
  out.width = out.lines[0].width;
  out.height = out.line_height;
  return out;
}

}  // namespace zelvo::view
