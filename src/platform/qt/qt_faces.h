#ifndef ZELVO_PLATFORM_QT_QT_FACES_H_
#define ZELVO_PLATFORM_QT_QT_FACES_H_

#include <QString>

namespace zelvo {

// The font families the window's texts are drawn with: the system font's
// standard and rounded designs, and the face Chinese falls back to.
struct QtFaces {
  QString standard;
  QString rounded;
  QString chinese;

  // Where they come from.
  //   kDebian     Debian's packages stand in for the system font: Inter, its
  //               rounded design Quicksand (Inter without it), and Noto Sans
  //               CJK SC, named explicitly because under C.UTF-8 fontconfig
  //               would pick the JP face.
  //   kMacSystem  the system's own faces: the UI face (which Qt names only
  //               through QFontDatabase::systemFont) and PingFang SC. The
  //               system's rounded design is out of Qt's reach, so the rounded
  //               texts use the Quicksand the bundle carries (OFL, its licence
  //               beside it), registered from `bundled_fonts_dir`; without
  //               those files, the UI face.
  enum class Source { kDebian, kMacSystem };

  // Needs a QGuiApplication. Registers the bundled faces with Qt.
  static QtFaces Load(Source source, const QString& bundled_fonts_dir = QString());

  // The platform's, loaded on first use: kMacSystem on macOS with the bundle's
  // Contents/Resources/fonts, kDebian elsewhere. Main thread only.
  static const QtFaces& Platform();
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_FACES_H_
