// Rich text comes from translation files and composed strings: parse and lay out any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/TextLayout.h"
#include "platform/toolkit/TextMarkup.h"

using namespace platform::toolkit;

// The first byte picks every setting and the rest is the text, so one input replays one layout.
// Byte 100 gives size 8 + 36 = 44, box width 400, logical order and alignment 1. The text view has
// no terminating zero and may be empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  TextStyle base;
  base.Size = 8 + data[0] % 64;
  auto spans = ParseMarkup(text, base);
  // Built on the first input that gets here and kept for later ones, so inputs differ only in
  // their bytes.
  static SpriteSet sprites = [] {
    SpriteSet set("fuzz");
    set.Add(Sprite{"coin", "ui", {0, 0, 32, 32}});
    return set;
  }();
  TextLayoutSettings settings;
  settings.Box = {static_cast<float>(data[0]) * 4, 200};
  settings.VisualOrder = (data[0] & 1) != 0;
  settings.Alignment = static_cast<TextAnchor>(data[0] % 9);
  LayoutText(spans, settings, &sprites, FontRegistry::Default());
  return 0;
}
