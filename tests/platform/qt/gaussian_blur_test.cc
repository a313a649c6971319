#include "platform/qt/gaussian_blur.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace zelvo::view {
namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage RoundedRect(int w, int h, int margin, double radius) {
  QImage image = Blank(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(margin, margin, w - 2 * margin, h - 2 * margin), radius, radius);
  p.fillPath(path, Qt::black);
  return image;
}

QImage HorizontalLine(int w, int h) {
  QImage image = Blank(w, h);
  for (int x = w / 4; x < 3 * w / 4; ++x) image.setPixel(x, h / 2, qRgba(0, 0, 0, 255));
  return image;
}

// The exact answer: the silhouette's alpha (0..1) convolved with a sampled
// Gaussian of `sigma` out to 5 sigma along each axis, in double precision,
// with everything outside the image counting as 0.
std::vector<double> ExactGaussian(const QImage& silhouette, double sigma) {
  const int w = silhouette.width(), h = silhouette.height();
  std::vector<double> a(static_cast<size_t>(w) * h), b(a.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) a[y * w + x] = qAlpha(silhouette.pixel(x, y)) / 255.0;
  }
  if (sigma <= 0) return a;
  const int reach = static_cast<int>(std::ceil(5 * sigma));
  std::vector<double> kernel(2 * reach + 1);
  double total = 0;
  for (int i = -reach; i <= reach; ++i) {
    total += kernel[i + reach] = std::exp(-i * i / (2 * sigma * sigma));
  }
  for (double& k : kernel) k /= total;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      for (int i = std::max(-reach, -x); i <= std::min(reach, w - 1 - x); ++i) {
        sum += kernel[i + reach] * a[y * w + x + i];
      }
      b[y * w + x] = sum;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      for (int i = std::max(-reach, -y); i <= std::min(reach, h - 1 - y); ++i) {
        sum += kernel[i + reach] * b[(y + i) * w + x];
      }
      a[y * w + x] = sum;
    }
  }
  return a;
}

// Three box blurs per axis stay within about 1.5 % of full scale of the true
// curve at a sharp edge (their peak is flatter); 8-bit output adds at most
// 0.2 %, and the reduced grid of wide blurs (block averages, linear
// interpolation back up) well under 1 % more. 3 % leaves room for those and
// still fails a wrong sigma, a shifted image or a missing axis.
constexpr double kTolerance = 0.03;

struct Case {
  std::string name;
  std::function<QImage()> silhouette;
  double sigma;
};

TEST(GaussianBlurTest, MatchesTheExactGaussianWithinAFewPercent) {
  const std::vector<Case> cases = {
      {"rounded rect, small sigma", [] { return RoundedRect(120, 90, 16, 10); }, 3},
      {"button-sized rect", [] { return RoundedRect(440, 85, 16, 12); }, 5},
      {"card-sized rect, reduced grid", [] { return RoundedRect(562, 457, 25, 16); }, 16},
      {"thin line", [] { return HorizontalLine(80, 40); }, 2},
      {"thin line, reduced grid", [] { return HorizontalLine(300, 200); }, 14},
      {"rect touching the edges", [] { return RoundedRect(200, 150, 0, 0); }, 10},
      {"sigma 0", [] { return RoundedRect(60, 40, 8, 6); }, 0},
      {"empty", [] { return Blank(100, 80); }, 16},
  };
  for (const Case& c : cases) {
    const QImage silhouette = c.silhouette();
    const QImage shadow = ShadowFromSilhouette(silhouette, c.sigma, QColor(0, 0, 0, 255));
    ASSERT_EQ(shadow.size(), silhouette.size()) << c.name;
    const std::vector<double> exact = ExactGaussian(silhouette, c.sigma);
    double worst = 0;
    for (int y = 0; y < shadow.height(); ++y) {
      for (int x = 0; x < shadow.width(); ++x) {
        const double got = qAlpha(shadow.pixel(x, y)) / 255.0;
        worst = std::max(worst, std::abs(got - exact[y * shadow.width() + x]));
      }
    }
    EXPECT_LE(worst, kTolerance) << c.name;
  }
}

