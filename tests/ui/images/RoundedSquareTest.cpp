#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "ui/images/ImageURLLoader.h"

namespace {

// Every pixel tells where it came from: red = x, green = y (of the source), opaque.
platform::RgbaImage Gradient(int width, int height) {
  platform::RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 0x80;
      p[3] = 0xFF;
    }
  return image;
}

bool Transparent(const platform::RgbaImage& image, int x, int y) { return (image.At(x, y) & 0xFF) == 0; }

std::set<std::pair<int, int>> TransparentPixels(const platform::RgbaImage& image) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (Transparent(image, x, y)) out.insert({x, y});
  return out;
}

TEST(RoundedSquare, CutsAQuarterCircleFromEachCornerOfTheCentredSquare) {
  // Side 10 and fraction 0.4: radius 4. Worked by hand: column 0 is cut on rows 0-3 (circle height 0),
  // columns 1 and 2 on row 0 (heights 2.65 and 3.46 round to 3), column 3 not at all (3.87 -> 4).
  platform::RgbaImage square = ImageURLLoader::RoundedSquare(Gradient(10, 10), 0.4f);
  ASSERT_EQ(square.width, 10);
  ASSERT_EQ(square.height, 10);
  std::set<std::pair<int, int>> corner = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {2, 0}};
  std::set<std::pair<int, int>> expected;
  for (auto [x, y] : corner) {
    expected.insert({x, y});
    expected.insert({9 - x, y});
    expected.insert({x, 9 - y});
    expected.insert({9 - x, 9 - y});
  }
  EXPECT_EQ(TransparentPixels(square), expected);
}

TEST(RoundedSquare, AHalfRadiusRoundsToTheEvenNeighbour) {
  // Side 10 and fraction 0.25: 2.5 pixels rounds to 2 (3 would cut four pixels a corner, not two).
  platform::RgbaImage square = ImageURLLoader::RoundedSquare(Gradient(10, 10), 0.25f);
  EXPECT_EQ(TransparentPixels(square), (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {9, 0}, {9, 1}, {0, 8}, {0, 9},
                                                                      {9, 8}, {9, 9}}));
}

TEST(RoundedSquare, AWidePictureKeepsItsMiddleColumns) {
  // 200 x 100 with fraction 0.1: the square of columns 50-149 with a 10-pixel radius.
  platform::RgbaImage square = ImageURLLoader::RoundedSquare(Gradient(200, 100), 0.1f);
  ASSERT_EQ(square.width, 100);
  ASSERT_EQ(square.height, 100);
  EXPECT_EQ(square.At(50, 50), (100u << 24) | (50u << 16) | 0x80FFu);  // source pixel (100, 50)
  EXPECT_EQ(square.At(0, 50) >> 24, 50u);   // source column 50
  EXPECT_EQ(square.At(99, 50) >> 24, 149u); // source column 149
  EXPECT_TRUE(Transparent(square, 0, 0));
  EXPECT_TRUE(Transparent(square, 0, 9));   // column 0: cut the whole radius deep
  EXPECT_FALSE(Transparent(square, 0, 10));
  EXPECT_FALSE(Transparent(square, 9, 0));  // column 9: the circle is 9.95 high there, nothing cut
  EXPECT_TRUE(Transparent(square, 99, 99));
  EXPECT_FALSE(Transparent(square, 50, 0));
}

TEST(RoundedSquare, ATallPictureKeepsItsMiddleRows) {
  // 4 x 9: the square of rows 2-5 counted from the bottom, i.e. source rows 3-6 from the top.
  platform::RgbaImage square = ImageURLLoader::RoundedSquare(Gradient(4, 9), 0);
  ASSERT_EQ(square.width, 4);
  EXPECT_EQ((square.At(0, 0) >> 16) & 0xFF, 3u);
  EXPECT_EQ((square.At(0, 3) >> 16) & 0xFF, 6u);
  EXPECT_TRUE(TransparentPixels(square).empty());  // radius 0 leaves the square whole
}

TEST(RoundedSquare, HalfTheSideGivesTheInscribedCircle) {
  platform::RgbaImage square = ImageURLLoader::RoundedSquare(Gradient(100, 100), 0.5f);
  // Pixels well outside the circle are cut and pixels well inside are kept; only the rim may go either way.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      double distance = std::hypot(x + 0.5 - 50, y + 0.5 - 50);
      if (distance > 51.5) {
        EXPECT_TRUE(Transparent(square, x, y)) << x << "," << y;
      } else if (distance < 48.5) {
        EXPECT_FALSE(Transparent(square, x, y)) << x << "," << y;
      }
    }
}

TEST(RoundedSquare, OddInputsGiveNoPictureOrAWholeOne) {
  EXPECT_TRUE(ImageURLLoader::RoundedSquare(platform::RgbaImage{}, 0.5f).Empty());
  platform::RgbaImage inconsistent;
  inconsistent.width = 5;
  inconsistent.height = 5;  // and no pixels
  EXPECT_TRUE(ImageURLLoader::RoundedSquare(inconsistent, 0.5f).Empty());
  EXPECT_TRUE(TransparentPixels(ImageURLLoader::RoundedSquare(Gradient(6, 6), -1)).empty());
  EXPECT_TRUE(TransparentPixels(ImageURLLoader::RoundedSquare(Gradient(6, 6), NAN)).empty());
  EXPECT_EQ(ImageURLLoader::RoundedSquare(Gradient(1, 1), 0.5f).width, 1);
}

}  // namespace
