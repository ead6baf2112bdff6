#pragma once
// An RGBA colour with float channels in 0..1 (not premultiplied).
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::toolkit {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (the '#' is required) or one of the names
  // white, black, red, green, blue, yellow, orange, purple, grey/gray, clear. nullopt when invalid.
  static std::optional<Color> Parse(std::string_view text);

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr bool operator==(const Color&) const = default;
  // Channel as a byte, rounded and clamped (for drawing and for readable test output).
  static std::uint8_t ToByte(float channel);
};

}  // namespace platform::toolkit
