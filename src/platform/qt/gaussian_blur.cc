#include "platform/qt/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvo::view {
namespace {

// Wide blurs leave no detail finer than a few pixels: they are computed on a
// grid reduced by a power of two while sigma stays above this many reduced
// pixels, a quarter (a sixteenth) of the work per halving.
constexpr double kReduceAboveSigma = 6;
// The reduced grid keeps at least this many pixels per side.
constexpr int kMinReducedSide = 8;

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

// One box blur of odd width down each column of a w x h grid, treating what
// lies outside as 0. A whole row of running sums moves at a time: memory is
// read in order and the additions of neighbouring columns are independent.
void BoxColumns(const float* in, float* out, int w, int h, int width, float* sums) {
  const int half = width / 2;
  const float scale = 1.0f / static_cast<float>(width);
  std::fill(sums, sums + w, 0.0f);
  for (int y = 0; y < std::min(half, h); ++y) {
    const float* src = in + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) sums[x] += src[x];
  }
  for (int y = 0; y < h; ++y) {
    const int add = y + half;
    const int drop = y - half - 1;
    // Rows beyond the grid are 0; they add and remove nothing.
    const float* in_row = add < h ? in + static_cast<size_t>(add) * w : nullptr;
    const float* out_row = drop >= 0 ? in + static_cast<size_t>(drop) * w : nullptr;
    float* dst = out + static_cast<size_t>(y) * w;
    if (in_row && out_row) {
      for (int x = 0; x < w; ++x) dst[x] = (sums[x] += in_row[x] - out_row[x]) * scale;
    } else if (in_row) {
      for (int x = 0; x < w; ++x) dst[x] = (sums[x] += in_row[x]) * scale;
    } else if (out_row) {
      for (int x = 0; x < w; ++x) dst[x] = (sums[x] -= out_row[x]) * scale;
    } else {
      for (int x = 0; x < w; ++x) dst[x] = sums[x] * scale;
    }
  }
}

// The coverage (alpha, 0..1) of `src`, averaged over factor x factor blocks
// into a sw x sh grid at `out`, rows `stride` apart; a block's pixels beyond
// the image count as 0. Rows are first summed per column, then each block's
// columns.
void ReducedCoverage(const QImage& src, int factor, int sw, float* out, int stride) {
  const int w = src.width(), h = src.height();
  std::vector<std::uint32_t> columns(static_cast<size_t>(sw) * factor, 0);
  const float scale = 1.0f / (255.0f * static_cast<float>(factor) * static_cast<float>(factor));
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) columns[x] += line[x] >> 24;
    if (y % factor != factor - 1 && y != h - 1) continue;
    float* row = out + static_cast<size_t>(y / factor) * stride;
    for (int sx = 0; sx < sw; ++sx) {
      std::uint32_t sum = 0;
      for (int i = 0; i < factor; ++i) sum += columns[static_cast<size_t>(sx) * factor + i];
      row[sx] = static_cast<float>(sum) * scale;
    }
    std::fill(columns.begin(), columns.end(), 0u);
  }
}

// `grid` (w x h) transposed into `out` (h x w).
void Transpose(const std::vector<float>& grid, int w, int h, std::vector<float>& out) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      out[static_cast<size_t>(x) * h + y] = grid[static_cast<size_t>(y) * w + x];
    }
  }
}

// Box blurs of `widths` along both axes of `grid` (w x h), in place. The
// columns are blurred, then the rows as the columns of the transposed grid
// (the two axes' blurs commute).
void BoxBlur(std::vector<float>& grid, int w, int h, const int widths[3]) {
  std::vector<float> other(grid.size()), sums(std::max(w, h));
  auto columns = [&](std::vector<float>& a, int cols, int rows) {
    for (int i = 0; i < 3; ++i) {
      BoxColumns(a.data(), other.data(), cols, rows, widths[i], sums.data());
      a.swap(other);
    }
  };
  columns(grid, w, h);
  std::vector<float> transposed(grid.size());
  Transpose(grid, w, h, transposed);
  columns(transposed, h, w);
  Transpose(transposed, h, w, grid);
}

// Where each full-size pixel centre falls on the reduced grid: the two
// neighbouring samples and the weight of the second. Samples run from
// -margin to reduced - 1 + margin (the blurred grid's border holds what the
// blur spread beyond the image); positions are clamped to that range.
struct Tap {
  int lo, hi;
  float t;
};
std::vector<Tap> Taps(int full, int reduced, int factor, int margin) {
  std::vector<Tap> taps(full);
  const float first = static_cast<float>(-margin);
  const float last = static_cast<float>(reduced - 1 + margin);
  for (int i = 0; i < full; ++i) {
    const float at =
        std::clamp((static_cast<float>(i) + 0.5f) / static_cast<float>(factor) - 0.5f, first, last);
    const int lo = static_cast<int>(std::floor(at));
    taps[i] = {lo, std::min(lo + 1, reduced - 1 + margin), at - static_cast<float>(lo)};
  }
  return taps;
}

// Premultiplied ARGB of `color` at a coverage, from a table of kLevels + 1
// steps: 1/8192 of full scale at most away from the exact value, far below
// one step of an 8-bit channel.
class Colorizer {
 public:
  static constexpr int kLevels = 4096;

