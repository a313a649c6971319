#include "platform/qt/qt_faces.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <string>

#include "testing/temp_dir.h"

namespace zelvo {
namespace {

// <source>/resources/fonts: what the macOS bundle carries.
QString BundledFontsDir() {
  const std::string data = ZELVO_TEST_DATA_DIR;  // <source>/tests/data
  const std::string source = data.substr(0, data.rfind("/tests/"));
  return QString::fromStdString(source + "/resources/fonts");
}

TEST(QtFacesTest, LinuxDrawsWithDebiansFaces) {
  const QtFaces faces = QtFaces::Load(QtFaces::Source::kDebian);
  EXPECT_EQ(faces.standard, "Inter");
  EXPECT_EQ(faces.rounded, "Quicksand");  // fonts-quicksand, installed by tools/setup
  EXPECT_EQ(faces.chinese, "Noto Sans CJK SC");
}

TEST(QtFacesTest, MacDrawsWithTheSystemFacesAndTheBundlesRoundedFace) {
  const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  ASSERT_FALSE(system.isEmpty());
  // Without the bundle's files the rounded texts take the system face.
  testing::TempDir empty;
  const QtFaces bare =
      QtFaces::Load(QtFaces::Source::kMacSystem, QString::fromStdString(empty.path()));
  EXPECT_EQ(bare.standard, system);
  EXPECT_EQ(bare.rounded, system);
  EXPECT_EQ(bare.chinese, "PingFang SC");

  const QtFaces bundled = QtFaces::Load(QtFaces::Source::kMacSystem, BundledFontsDir());
  EXPECT_EQ(bundled.standard, system);
  EXPECT_EQ(bundled.rounded, "Quicksand");
  EXPECT_EQ(bundled.chinese, "PingFang SC");
}

}  // namespace
}  // namespace zelvo
