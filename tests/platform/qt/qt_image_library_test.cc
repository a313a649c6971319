#include "platform/qt/qt_image_library.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <set>
#include <string>

namespace zelvo {
namespace {

bool IsBrandGreenish(QColor c) {
  return c.green() > 150 && c.green() > c.red() + 60 && c.alpha() == 255;
}

TEST(QtImageLibraryTest, TheApplicationShipsBothImages) {
  QtImageLibrary images;
  auto icon = images.ImageNamed("AppIcon");
  auto logo = images.ImageNamed("zelvo-logo");
  ASSERT_TRUE(icon.has_value());
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(*icon, (ImageInfo{"AppIcon", 512, 512}));
  EXPECT_EQ(*logo, (ImageInfo{"zelvo-logo", 256, 256}));
  EXPECT_FALSE(images.ImageNamed("NSApplicationIcon").has_value());
}

TEST(QtImageLibraryTest, RendersTheArtAtTheSizeAsked) {
  QtImageLibrary images;
  const QImage icon = images.Render("AppIcon", QSize(120, 120));
  ASSERT_EQ(icon.size(), QSize(120, 120));
  EXPECT_TRUE(IsBrandGreenish(icon.pixelColor(60, 60)));  // the Z's diagonal
  EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);            // outside the rounded tile
  const QImage logo = images.Render("zelvo-logo", QSize(60, 60));
  EXPECT_TRUE(IsBrandGreenish(logo.pixelColor(8, 30)));  // the tile itself
  EXPECT_TRUE(images.Render("missing", QSize(10, 10)).isNull());
}

TEST(QtImageLibraryTest, ATestCanLetThroughOnlySomeNames) {
  QtImageLibrary::Options only_logo;
  only_logo.only = std::set<std::string>{"zelvo-logo"};
  QtImageLibrary images(only_logo);
  EXPECT_FALSE(images.ImageNamed("AppIcon").has_value());
  EXPECT_TRUE(images.ImageNamed("zelvo-logo").has_value());
  EXPECT_TRUE(images.Render("AppIcon", QSize(10, 10)).isNull());
}

TEST(QtImageLibraryTest, ADirectoryReplacesTheResources) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage png(40, 30, QImage::Format_ARGB32);
  png.fill(QColor(0, 218, 144));
  ASSERT_TRUE(png.save(dir.filePath("zelvo-logo.png")));
  QtImageLibrary::Options options;
  options.directory = dir.path();
  QtImageLibrary images(options);
  EXPECT_FALSE(images.ImageNamed("AppIcon").has_value());
  EXPECT_EQ(images.ImageNamed("zelvo-logo"), (ImageInfo{"zelvo-logo", 40, 30}));
  EXPECT_EQ(images.Render("zelvo-logo", QSize(8, 6)).pixelColor(4, 3), QColor(0, 218, 144));
}

TEST(QtImageLibraryTest, NamesAreNeverPaths) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  QImage png(4, 4, QImage::Format_ARGB32);
  png.fill(Qt::white);
  ASSERT_TRUE(png.save(dir.filePath("sub/x.png")));
  QtImageLibrary::Options options;
  options.directory = dir.path();
  QtImageLibrary images(options);
  EXPECT_FALSE(images.ImageNamed("sub/x").has_value());
  EXPECT_FALSE(images.ImageNamed("").has_value());
}

}  // namespace
}  // namespace zelvo
