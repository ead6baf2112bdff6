/*
 * Covers PNG saving and loading through a temporary folder, and decoding from memory with damaged
 * input. Failure is reported by an empty result or false, so the tests check return values and
 * expect no exception.
 */
#include "platform/render/PngFile.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace platform::render {
namespace {

// Red, green and alpha vary with position, so swapped axes or channels would show. The largest
// values, 216 and 240, still fit a byte, and alpha runs from 255 down to 135.
Pixmap Gradient() {
  Pixmap p(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      p.Set(x, y, {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60), 90,
                   static_cast<std::uint8_t>(255 - x * 20)});
  return p;
}

TEST(PngFileTest, RoundTripsThroughAFile) {
  testing_support::TempDir dir;
  Pixmap image = Gradient();
  ASSERT_TRUE(SavePng(image, dir / "g.png"));
  std::optional<Pixmap> back = LoadPng(dir / "g.png");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Width(), 7);
  ASSERT_EQ(back->Height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back->At(x, y), image.At(x, y)) << x << "," << y;
  EXPECT_FALSE(LoadPng(dir / "missing.png"));
  EXPECT_FALSE(SavePng(Pixmap(), dir / "empty.png"));
}

TEST(PngFileTest, RejectsBytesThatAreNotAnImage) {
  std::string good = EncodePng(Gradient());
  ASSERT_GT(good.size(), 60u);
  std::string corrupted = good;
  // Starts at byte 40, beyond the 8-byte signature and 25-byte header chunk, so the damage lies in
  // later chunks. The size check above guarantees that at least seven bytes change.
  for (std::size_t i = 40; i < corrupted.size(); i += 3) corrupted[i] = static_cast<char>(corrupted[i] ^ 0x5a);
  const std::string cases[] = {
      "",
      "not a picture",
      good.substr(0, 8),                 // the signature only
      good.substr(0, good.size() / 2),   // cut in the middle
      corrupted,                         // damaged chunks
      std::string(4096, '\0'),
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(DecodePng(bytes)) << bytes.size() << " bytes";
}

}  // namespace
}  // namespace platform::render
