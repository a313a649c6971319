#ifndef ZELVO_PLATFORM_QT_GAUSSIAN_BLUR_H_
#define ZELVO_PLATFORM_QT_GAUSSIAN_BLUR_H_

#include <QColor>
#include <QImage>

namespace zelvo::view {

// A shadow image from a silhouette: the alpha channel of `silhouette` (any
// format; converted), blurred with a Gaussian of `sigma` pixels (three box
// blurs per axis, within a few percent of the true curve), then filled with
// `color` (its alpha multiplied by the blurred coverage). Returns a
// premultiplied ARGB image of the same size. Pure; any thread.
QImage ShadowFromSilhouette(const QImage& silhouette, double sigma, const QColor& color);

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_GAUSSIAN_BLUR_H_
