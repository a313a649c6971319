#include "platform/qt/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvo::view {
namespace {

// Widths of three box blurs whose sum approximates a Gaussian of `sigma`
// (each box of width w adds (w^2 - 1) / 12 to the variance).
void BoxWidths(double sigma, int out[3]) {
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m_ideal =
      (12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4.0 * lower - 4);
  const int m = static_cast<int>(std::lround(m_ideal));
  for (int i = 0; i < 3; ++i) out[i] = std::max(1, i < m ? lower : upper);
}

// One box blur of odd width along a line of `n` values `stride` apart,
// treating what lies outside as 0.
void BoxLine(const float* in, float* out, int n, int stride, int width) {
  const int half = width / 2;
  const float scale = 1.0f / static_cast<float>(width);
  float sum = 0;
  for (int i = 0; i < std::min(half, n); ++i) sum += in[i * stride];
  for (int i = 0; i < n; ++i) {
    const int add = i + half;
    const int drop = i - half - 1;
    if (add < n) sum += in[add * stride];
    if (drop >= 0) sum -= in[drop * stride];
    out[i * stride] = sum * scale;
  }
}

}  // namespace

// Wide blurs leave no detail finer than a few pixels: they are computed at half
// (or quarter) resolution and scaled back, a quarter (a sixteenth) of the work.
constexpr double kHalveAboveSigma = 6;

QImage ShadowFromSilhouette(const QImage& silhouette, double sigma, const QColor& color) {
  if (sigma > kHalveAboveSigma && silhouette.width() >= 8 && silhouette.height() >= 8) {
    const QSize full = silhouette.size();
    QImage small = silhouette.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                       .scaled(full / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage blurred = ShadowFromSilhouette(small, sigma / 2, color);
    return blurred.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  const QImage src = silhouette.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = src.width(), h = src.height();
  std::vector<float> a(static_cast<size_t>(w) * h), b(a.size());
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) a[static_cast<size_t>(y) * w + x] = qAlpha(line[x]) / 255.0f;
  }
  if (sigma > 0.1) {
    int widths[3];
    BoxWidths(sigma, widths);
    for (int width : widths) {
      for (int y = 0; y < h; ++y)
        BoxLine(&a[static_cast<size_t>(y) * w], &b[static_cast<size_t>(y) * w], w, 1, width);
      for (int x = 0; x < w; ++x) BoxLine(&b[x], &a[x], h, w, width);
    }
  }
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  const float cr = static_cast<float>(color.redF()), cg = static_cast<float>(color.greenF());
  const float cb = static_cast<float>(color.blueF()), ca = static_cast<float>(color.alphaF());
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float alpha = std::clamp(a[static_cast<size_t>(y) * w + x], 0.0f, 1.0f) * ca;
      auto channel = [&](float c) { return static_cast<int>(std::lround(c * alpha * 255)); };
      line[x] =
          qRgba(channel(cr), channel(cg), channel(cb), static_cast<int>(std::lround(alpha * 255)));
    }
  }
  return out;
}

}  // namespace zelvo::view
