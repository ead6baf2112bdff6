#pragma once
// PNG files of Pixmaps, through SDL2_image.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/Pixmap.h"

namespace platform::render {

// The PNG bytes of the image; empty on failure.
std::string EncodePng(const Pixmap& image);
// Written atomically; false (and a log line) on failure.
bool SavePng(const Pixmap& image, const std::filesystem::path& path);
// nullopt for bytes that are not a readable image.
std::optional<Pixmap> DecodePng(std::string_view bytes);
std::optional<Pixmap> LoadPng(const std::filesystem::path& path);

}  // namespace platform::render
