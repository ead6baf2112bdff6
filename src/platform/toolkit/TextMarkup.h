#pragma once
// Rich-text markup: <b> <i> <color=#rgb|#rgba|#rrggbb|#rrggbbaa|name> <size=N|N%|+N|-N>,
// their closing tags, <sprite=N>, <sprite name="x">, <sprite="set" name="x"> and
// <noparse>...</noparse>. The parser never fails: anything it does not recognise (an unknown or
// malformed tag, a stray '<', bad colour, bad size) stays as literal text; a closing tag with no
// opening one is dropped; unclosed tags run to the end. Sizes are clamped to 1..kMaxTextSize.
// Invalid UTF-8 is decoded as U+FFFD by the layout.
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/TextStyle.h"

namespace platform::toolkit {

constexpr float kMaxTextSize = 400;

// A stretch of text with one style, or one inline sprite.
struct TextSpan {
  std::string Text;  // UTF-8; may hold '\n'
  TextStyle Style;
  bool IsSprite = false;
  int SpriteIndex = -1;     // <sprite=N>
  std::string SpriteName;   // <sprite name="x">
  std::string SpriteSetName;  // <sprite="set" ...>: informative; labels resolve in their own set
  bool operator==(const TextSpan&) const = default;
};

std::vector<TextSpan> ParseMarkup(std::string_view text, const TextStyle& base);
// The whole text as one literal span (user-supplied text: never parsed).
std::vector<TextSpan> PlainSpans(std::string_view text, const TextStyle& base);
// Makes user text safe to splice into a rich-text string: it shows literally.
std::string EscapeMarkup(std::string_view text);

}  // namespace platform::toolkit
