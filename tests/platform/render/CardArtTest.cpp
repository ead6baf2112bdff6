/*
 * Checks card drawing at three levels: the mapping from table index to face, the pixels of each
 * face and the back, and the marks that tell colours apart. The image tests draw at width 128 and
 * inspect the resulting pixmaps directly, without reference pictures. Faces are chosen by index
 * through CardFaceAt, so the image tests rely on the order that the first test pins down.
 */
#include "platform/render/CardArt.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform::render {
namespace {

// Four blocks of 13 come first, in the order B, G, R, Y: index 38 is 2 * 13 + 12, the last card of
// the R block. The wild cards follow, each uncoloured and then in the four colours. Index 62 and
// the out-of-range values -1 and 63 all give King.
TEST(CardArtTest, FacesFollowTheTableTextureOrder) {
  struct Case {
    int index;
    const char* face;
  };
  const Case cases[] = {
      {0, "1 B"},       {1, "TwoPlus B"},        {2, "3 B"},       {8, "9 B"},
      {9, "Plus B"},    {10, "Stop B"},          {11, "SwitchDirection B"}, {12, "Mavo B"},
      {13, "1 G"},      {26, "1 R"},             {38, "Mavo R"},   {51, "Mavo Y"},
      {52, "SwitchColor"}, {53, "SwitchColor B"}, {56, "SwitchColor Y"}, {57, "SuperMavo"},
      {58, "SuperMavo B"}, {61, "SuperMavo Y"},  {62, "King"},     {-1, "King"}, {63, "King"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(CardFaceAt(c.index)), c.face) << c.index;
}

// Returns the raw pixel bytes, not a digest, so two equal results mean identical images and no
// collision can occur.
std::string Hash(const Pixmap& p) {
  return std::string(reinterpret_cast<const char*>(p.Data()), static_cast<std::size_t>(p.Pitch()) * p.Height());
}

TEST(CardArtTest, EveryFaceIsDistinctWithTransparentRoundedCornersOnly) {
  CardArtist artist(128);
  ASSERT_EQ(artist.Height(), 200);
  std::set<std::string> seen;
  // Adding 1 before truncation keeps the corner square at least as wide as the radius, so edge
  // pixels of the curve are not counted as holes.
  const int r = static_cast<int>(CardArtist::kCornerRadius * artist.Width() + 1);
  // Runs one past the last face: the extra round draws the back, which must differ from every face
  // too.
  for (int i = 0; i <= kCardFaceCount; ++i) {
    Pixmap face = i < kCardFaceCount ? artist.Face(CardFaceAt(i)) : artist.Back();
    EXPECT_TRUE(seen.insert(Hash(face)).second) << "face " << i << " repeats another";
    // The table hides cards under cards by this: opaque everywhere but in the corner squares.
    EXPECT_EQ(face.At(0, 0).a, 0) << i;
    EXPECT_EQ(face.At(face.Width() - 1, face.Height() - 1).a, 0) << i;
    int holes = 0;
    for (int y = 0; y < face.Height(); ++y)
      for (int x = 0; x < face.Width(); ++x) {
        bool inCorner = (x < r || x >= face.Width() - r) && (y < r || y >= face.Height() - r);
        if (!inCorner && face.At(x, y).a != 255) ++holes;
      }
    EXPECT_EQ(holes, 0) << i;
  }
}

// Without hue: the white marks in the corner index differ in shape from colour to colour.
TEST(CardArtTest, ColoursDifferInShapeNotOnlyInHue) {
  CardArtist artist(128);
  // Marks near-white pixels in the top left third, 42 by 66 for a 128 by 200 face. Requiring all
  // three channels above 200 drops saturated colours, so hue alone cannot make two masks differ.
  auto whiteMask = [&](int face) {
    Pixmap p = artist.Face(CardFaceAt(face));
    std::vector<bool> mask;
    for (int y = 0; y < p.Height() / 3; ++y)
      for (int x = 0; x < p.Width() / 3; ++x) {
        Rgba c = p.At(x, y);
        mask.push_back(c.r > 200 && c.g > 200 && c.b > 200);
      }
    return mask;
  };
  const int fives[] = {4, 4 + 13, 4 + 26, 4 + 39};  // face 5 of each colour
  std::vector<std::vector<bool>> masks;
  for (int f : fives) masks.push_back(whiteMask(f));
  for (std::size_t a = 0; a < masks.size(); ++a)
    for (std::size_t b = a + 1; b < masks.size(); ++b) {
      int differing = 0;
      for (std::size_t i = 0; i < masks[a].size(); ++i) differing += masks[a][i] != masks[b][i];
      EXPECT_GT(differing, 40) << "colours " << a << " and " << b;
    }
}

}  // namespace
}  // namespace platform::render