// A wide shadow asked for coarser comes back as the shadow at the centres of
// blocks of the reduction's size; a narrow one comes back whole.
TEST(GaussianBlurTest, ReducedOutputSamplesTheShadowAtBlockCentres) {
  struct Reduced {
    std::string name;
    QImage silhouette;
    double sigma;
    int expected_reduction;
  };
  const std::vector<Reduced> cases = {
      {"card-sized rect", RoundedRect(562, 457, 25, 16), 16, 2},
      {"odd size", RoundedRect(301, 203, 30, 12), 12, 2},
      {"too narrow a blur to reduce", RoundedRect(120, 90, 16, 10), 3, 1},
  };
  for (const Reduced& c : cases) {
    int reduction = 0;
    const QImage shadow =
        ShadowFromSilhouette(c.silhouette, c.sigma, QColor(0, 0, 0, 255), 2, &reduction);
    ASSERT_EQ(reduction, c.expected_reduction) << c.name;
    const int w = c.silhouette.width(), h = c.silhouette.height();
    ASSERT_EQ(shadow.size(),
              QSize((w + reduction - 1) / reduction, (h + reduction - 1) / reduction))
        << c.name;
    const std::vector<double> exact = ExactGaussian(c.silhouette, c.sigma);
    double worst = 0;
    for (int y = 0; y < shadow.height(); ++y) {
      for (int x = 0; x < shadow.width(); ++x) {
        // The block's centre, between pixels when the reduction is even.
        double sum = 0;
        int count = 0;
        for (int dy = 0; dy < reduction; ++dy) {
          for (int dx = 0; dx < reduction; ++dx) {
            const int fx = std::min(w - 1, x * reduction + dx),
                      fy = std::min(h - 1, y * reduction + dy);
            sum += exact[fy * w + fx];
            ++count;
          }
        }
        const double got = qAlpha(shadow.pixel(x, y)) / 255.0;
        worst = std::max(worst, std::abs(got - sum / count));
      }
    }
    EXPECT_LE(worst, kTolerance) << c.name;
  }
}

// A wide shadow computed from its silhouette painted at half the resolution (an
// antialiased painter at that scale: each pixel a block's coverage) with the
// block's own variance taken from sigma is the full-size shadow at the centres
// of the blocks, for the narrowest blur a canvas does so as for the widest.
TEST(GaussianBlurTest, ASilhouettePaintedAtHalfResolutionGivesTheSameShadow) {
  struct Coarse {
    std::string name;
    int width, height, margin;
    double radius, sigma;
  };
  const std::vector<Coarse> cases = {
      {"button-sized rect, narrowest wide blur", 440, 85, 16, 12, 4},
      {"button-sized rect", 440, 85, 16, 12, 5},
      {"tile-sized rect", 140, 140, 28, 20, 9},
      {"card-sized rect", 562, 457, 49, 28, 16},
      {"thin bar", 300, 120, 40, 1, 14},
  };
  constexpr int kCoarse = 2;
  for (const Coarse& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage full = RoundedRect(c.width, c.height, c.margin, c.radius);
    QImage painted = Blank((c.width + kCoarse - 1) / kCoarse, (c.height + kCoarse - 1) / kCoarse);
    {
      QPainter p(&painted);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(1.0 / kCoarse, 1.0 / kCoarse);
      QPainterPath path;
      path.addRoundedRect(
          QRectF(c.margin, c.margin, c.width - 2 * c.margin, c.height - 2 * c.margin), c.radius,
          c.radius);
      p.fillPath(path, Qt::black);
    }
    const double coarse_sigma =
        std::sqrt(c.sigma * c.sigma - (kCoarse * kCoarse - 1) / 12.0) / kCoarse;
    const QImage shadow = ShadowFromSilhouette(painted, coarse_sigma, QColor(0, 0, 0, 255));
    ASSERT_EQ(shadow.size(), painted.size());
    const std::vector<double> exact = ExactGaussian(full, c.sigma);
    double worst = 0;
    for (int y = 0; y < shadow.height(); ++y) {
      for (int x = 0; x < shadow.width(); ++x) {
        double sum = 0;
        for (int dy = 0; dy < kCoarse; ++dy) {
          for (int dx = 0; dx < kCoarse; ++dx) {
            sum += exact[std::min(c.height - 1, y * kCoarse + dy) * c.width +
                         std::min(c.width - 1, x * kCoarse + dx)];
          }
        }
        worst = std::max(worst,
                         std::abs(qAlpha(shadow.pixel(x, y)) / 255.0 - sum / (kCoarse * kCoarse)));
      }
    }
    EXPECT_LE(worst, kTolerance);
  }
}

