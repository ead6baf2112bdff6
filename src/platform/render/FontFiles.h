#pragma once
// Locates the font files the program draws with (Debian's fonts-dejavu-core and fonts-wqy-microhei).
#include <filesystem>
#include <string_view>

namespace platform::render {

// The file of that name in $MAVO_FONT_DIR or the system font folders; empty when there is none.
std::filesystem::path FindFontFile(std::string_view fileName);

}  // namespace platform::render
