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
//
// With `max_reduction` k > 1 (a power of two) a wide blur, computed on a
// coarser grid anyway, may come back coarser too: reduced by `*reduction`
// (a power of two, at most k; 1 when sigma is too small for any), each
// pixel the shadow at the centre of a block of that many pixels squared, the
// image ceil(width / reduction) x ceil(height / reduction). Drawn back at
// full size with bilinear filtering it is the same shadow in a fraction of
// the memory.
QImage ShadowFromSilhouette(const QImage& silhouette, double sigma, const QColor& color,
                            int max_reduction = 1, int* reduction = nullptr);

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_GAUSSIAN_BLUR_H_