TEST(GaussianBlurTest, SigmaZeroKeepsTheCoverageExactly) {
  const QImage silhouette = RoundedRect(60, 40, 8, 6);
  const QImage shadow = ShadowFromSilhouette(silhouette, 0, QColor(0, 0, 0, 255));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(qAlpha(shadow.pixel(x, y)), qAlpha(silhouette.pixel(x, y))) << x << "," << y;
    }
  }
}

TEST(GaussianBlurTest, ColourIsPremultipliedAndTheInsideKeepsItsAlpha) {
  for (double sigma : {4.0, 16.0}) {
    const QImage shadow =
        ShadowFromSilhouette(RoundedRect(562, 457, 25, 16), sigma, QColor(255, 0, 0, 128));
    ASSERT_EQ(shadow.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shadow.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(shadow.constScanLine(y));
      for (int x = 0; x < shadow.width(); ++x) {
        ASSERT_EQ(qRed(line[x]), qAlpha(line[x])) << sigma << " " << x << "," << y;
        ASSERT_EQ(qGreen(line[x]), 0);
        ASSERT_EQ(qBlue(line[x]), 0);
      }
    }
    // Far inside the shape, more than 4 sigma from every edge.
    const QRgb centre = reinterpret_cast<const QRgb*>(shadow.constScanLine(228))[281];
    EXPECT_EQ(qAlpha(centre), 128) << sigma;
    EXPECT_EQ(qRed(centre), 128) << sigma;
  }
}

TEST(GaussianBlurTest, OtherFormatsGiveTheSameShadow) {
  const QImage premultiplied = RoundedRect(200, 120, 20, 12);
  const QImage expected = ShadowFromSilhouette(premultiplied, 8, QColor(10, 20, 30, 200));
  for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_Alpha8,
                                QImage::Format_RGBA8888, QImage::Format_ARGB4444_Premultiplied}) {
    const QImage converted = premultiplied.convertToFormat(format);
    const QImage shadow = ShadowFromSilhouette(converted, 8, QColor(10, 20, 30, 200));
    ASSERT_EQ(shadow.size(), expected.size()) << format;
    int worst = 0;
    for (int y = 0; y < shadow.height(); ++y) {
      for (int x = 0; x < shadow.width(); ++x) {
        worst =
            std::max(worst, std::abs(qAlpha(shadow.pixel(x, y)) - qAlpha(expected.pixel(x, y))));
      }
    }
    // 4-bit alpha rounds coverage by up to 1/30 before the blur.
    EXPECT_LE(worst, format == QImage::Format_ARGB4444_Premultiplied ? 9 : 0) << format;
  }
}

TEST(GaussianBlurTest, AnEmptyImageGivesAnEmptyShadow) {
  EXPECT_TRUE(ShadowFromSilhouette(QImage(), 16, QColor(0, 0, 0, 90)).isNull());
}

}  // namespace
}  // namespace zelvo::view
