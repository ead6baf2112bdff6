#pragma once
// Pictures in memory: decoding PNG and JPEG (SDL2_image) and encoding PNG, with limits so a hostile
// download cannot exhaust memory. The limits are checked from the file header before decoding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// 8-bit RGBA pixels, rows top to bottom, no padding.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  bool Empty() const { return width == 0 || height == 0; }
  // The pixel at (x, y) as 0xRRGGBBAA.
  std::uint32_t At(int x, int y) const;
};

struct ImageLimits {
  std::size_t maxBytes = 16u << 20;        // encoded size
  std::size_t maxPixels = 4096u * 4096u;   // width x height
  int maxSide = 8192;                       // width or height
};

// None with *error set ("not a PNG or JPEG picture", "picture of 9000x9000 pixels is too large", ...).
std::optional<RgbaImage> DecodeImage(std::string_view bytes, std::string* error = nullptr, ImageLimits limits = {});

// The PNG file bytes of the image; none (with *error) for an empty or inconsistent image.
std::optional<std::string> EncodePng(const RgbaImage& image, std::string* error = nullptr);

}  // namespace platform
