#pragma once
// Compares a drawn image with its committed reference PNG (by default in tests/platform/render/reference/).
// MAVO_UPDATE_SNAPSHOTS=1 writes the image as the new reference instead (and the check passes).
// On a mismatch the drawn image is written beside the test binary as <name>.actual.png.
#include <filesystem>
#include <string>

#include "platform/render/Pixmap.h"

namespace testing_support {

// Fails the current test when more than maxFraction of the pixels differ by more than
// channelTolerance in some channel (fonts and rounding may shift a few pixels between machines).
void ExpectMatchesReference(const std::string& name, const platform::render::Pixmap& image, int channelTolerance = 40,
                            double maxFraction = 0.004);
// The same with the references in another folder of the source tree (relative to its root).
void ExpectMatchesReferenceIn(const std::filesystem::path& folder, const std::string& name,
                              const platform::render::Pixmap& image, int channelTolerance = 40, double maxFraction = 0.004);

}  // namespace testing_support
