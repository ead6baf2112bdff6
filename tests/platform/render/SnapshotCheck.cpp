/*
 * Resolves a reference picture in the source tree, then either overwrites it or compares the drawn
 * image with it, depending on an environment variable. Results are reported through gtest
 * failures, not a return value, so a caller carries on after a mismatch.
 */
#include "SnapshotCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "support/TempDir.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/PngFile.h"

namespace testing_support {

void ExpectMatchesReference(const std::string& name, const platform::render::Pixmap& image, int channelTolerance,
                            double maxFraction) {
  ExpectMatchesReferenceIn("tests/platform/render/reference", name, image, channelTolerance, maxFraction);
}

void ExpectMatchesReferenceIn(const std::filesystem::path& folder, const std::string& name,
                              const platform::render::Pixmap& image, int channelTolerance, double maxFraction) {
  namespace render = platform::render;
  std::filesystem::path reference = SourceDir() / folder / (name + ".png");
  const char* update = std::getenv("MAVO_UPDATE_SNAPSHOTS");
  // The null test must come first, as a string_view cannot be built from a null pointer. Values
  // other than exactly 1 leave the comparison on.
  if (update && std::string_view(update) == "1") {
    ASSERT_TRUE(render::SavePng(image, reference)) << reference;
    std::cout << "updated " << reference << "\n";
    return;
  }
  std::optional<render::Pixmap> expected = render::LoadPng(reference);
  ASSERT_TRUE(expected) << "no reference " << reference << "; create it with MAVO_UPDATE_SNAPSHOTS=1";
  render::ImageDifference d = render::CompareImages(image, *expected, channelTolerance);
  // A size mismatch fails whatever the fraction. With the default 0.004, a 540 by 960 image has
  // 518400 pixels and passes with up to 2073 differing.
  bool ok = d.SameSize && d.DifferentFraction <= maxFraction;
  if (!ok) {
    // Goes to the working directory, so the reference stays untouched.
    std::filesystem::path actual = std::filesystem::current_path() / (name + ".actual.png");
    render::SavePng(image, actual);
    ADD_FAILURE() << name << ": " << (d.SameSize ? "" : "size differs; ") << d.DifferentPixels
                  << " pixels differ (max channel delta " << d.MaxChannelDelta << "); drawn image: " << actual
                  << "; if the change is intended: MAVO_UPDATE_SNAPSHOTS=1 ctest -R Snapshot";
  }
}

}  // namespace testing_support
