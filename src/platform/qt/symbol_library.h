#ifndef ZELVO_PLATFORM_QT_SYMBOL_LIBRARY_H_
#define ZELVO_PLATFORM_QT_SYMBOL_LIBRARY_H_

#include <QPainterPath>
#include <QRectF>
#include <optional>
#include <span>
#include <string_view>

#include "view/font.h"

namespace zelvo::view {

// The symbol library: a stand-in for the desktop's own service of named symbol
// images, which the installer's views ask for by name (SymbolImage) and which
// this platform does not have. It is not the installer's art and holds no
// product knowledge: it knows the few names the installer asks for (Names())
// and draws each as our own vector art, meant to be read at 12 to 20 pt.
//
// A symbol is one path to be filled (strokes are already outlined, knock-outs
// already cut), fitted to `frame` (the box the view gave the symbol), with line
// widths from `point_size` and `weight`. A name the library does not know gives
// nothing: the caller decides what to show (QtCanvas logs the name and draws
// nothing). Pure geometry; any thread.
class SymbolLibrary {
 public:
  SymbolLibrary() = delete;

  // Every name the library knows.
  static std::span<const std::string_view> Names();

  // The symbol `name`, or nothing for a name not in Names().
  static std::optional<QPainterPath> Path(std::string_view name, const QRectF& frame,
                                          double point_size, Weight weight);
};

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_SYMBOL_LIBRARY_H_
