#include "platform/qt/qt_canvas.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/error_log.h"
#include "platform/qt/continuous_corners.h"
#include "platform/qt/gaussian_blur.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_text_measurer.h"
#include "platform/qt/symbol_library.h"
#include "view/hasher.h"

namespace zelvo::view {
namespace {

// Gradient fills of shapes with corners at least this large (device pixels)
// are drawn from a cached image.
constexpr double kCachedGradientArea = 160.0 * 160.0;
// How much coarser than the device a wide shadow is computed and kept.
constexpr int kShadowReduction = 2;
// From this Gaussian sigma (device pixels) on a shadow is wide: computed from a
// silhouette painted at half the resolution and stretched back with linear
// interpolation, it stays as close to the exact Gaussian as one computed at
// full size (within 3 % of full scale; gaussian_blur_test).
constexpr double kCoarseShadowSigma = 4;

// What a key of the drawing cache stands for: the first value of its hash, so
// that keys of different kinds of picture never meet.
enum class CacheEntry : std::uint64_t {
  kGradientShape = 1,  // a large gradient fill of a shape with corners
  kSymbolPath = 2,     // a symbol's outline at one size and weight
  kScaledImage = 3,    // a named image at one size in device pixels
  kBlurredShadow = 4,  // a shadow of one silhouette, blurred
  kLayer = 5,          // a whole layer of one look
};

// A hasher that starts the key of a cache entry of `kind`.
Hasher CacheKey(CacheEntry kind) {
  Hasher h;
  h.Int(static_cast<std::uint64_t>(kind));
  return h;
}

QColor ToQColor(const Color& c) {
  return QColor::fromRgbF(static_cast<float>(std::clamp(c.red, 0.0, 1.0)),
                          static_cast<float>(std::clamp(c.green, 0.0, 1.0)),
                          static_cast<float>(std::clamp(c.blue, 0.0, 1.0)),
                          static_cast<float>(std::clamp(c.alpha, 0.0, 1.0)));
}

QRectF ToQRect(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

QPainterPath ShapePath(const ShapeGeometry& s) {
  const QRectF r = ToQRect(s.rect);
  switch (s.kind) {
    case ShapeKind::kRectangle: {
      QPainterPath p;
      p.addRect(r);
      return p;
    }
    case ShapeKind::kRoundedRectangle:
      return ContinuousRoundedRect(r, s.corner_radius);
    case ShapeKind::kCapsule:
      return ContinuousRoundedRect(r, std::min(r.width(), r.height()) / 2);
  }
  return {};
}

template <typename G>
void AddStops(G& gradient, const std::vector<Color>& colors) {
  if (colors.empty()) return;
  if (colors.size() == 1) {
    gradient.setColorAt(0, ToQColor(colors[0]));
    gradient.setColorAt(1, ToQColor(colors[0]));
    return;
  }
  const double last = static_cast<double>(colors.size() - 1);
  for (size_t i = 0; i < colors.size(); ++i) {
    gradient.setColorAt(static_cast<double>(i) / last, ToQColor(colors[i]));
  }
}

QBrush ToBrush(const Fill& fill, const QRectF& box) {
  auto at = [&](UnitPoint u) {
    return QPointF(box.x() + u.x * box.width(), box.y() + u.y * box.height());
  };
  if (const Color* c = fill.color()) return QBrush(ToQColor(*c));
  if (const LinearGradient* g = fill.linear()) {
    QLinearGradient lg(at(g->start), at(g->end));
    AddStops(lg, g->colors);
    lg.setSpread(QGradient::PadSpread);
    return QBrush(lg);
  }
  const RadialGradient* g = fill.radial();
  // Concentric circles: the focal circle is the start radius, the outer one the
  // end radius. Padding shows the first colour inside the start radius and the
  // last beyond the end radius.
  const QPointF centre = at(g->center);
  QRadialGradient rg(centre, std::max(g->end_radius, 0.0), centre, std::max(g->start_radius, 0.0));
  AddStops(rg, g->colors);
  rg.setSpread(QGradient::PadSpread);
  return QBrush(rg);
}

bool IsOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) != 255) return false;
    }
  }
  return true;
}

bool IsIntegral(double v) { return std::fabs(v - std::round(v)) < 1e-6; }

}  // namespace

