/*
 * Checks picture decoding and PNG encoding with images generated in memory, so no picture files
 * are stored with the tests. A small gradient is encoded and decoded again for exact comparison,
 * and a JPEG is produced through SDL_image. Damaged variants are then derived from valid files by
 * cutting them, patching header fields or flipping bytes. Each must give either a matching error
 * or a picture whose buffer fits its size.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/image/Image.h"

using namespace platform;

namespace {

// Red is 40 per column and green 30 per row, wrapping modulo 256 on wider images: column 7 gives
// 280, stored as 24. Pixels on the diagonal are fully transparent, so the alpha channel is tested
// as well.
RgbaImage Gradient(int width, int height) {
  RgbaImage image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 30),
                                               static_cast<std::uint8_t>(200), static_cast<std::uint8_t>(x == y ? 0 : 255)});
  return image;
}

// A JPEG made by the library itself, so the test needs no binary fixture.
std::string Jpeg(const RgbaImage& image) {
  // The surface borrows the image's pixels rather than copying them, so the image must outlive it.
  // The cast is needed because SDL takes a non-const pointer; saving just reads.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  // One file per process: test runs of other builds may share the temporary folder.
  std::string path = ::testing::TempDir() + "/mavo-image-test-" + std::to_string(::getpid()) + ".jpg";
  IMG_SaveJPG(surface, path.c_str(), 90);
  SDL_FreeSurface(surface);
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) {
    ADD_FAILURE() << "cannot read back " << path << ": " << SDL_GetError();
    return {};
  }
  std::string bytes(static_cast<std::size_t>(SDL_RWsize(file)), '\0');
  SDL_RWread(file, bytes.data(), 1, bytes.size());
  SDL_RWclose(file);
  std::remove(path.c_str());
  return bytes;
}

void SetBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  // Writes the most significant byte first, as PNG stores its integers: 100000 becomes 00 01 86
  // A0.
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

}  // namespace

TEST(Image, PngRoundTripKeepsEveryPixel) {
  RgbaImage original = Gradient(5, 3);
  std::string error;
  auto png = EncodePng(original, &error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->substr(1, 3), "PNG");
  auto decoded = DecodeImage(*png, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width, 5);
  EXPECT_EQ(decoded->height, 3);
  EXPECT_EQ(decoded->pixels, original.pixels);
  // Channels are packed as RGBA from the top byte: x 1 gives 40 (28), y 2 gives 60 (3C), blue is
  // 200 (C8), alpha FF.
  EXPECT_EQ(decoded->At(1, 2), 0x283CC8FFu);
  // On the diagonal alpha is 0 but the colour is still there, so neither encoder nor decoder may
  // clear transparent pixels.
  EXPECT_EQ(decoded->At(2, 2), 0x503CC800u);
  // Coordinates outside the picture read as 0 instead of touching memory beyond the buffer.
  EXPECT_EQ(decoded->At(9, 9), 0u);
}

TEST(Image, DecodesJpeg) {
  std::string jpeg = Jpeg(Gradient(16, 8));
  ASSERT_GT(jpeg.size(), 100u);
  std::string error;
  auto decoded = DecodeImage(jpeg, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width, 16);
  EXPECT_EQ(decoded->height, 8);
  // The source pixel was transparent; JPEG has no alpha channel, so the decoder must fill in 255.
  EXPECT_EQ(decoded->At(0, 0) & 0xFF, 0xFFu);  // opaque
}

TEST(Image, BadPicturesGiveClearErrors) {
  const std::string png = *EncodePng(Gradient(4, 4));
  const std::string jpeg = Jpeg(Gradient(16, 8));
  std::string hugeHeader = png;
  // In a PNG the width is at byte 16 and the height at 20, behind the 8-byte signature and the
  // header chunk's length and type.
  SetBigEndian32(hugeHeader, 16, 100000);
  SetBigEndian32(hugeHeader, 20, 100000);
  std::string wideHeader = png;
  // Just 9000 pixels in total, so this tests the limit on a side, not the one on the pixel count.
  SetBigEndian32(wideHeader, 16, 9000);
  SetBigEndian32(wideHeader, 20, 1);
  std::string zeroHeader = png;
  SetBigEndian32(zeroHeader, 16, 0);
  std::string corrupted = png;
  // Leaves the signature and header chunk (33 bytes) and the 12-byte end chunk intact, so the
  // failure comes from the data between them.
  for (std::size_t i = 40; i < corrupted.size() - 12; ++i) corrupted[i] = static_cast<char>(corrupted[i] ^ 0x5A);
  std::string lyingHeader = png;
  SetBigEndian32(lyingHeader, 16, 64);  // claims 64 wide; the checksum no longer matches either

  struct Case {
    const char* name;
    std::string bytes;
    const char* errorFragment;
  };
  // A null fragment means that the wording is left open, for inputs where the decoder may recover
  // or fail in different ways.
  const Case cases[] = {
      {"empty", "", "not a PNG or JPEG"},
      {"text", "hello, world", "not a PNG or JPEG"},
      {"GIF", "GIF89a\x01\x00\x01\x00", "not a PNG or JPEG"},
      {"PNG signature only", png.substr(0, 8), "truncated PNG header"},
      {"PNG truncated", png.substr(0, png.size() / 2), "cannot decode"},
      {"PNG corrupted data", corrupted, "cannot decode"},
      {"PNG lying about its size", lyingHeader, nullptr},
      {"PNG too many pixels", hugeHeader, "too large"},
      {"PNG too wide", wideHeader, "too large"},
      {"PNG without pixels", zeroHeader, "without pixels"},
      {"JPEG signature only", "\xFF\xD8\xFF", "JPEG"},
      {"JPEG truncated", jpeg.substr(0, jpeg.size() / 3), nullptr},
      {"JPEG garbage segments", "\xFF\xD8\xFF\xE0\x00\x01\x00\x00", "JPEG"},
      {"oversized", png + std::string(17u << 20, '\0'), "larger than"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto decoded = DecodeImage(c.bytes, &error);
    if (decoded) {
      // A decoder may recover a damaged picture; it must still be consistent.
      EXPECT_EQ(decoded->pixels.size(), static_cast<std::size_t>(decoded->width * decoded->height * 4)) << c.name;
      continue;
    }
    EXPECT_FALSE(error.empty()) << c.name;
    if (c.errorFragment) {
      EXPECT_NE(error.find(c.errorFragment), std::string::npos) << c.name << ": " << error;
    }
  }
  // The limits are the caller's to choose.
  ImageLimits tight;
  // The 4x4 picture has 16 pixels, one more than allowed.
  tight.maxPixels = 15;
  std::string error;
  EXPECT_FALSE(DecodeImage(png, &error, tight));
  EXPECT_NE(error.find("4x4 pixels is too large"), std::string::npos);
}

TEST(Image, EncodeRefusesInconsistentImages) {
  std::string error;
  EXPECT_FALSE(EncodePng(RgbaImage{}, &error));
  RgbaImage wrong = Gradient(3, 3);
  // A 3x3 image needs 36 bytes; with 35 left, an encoder trusting the dimensions would read past
  // the end.
  wrong.pixels.pop_back();
  EXPECT_FALSE(EncodePng(wrong, &error));
  EXPECT_EQ(error, "empty or inconsistent image");
}
