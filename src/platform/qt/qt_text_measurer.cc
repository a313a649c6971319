#include "platform/qt/qt_text_measurer.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/qt/qt_faces.h"

namespace zelvo::view {
namespace {

// Past this many entries the cache starts afresh: the installer shows a few
// dozen texts in two languages.
constexpr size_t kCacheLimit = 512;

std::string CacheKey(std::string_view text, const Font& font, double max_width) {
  std::string key;
  key.reserve(text.size() + 40);
  auto put = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
  put(&font.size, sizeof font.size);
  int weight = static_cast<int>(font.weight), design = static_cast<int>(font.design);
  put(&weight, sizeof weight);
  put(&design, sizeof design);
  put(&font.kerning, sizeof font.kerning);
  put(&max_width, sizeof max_width);
  key.append(text);
  return key;
}

}  // namespace

QFont QtTextMeasurer::MakeQFont(const Font& font) {
  static std::map<std::tuple<double, int, int, double>, QFont> fonts;
  auto key = std::make_tuple(font.size, static_cast<int>(font.weight),
                             static_cast<int>(font.design), font.kerning);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  QFont f;
  const QtFaces& faces = QtFaces::Platform();
  const QString& latin = font.design == Design::kRounded ? faces.rounded : faces.standard;
  f.setFamilies(QStringList{latin, faces.chinese});
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size))));
  f.setWeight(static_cast<QFont::Weight>(static_cast<int>(font.weight)));
  f.setLetterSpacing(QFont::AbsoluteSpacing, font.kerning);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return fonts.emplace(key, f).first->second;
}

TextMetrics QtTextMeasurer::Measure(std::string_view text, const Font& font,
                                    double max_width) const {
  std::string key = CacheKey(text, font, max_width);
  auto cached = cache_.find(key);
  if (cached != cache_.end()) return cached->second;

  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // The layout breaks lines at the Unicode line separator, not at "\n".
  s.replace(QLatin1Char('\n'), QChar::LineSeparator);
  const QFont qfont = MakeQFont(font);
  QTextLayout layout(s, qfont);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);

  const double width_limit = std::isfinite(max_width) ? std::max(0.0, max_width) : 1e7;
  TextMetrics m;
  QFontMetricsF fm(qfont);
  m.ascent = fm.ascent();
  m.line_height = fm.ascent() + fm.descent();
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width_limit);
    // Lines with Chinese take the taller CJK face's measures.
    m.ascent = std::max(m.ascent, line.ascent());
    m.line_height = std::max(m.line_height, line.ascent() + line.descent());
    QString part = s.mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator)) {
      part.chop(1);
    }
    m.lines.push_back({part.toStdString(), line.naturalTextWidth()});
  }
  layout.endLayout();
  if (m.lines.empty()) m.lines.push_back({});
  for (const TextLine& l : m.lines) m.width = std::max(m.width, l.width);
  m.height = m.line_height * static_cast<double>(m.lines.size());

  if (cache_.size() >= kCacheLimit) cache_.clear();
  cache_.emplace(std::move(key), m);
  return m;
}

}  // namespace zelvo::view
