#include "platform/qt/qt_faces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace zelvo {
namespace {

constexpr char kRounded[] = "Quicksand";

// Registers every .ttf in `dir`; true when one of them is the rounded face.
bool RegisterRounded(const QString& dir) {
  if (dir.isEmpty()) return false;
  bool found = false;
  const QDir fonts(dir);
  for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
    const int id = QFontDatabase::addApplicationFont(fonts.filePath(name));
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(kRounded))) {
      found = true;
    }
  }
  return found;
}

}  // namespace

QtFaces QtFaces::Load(Source source, const QString& bundled_fonts_dir) {
  QtFaces faces;
  switch (source) {
    case Source::kDebian:
      faces.standard = QStringLiteral("Inter");
      faces.rounded =
          QFontDatabase::hasFamily(QLatin1String(kRounded)) ? QString(kRounded) : faces.standard;
      faces.chinese = QStringLiteral("Noto Sans CJK SC");
      break;
    case Source::kMacSystem:
      faces.standard = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
      faces.rounded = RegisterRounded(bundled_fonts_dir) ? QString(kRounded) : faces.standard;
      faces.chinese = QStringLiteral("PingFang SC");
      break;
  }
  return faces;
}

const QtFaces& QtFaces::Platform() {
#ifdef __APPLE__
  static const QtFaces faces =
      Load(Source::kMacSystem, QCoreApplication::applicationDirPath() + "/../Resources/fonts");
#else
  static const QtFaces faces = Load(Source::kDebian);
#endif
  return faces;
}

}  // namespace zelvo
