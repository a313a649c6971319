#ifndef ZELVO_PLATFORM_QT_GRADIENT_IMAGE_H_
#define ZELVO_PLATFORM_QT_GRADIENT_IMAGE_H_

#include <QImage>
#include <QSize>
#include <QSizeF>

#include "platform/view/color.h"

namespace zelvo::view {

// The picture of a linear or radial gradient `fill` over a plain rectangle of
// `box` (points), sampled at the centres of a `pixels` grid laid over it:
// premultiplied ARGB32, every pixel covered. It is what Qt's raster engine
// paints for the same gradient brush (the colours interpolated premultiplied,
// padded beyond the ends; concentric circles for a radial one), to within one
// level of 255, computed directly: no painter, no colour table, nothing handed
// to Qt's thread pool. Returns a null image for a plain colour or an empty
// size. Pure; any thread.
QImage GradientImage(const Fill& fill, QSizeF box, QSize pixels);

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_GRADIENT_IMAGE_H_
