#ifndef ZELVO_PLATFORM_QT_SYMBOL_ART_H_
#define ZELVO_PLATFORM_QT_SYMBOL_ART_H_

#include <QPainterPath>
#include <QRectF>
#include <string>

#include "view/font.h"

namespace zelvo::view {

// Our own vector art for the symbol images the installer names, drawn to be
// read at 15 and 20 pt: "app.badge.checkmark", "arrow.down.circle.fill",
// "checkmark.circle.fill", "arrow.clockwise". Each is one path to be filled
// (strokes are already outlined, knock-outs already cut), fitted to `frame`
// (the box the view gave the symbol), with line widths from `point_size` and `weight`.
// An unknown name gives a small outlined circle, so a typo shows. Pure geometry.
QPainterPath SymbolPath(const std::string& name, const QRectF& frame, double point_size,
                        Weight weight);

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_SYMBOL_ART_H_
