#ifndef ZELVO_PLATFORM_QT_QT_IMAGE_LIBRARY_H_
#define ZELVO_PLATFORM_QT_QT_IMAGE_LIBRARY_H_

#include <QImage>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/environment.h"

class QSvgRenderer;

namespace zelvo {

// The application's named images: "<name>.svg" or "<name>.png" in a directory,
// by default the application's resources (":/images", resources/resources.qrc),
// which hold our own art for "AppIcon" and "zelvo-logo". A test may point the
// library at another directory, or let only some names through, to run with
// neither image or only one.
//
// ImageNamed reports a found image's natural size in points (an SVG's view box,
// a PNG's pixels). Render gives its pixels at a size, for the canvas it is given
// to (QtCanvas). Main thread only (needs a QGuiApplication for rendering).
class QtImageLibrary final : public ImageLibrary {
 public:
  struct Options {
    QString directory = QStringLiteral(":/images");
    // When set, only these names are found, whatever the directory holds.
    std::optional<std::set<std::string>> only;
  };

  QtImageLibrary() : QtImageLibrary(Options()) {}
  explicit QtImageLibrary(Options options);
  ~QtImageLibrary() override;
  QtImageLibrary(const QtImageLibrary&) = delete;
  QtImageLibrary& operator=(const QtImageLibrary&) = delete;

  std::optional<ImageInfo> ImageNamed(const std::string& name) const override;

  // The image scaled to `pixels` (aspect not kept: the layout has fitted it
  // already). A null image when the name is not found.
  QImage Render(const std::string& name, QSize pixels) const;

 private:
  // The file for `name`, or empty.
  QString PathOf(const std::string& name) const;
  // The SVG at `path`, parsed once and kept (parsing costs more than drawing an
  // icon); null when it is not a valid SVG.
  QSvgRenderer* Svg(const QString& path) const;

  Options options_;
  mutable std::map<std::string, std::optional<ImageInfo>> found_;
  mutable std::map<QString, std::unique_ptr<QSvgRenderer>> svgs_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_IMAGE_LIBRARY_H_
