#include "platform/qt/qt_image_library.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtGlobal>
#include <utility>

// The resources live in a static library, whose registration the linker would
// drop as unreferenced: register them by hand (outside any namespace, as
// Q_INIT_RESOURCE requires).
static void RegisterImageResources() { Q_INIT_RESOURCE(resources); }

namespace zelvo {
namespace {

bool IsSvg(const QString& path) { return path.endsWith(QStringLiteral(".svg")); }

}  // namespace

QtImageLibrary::QtImageLibrary(Options options) : options_(std::move(options)) {
  static const bool registered = (RegisterImageResources(), true);
  (void)registered;
}

QtImageLibrary::~QtImageLibrary() = default;

QString QtImageLibrary::PathOf(const std::string& name) const {
  if (name.empty() || options_.directory.isEmpty()) return {};
  if (options_.only && options_.only->count(name) == 0) return {};
  // A name is a plain file name, never a path.
  if (name.find('/') != std::string::npos || name == "." || name == "..") return {};
  for (const char* extension : {".svg", ".png"}) {
    const QString path =
        options_.directory + QLatin1Char('/') + QString::fromStdString(name) + extension;
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

std::optional<ImageInfo> QtImageLibrary::ImageNamed(const std::string& name) const {
  auto cached = found_.find(name);
  if (cached != found_.end()) return cached->second;
  std::optional<ImageInfo> info;
  const QString path = PathOf(name);
  if (!path.isEmpty()) {
    QSizeF size;
    if (IsSvg(path)) {
      if (const QSvgRenderer* svg = Svg(path)) size = svg->viewBoxF().size();
    } else {
      QImageReader reader(path);
      size = reader.size();
    }
    if (size.width() > 0 && size.height() > 0) {
      info = ImageInfo{name, size.width(), size.height()};
    }
  }
  found_[name] = info;
  return info;
}

QImage QtImageLibrary::Render(const std::string& name, QSize pixels) const {
  if (!ImageNamed(name) || pixels.isEmpty()) return {};
  const QString path = PathOf(name);
  if (IsSvg(path)) {
    QSvgRenderer* svg = Svg(path);
    if (svg == nullptr) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
  }
  QImage image(path);
  if (image.isNull()) return {};
  return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QSvgRenderer* QtImageLibrary::Svg(const QString& path) const {
  auto it = svgs_.find(path);
  if (it == svgs_.end()) {
    auto svg = std::make_unique<QSvgRenderer>(path);
    if (!svg->isValid()) svg.reset();
    it = svgs_.emplace(path, std::move(svg)).first;
  }
  return it->second.get();
}

}  // namespace zelvo