QtCanvas::QtCanvas(QPainter* painter, const QtImageLibrary& images, QtDrawingCache& cache)
    : painter_(painter), images_(images), cache_(cache) {
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

QtCanvas::~QtCanvas() {
  while (opacity_depth_ > 0) PopOpacity();
  painter_->restore();
}

double QtCanvas::DevicePixelRatio() const {
  const double scale = std::fabs(painter_->deviceTransform().m11());
  return scale > 0 ? scale : 1;
}

void QtCanvas::FillShape(const ShapeGeometry& shape, const Fill& fill) {
  if (fill.IsClear() || shape.rect.width <= 0 || shape.rect.height <= 0) return;
  const QRectF box = ToQRect(shape.rect);
  // A plain rectangle is filled straight from the brush: Qt's raster engine
  // fills a gradient over the whole window in about a third of the time it takes
  // to make a picture of it and draw that back, and keeps nothing. (After its
  // second drawing the window is kept whole anyway.)
  if (shape.kind == ShapeKind::kRectangle) {
    painter_->fillRect(box, ToBrush(fill, box));
    return;
  }
  const QTransform device = painter_->deviceTransform();
  const QRectF device_box = device.mapRect(box);
  const bool translate_scale_only = device.type() <= QTransform::TxScale;
  if (!fill.color() && translate_scale_only &&
      device_box.width() * device_box.height() >= kCachedGradientArea &&
      IsIntegral(device_box.x()) && IsIntegral(device_box.y()) && IsIntegral(device_box.width()) &&
      IsIntegral(device_box.height())) {
    const double dpr = DevicePixelRatio();
    const std::uint64_t key = CacheKey(CacheEntry::kGradientShape)
                                  .Fill(fill)
                                  .Int(static_cast<int>(shape.kind))
                                  .Double(shape.corner_radius)
                                  .Double(box.width())
                                  .Double(box.height())
                                  .Double(dpr)
                                  .value();
    // A large gradient with corners is rasterised once and drawn from the
    // picture: its edge keeps every pixel.
    const QImage* image = cache_.Find(key);
    if (!image) {
      const QSize pixels(std::max(1, static_cast<int>(std::lround(device_box.width()))),
                         std::max(1, static_cast<int>(std::lround(device_box.height()))));
      QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
      layer.fill(Qt::transparent);
      QPainter p(&layer);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.scale(pixels.width() / box.width(), pixels.height() / box.height());
      const QRectF local(0, 0, box.width(), box.height());
      ShapeGeometry at_origin = shape;
      at_origin.rect = {0, 0, box.width(), box.height()};
      p.fillPath(ShapePath(at_origin), ToBrush(fill, local));
      p.end();
      image = &cache_.Keep(key, std::move(layer));
    }
    painter_->drawImage(box, *image);
    return;
  }
  painter_->fillPath(ShapePath(shape), ToBrush(fill, box));
}

void QtCanvas::StrokeShape(const ShapeGeometry& shape, const Color& color, double width) {
  if (color.alpha <= 0 || width <= 0) return;
  QPen pen(ToQColor(color), width);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_->strokePath(ShapePath(shape), pen);
}

void QtCanvas::DrawText(const TextMetrics& text, const Font& font, const Color& color,
                        Point origin) {
  if (color.alpha <= 0) return;
  painter_->setFont(QtTextMeasurer::MakeQFont(font));
  painter_->setPen(ToQColor(color));
  double baseline = origin.y + text.ascent;
  for (const TextLine& line : text.lines) {
    if (!line.text.empty()) {
      painter_->drawText(QPointF(origin.x, baseline), QString::fromStdString(line.text));
    }
    baseline += text.line_height;
  }
}

void QtCanvas::DrawSymbol(const std::string& name, const Font& font, const Color& color,
                          const Rect& frame) {
  if (color.alpha <= 0) return;
  const std::uint64_t key = CacheKey(CacheEntry::kSymbolPath)
                                .String(name)
                                .Double(font.size)
                                .Int(static_cast<int>(font.weight))
                                .Double(frame.width)
                                .Double(frame.height)
                                .value();
  const QPainterPath& path = cache_.Path(key, [&] {
    std::optional<QPainterPath> symbol =
        SymbolLibrary::Path(name, QRectF(0, 0, frame.width, frame.height), font.size, font.weight);
    // A name the library does not know is a fault of the view that asked for
    // it: logged when its path would be made, and nothing is drawn.
    if (!symbol) LogError("no symbol named \"" + name + "\" in the symbol library");
    return symbol.value_or(QPainterPath());
  });
  painter_->fillPath(path.translated(frame.x, frame.y), ToQColor(color));
}

void QtCanvas::DrawImage(const ImageInfo& image, const Rect& frame, double corner_radius) {
  if (frame.width <= 0 || frame.height <= 0) return;
  const double dpr = DevicePixelRatio();
  const QSize pixels(std::max(1, static_cast<int>(std::lround(frame.width * dpr))),
                     std::max(1, static_cast<int>(std::lround(frame.height * dpr))));
  const std::uint64_t key = CacheKey(CacheEntry::kScaledImage)
                                .String(image.name)
                                .Int(static_cast<std::uint64_t>(pixels.width()))
                                .Int(static_cast<std::uint64_t>(pixels.height()))
                                .value();
  const QImage* pixmap = cache_.Find(key);
  if (!pixmap) {
    QImage rendered = images_.Render(image.name, pixels);
    if (rendered.isNull()) return;
    if (rendered.size() != pixels) {
      // Area-averaging resampling: smooth however far the image shrinks.
      rendered = rendered.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    pixmap = &cache_.Keep(key, rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  painter_->save();
  const QRectF target = ToQRect(frame);
  if (corner_radius > 0) {
    painter_->setClipPath(ContinuousRoundedRect(target, corner_radius), Qt::IntersectClip);
  }
  painter_->drawImage(target, *pixmap);
  painter_->restore();
}

void QtCanvas::DrawSpinner(const Rect& frame, const Color& tint, int step) {
  if (tint.alpha <= 0) return;
  const double size = std::min(frame.width, frame.height);
  const QPointF c(frame.x + frame.width / 2, frame.y + frame.height / 2);
  const double inner = size * 0.27, outer = size * 0.47;
  QPen pen;
  pen.setWidthF(size * 0.105);
  pen.setCapStyle(Qt::RoundCap);
  for (int i = 0; i < kSpinnerSpokes; ++i) {
    // Spokes behind the leading one fade, the last to a quarter.
    const int behind = ((step - i) % kSpinnerSpokes + kSpinnerSpokes) % kSpinnerSpokes;
    const double strength = std::max(0.25, 1.0 - behind * (0.8 / (kSpinnerSpokes - 1)));
    pen.setColor(ToQColor(tint.Opacity(strength)));
    painter_->setPen(pen);
    const double angle = i * (2 * M_PI / kSpinnerSpokes);  // clockwise from 12 o'clock
    const QPointF dir(std::sin(angle), -std::cos(angle));
    painter_->drawLine(c + dir * inner, c + dir * outer);
  }
}

void QtCanvas::PushOpacity(double opacity) {
  painter_->save();
  painter_->setOpacity(painter_->opacity() * std::clamp(opacity, 0.0, 1.0));
  ++opacity_depth_;
}

void QtCanvas::PopOpacity() {
  if (opacity_depth_ == 0) return;
  painter_->restore();
  --opacity_depth_;
}

void QtCanvas::DrawShadow(const Shadow& shadow, const Rect& bounds, std::uint64_t look,
                          const std::function<void(Canvas&)>& paint_silhouette) {
  if (shadow.color.alpha <= 0 || bounds.width <= 0 || bounds.height <= 0) return;
  // The radius is taken as twice the Gaussian's standard deviation, as a CSS
  // blur radius is: the visible spread of a shadow of radius r ends about r
  // beyond the shape, as the desktop's do. Three sigmas hold all but 0.3 %.
  const double sigma = std::max(0.0, shadow.radius) / 2;
  const double margin = std::ceil(3 * sigma) + 1;
  const std::optional<Placement> at =
      Place({bounds.x - margin, bounds.y - margin, bounds.width + 2 * margin,
             bounds.height + 2 * margin});
  if (!at) return;
  const double dpr = DevicePixelRatio();
  const QPointF origin = at->origin;
  const QSize pixels = at->pixels;
  const double frac_x = at->fraction.x(), frac_y = at->fraction.y();

  const std::uint64_t key = CacheKey(CacheEntry::kBlurredShadow)
                                .Int(look)
                                .Double(bounds.width)
                                .Double(bounds.height)
                                .Double(frac_x)
                                .Double(frac_y)
                                .Color(shadow.color)
                                .Double(shadow.radius)
                                .Double(dpr)
                                .value();
  const QImage* cached = look != 0 ? cache_.Find(key) : nullptr;
  QImage fresh;
  if (!cached) {
    // A wide shadow has no detail finer than its blur: its silhouette is
    // painted at half the resolution (a quarter of the pixels to make, fill,
    // read and blur), and the shadow is kept at that resolution (a quarter of
    // the memory) and stretched back.
    const int coarse = sigma * dpr >= kCoarseShadowSigma ? kShadowReduction : 1;
    QImage silhouette((pixels.width() + coarse - 1) / coarse,
                      (pixels.height() + coarse - 1) / coarse, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
      QPainter p(&silhouette);
      p.scale(dpr / coarse, dpr / coarse);
      p.translate(-origin.x(), -origin.y());
      QtCanvas inner(&p, images_, cache_);
      paint_silhouette(inner);
    }
    // Painting coarser averaged each block already (its variance is part of
    // the blur).
    const double block_variance = (coarse * coarse - 1) / 12.0;
    const double coarse_sigma =
        std::sqrt(std::max(0.0, sigma * dpr * sigma * dpr - block_variance)) / coarse;
    int reduction = 1;
    fresh = ShadowFromSilhouette(silhouette, coarse_sigma, ToQColor(shadow.color),
                                 kShadowReduction / coarse, &reduction);
    fresh.setDevicePixelRatio(dpr / (coarse * reduction));
    if (look != 0) {
      cached = &cache_.Keep(key, std::move(fresh));
    } else {
      cached = &fresh;
    }
  }
  const QPointF at_point = origin + QPointF(shadow.x, shadow.y);
  if (cached->devicePixelRatio() == dpr) {
    painter_->drawImage(at_point, *cached);
  } else {
    // Stretched back over the pixels it stands for.
    const double scale = cached->devicePixelRatio();
    painter_->save();
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->drawImage(QRectF(at_point, QSizeF(cached->width() / scale, cached->height() / scale)),
                        *cached, QRectF(0, 0, cached->width(), cached->height()));
    painter_->restore();
  }
}

std::optional<QtCanvas::Placement> QtCanvas::Place(const Rect& logical) const {
  const QTransform device = painter_->deviceTransform();
  if (device.type() > QTransform::TxScale) return std::nullopt;
  const QRectF device_rect = device.mapRect(ToQRect(logical));
  const QPointF device_origin(std::floor(device_rect.x()), std::floor(device_rect.y()));
  Placement out;
  out.pixels = QSize(static_cast<int>(std::ceil(device_rect.right() - device_origin.x())),
                     static_cast<int>(std::ceil(device_rect.bottom() - device_origin.y())));
  out.origin = device.inverted().map(device_origin);
  out.fraction = device_rect.topLeft() - device_origin;
  if (out.pixels.width() <= 0 || out.pixels.height() <= 0) return std::nullopt;
  return out;
}

void QtCanvas::DrawLayer(const Rect& bounds, std::uint64_t look,
                         const std::function<void(Canvas&)>& paint_content) {
  // A layer larger than the screen could be is not worth keeping.
  const std::optional<Placement> at = look != 0 ? Place(bounds) : std::nullopt;
  if (!at || static_cast<qint64>(at->pixels.width()) * at->pixels.height() > 4096 * 4096) {
    paint_content(*this);
    return;
  }
  const double dpr = DevicePixelRatio();
  const std::uint64_t key = CacheKey(CacheEntry::kLayer)
                                .Int(look)
                                .Double(bounds.width)
                                .Double(bounds.height)
                                .Double(at->fraction.x())
                                .Double(at->fraction.y())
                                .Double(dpr)
                                .value();
  const QImage* image = cache_.Find(key);
  if (!image && cache_.FirstSight(key)) {
    // A look is kept from the second time it is drawn: one drawn once (the
    // first frame, a state passed through) costs no more than painting it in
    // place.
    paint_content(*this);
    return;
  }
  if (!image) {
    QImage layer(at->pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
      QPainter p(&layer);
      p.translate(-at->origin.x(), -at->origin.y());
      QtCanvas inner(&p, images_, cache_);
      paint_content(inner);
    }
    // Only an opaque layer is kept: text blends with what lies under it (with
    // gamma), so text drawn onto a transparent layer would come out lighter than
    // text drawn in place. An opaque one (with the window's background) is kept
    // without alpha, so drawing it is a plain copy. A translucent one leaves a
    // null mark, and its content is painted in place from then on.
    if (IsOpaque(layer)) {
      layer.convertTo(QImage::Format_RGB32);  // in place: no second copy of the window
      image = &cache_.Keep(key, std::move(layer));
    } else {
      image = &cache_.Keep(key, QImage());
    }
  }
  if (image->isNull()) {
    paint_content(*this);
    return;
  }
  painter_->drawImage(at->origin, *image);
}

}  // namespace zelvo::view