  explicit Colorizer(const QColor& color) : table_(kLevels + 1) {
    const float a = static_cast<float>(color.alphaF()) * 255.0f;
    const float r = static_cast<float>(color.redF()) * a;
    const float g = static_cast<float>(color.greenF()) * a;
    const float b = static_cast<float>(color.blueF()) * a;
    for (int i = 0; i <= kLevels; ++i) {
      const float c = static_cast<float>(i) / kLevels;
      // Every product is non-negative: adding 0.5 and truncating rounds.
      const auto q = [c](float k) { return static_cast<std::uint32_t>(c * k + 0.5f); };
      table_[i] = (q(a) << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
    }
  }

  // The table step for coverage `c`, which may stray a little outside 0..1
  // (rounding in the running sums). Monotonic in `c`.
  static int Level(float c) {
    c = std::min(std::max(c, 0.0f), 1.0f);
    return static_cast<int>(c * kLevels + 0.5f);
  }
  QRgb AtLevel(int level) const { return table_[level]; }
  QRgb operator()(float c) const { return table_[Level(c)]; }

 private:
  std::vector<QRgb> table_;
};

}  // namespace

QImage ShadowFromSilhouette(const QImage& silhouette, double sigma, const QColor& color,
                            int max_reduction, int* reduction) {
  if (reduction != nullptr) *reduction = 1;
  const int w = silhouette.width(), h = silhouette.height();
  if (w <= 0 || h <= 0) return QImage();
  // Formats whose pixels are 32-bit words with alpha in the top byte are read
  // as they are; anything else is converted once.
  const QImage::Format format = silhouette.format();
  const QImage src = format == QImage::Format_ARGB32_Premultiplied ||
                             format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
                         ? silhouette
                         : silhouette.convertToFormat(QImage::Format_ARGB32_Premultiplied);

  int factor = 1;
  while (sigma / factor > kReduceAboveSigma && w / (2 * factor) >= kMinReducedSide &&
         h / (2 * factor) >= kMinReducedSide) {
    factor *= 2;
  }
  const int sw = (w + factor - 1) / factor, sh = (h + factor - 1) / factor;

  // Averaging blocks of f pixels adds (f^2 - 1) / 12 to the variance along
  // each axis, and linear interpolation back up f^2 / 6: the blur on the
  // reduced grid makes up the rest.
  const double f = factor;
  const double extra = factor > 1 ? (f * f - 1) / 12 + f * f / 6 : 0;
  const double reduced_sigma =
      sigma > 0.1 ? std::sqrt(std::max(0.0, sigma * sigma - extra)) / f : 0;
  int widths[3] = {1, 1, 1};
  if (reduced_sigma > 0.1) BoxWidths(reduced_sigma, widths);
  // The grid has a border as wide as the blurs reach, so what they spread
  // beyond the image is kept for the next pass, as blurring the image
  // surrounded by 0 would.
  const int pad = widths[0] / 2 + widths[1] / 2 + widths[2] / 2;
  const int gw = sw + 2 * pad, gh = sh + 2 * pad;
  std::vector<float> grid(static_cast<size_t>(gw) * gh, 0.0f);
  const size_t origin = static_cast<size_t>(pad) * gw + pad;
  ReducedCoverage(src, factor, sw, &grid[origin], gw);
  if (pad > 0) BoxBlur(grid, gw, gh, widths);
  const float* a = &grid[origin];  // (0, 0) of the reduced grid; rows gw apart

  // The output's own reduction: the sample grid is `step` output pixels apart.
  int out_reduction = 1;
  while (out_reduction * 2 <= std::min(std::max(max_reduction, 1), factor)) out_reduction *= 2;
  if (reduction != nullptr) *reduction = out_reduction;
  const int step = factor / out_reduction;
  const int ow = (w + out_reduction - 1) / out_reduction;
  const int oh = (h + out_reduction - 1) / out_reduction;

  QImage out(ow, oh, QImage::Format_ARGB32_Premultiplied);
  const Colorizer colorize(color);
  if (factor == 1) {
    for (int y = 0; y < h; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
      const float* row = a + static_cast<size_t>(y) * gw;
      for (int x = 0; x < w; ++x) line[x] = colorize(row[x]);
    }
    return out;
  }
  // Up to the output's size with linear interpolation: each output row mixes two
  // reduced rows, then each pixel two neighbouring samples of that mix. Where
  // both samples give the same colour, every pixel between them does too (the
  // mix is monotonic between them): such spans, the shadow's inside, are
  // filled without per-pixel work.
  const int margin = std::min(pad, 1);
  const int samples = sw + 2 * margin;  // mix[k] is reduced column k - margin
  const std::vector<Tap> xs = Taps(ow, sw, step, margin), ys = Taps(oh, sh, step, margin);
  std::vector<int> span_end(samples, 0);  // one past the last x whose lo is k
  for (int x = 0; x < ow; ++x) span_end[xs[x].lo + margin] = x + 1;
  for (int k = 1; k < samples; ++k) span_end[k] = std::max(span_end[k], span_end[k - 1]);
  std::vector<float> mix(samples);
  std::vector<int> level(samples);
  for (int y = 0; y < oh; ++y) {
    const float* lo = a + static_cast<std::ptrdiff_t>(ys[y].lo) * gw - margin;
    const float* hi = a + static_cast<std::ptrdiff_t>(ys[y].hi) * gw - margin;
    const float t = ys[y].t;
    for (int k = 0; k < samples; ++k) {
      mix[k] = lo[k] + (hi[k] - lo[k]) * t;
      level[k] = colorize.Level(mix[k]);
    }
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int k = 0, x = 0; k < samples; ++k) {
      const int end = span_end[k];
      if (level[k] == level[std::min(k + 1, samples - 1)]) {
        std::fill(line + x, line + end, colorize.AtLevel(level[k]));
        x = end;
        continue;
      }
      for (; x < end; ++x) {
        const Tap& tap = xs[x];
        const float l = mix[tap.lo + margin];
        line[x] = colorize(l + (mix[tap.hi + margin] - l) * tap.t);
      }
    }
  }
  return out;
}

}  // namespace zelvo::view
