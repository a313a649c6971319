#ifndef ZELVO_PLATFORM_QT_CONTINUOUS_CORNERS_H_
#define ZELVO_PLATFORM_QT_CONTINUOUS_CORNERS_H_

#include <QPainterPath>
#include <QRectF>

namespace zelvo::view {

// A rounded rectangle with continuous ("smoothed") corners: each corner begins
// on the straight edge farther out than a circular one would (up to 1.6 times
// the radius), bends in along a cubic curve whose curvature grows from zero,
// runs a shorter circular arc in the middle, and leaves symmetrically, so the
// outline has no kink in curvature where edge and corner meet. Where the
// rectangle is too small for the full smoothing, the smoothing shrinks, down
// to a plain circular corner (a capsule's ends stay round). Pure geometry.
QPainterPath ContinuousRoundedRect(const QRectF& rect, double radius);

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_CONTINUOUS_CORNERS_H_
