/*
 * Holds text and style and derives two cached layouts from them on demand: one for the node's
 * current box, used for drawing, and one unwrapped, used for measuring. An accepted change goes
 * through Changed, which raises the version and drops the parsed spans; each layout is rebuilt on
 * its next read if its stored version differs. Colour stays outside these caches and is resolved
 * per run by RunColor.
 */
#include "platform/toolkit/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Node.h"

namespace platform::toolkit {

namespace {
// Bounds the growth of the offset vector: the highest index accepted is 99999.
constexpr int kMaxOffsets = 100000;
}

Label::Label() = default;

// Caches, version and character offsets are not copied. The copy starts at version 0 with its
// cache versions at the invalid marker, so its first read lays out afresh.
Label::Label(const Label& other)
    : Graphic(other),
      _text(other._text),
      _richText(other._richText),
      _fontSize(other._fontSize),
      _fontStyle(other._fontStyle),
      _alignment(other._alignment),
      _wrap(other._wrap),
      _lineSpacing(other._lineSpacing),
      _visualOrder(other._visualOrder),
      _sprites(other._sprites) {}

Listeners<Label&>& Label::ETextChanged() {
  static Listeners<Label&> listeners;
  return listeners;
}

void Label::Changed(bool textChanged) {
  // The version rises and the old offsets go before the event, so a listener reads the new layout
  // and the offsets it sets survive.
  ++_version;
  _spansValid = false;
  MarkLayoutDirty();
  if (textChanged) {
    ClearCharacterOffsets();
    ETextChanged().Invoke(*this);
  }
}

void Label::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  Changed(true);
}

void Label::SetPlainText(std::string text) {
  // Equal text still counts as a change in rich mode, because its markup is now to be shown
  // literally.
  if (text == _text && !_richText) return;
  _text = std::move(text);
  _richText = false;
  Changed(true);
}

void Label::SetRichText(bool rich) {
  if (rich == _richText) return;
  _richText = rich;
  Changed(true);
}

void Label::SetFontSize(float size) {
  // NaN and infinity become 1 before the clamp, since clamping would let NaN through.
  size = std::clamp(std::isfinite(size) ? size : 1.0f, 1.0f, kMaxTextSize);
  if (size == _fontSize) return;
  _fontSize = size;
  Changed(false);
}

void Label::SetFontStyle(FontStyle style) {
  if (style == _fontStyle) return;
  _fontStyle = style;
  Changed(false);
}

void Label::SetAlignment(TextAnchor alignment) {
  if (alignment == _alignment) return;
  _alignment = alignment;
  Changed(false);
}

void Label::SetWordWrap(bool wrap) {
  if (wrap == _wrap) return;
  _wrap = wrap;
  Changed(false);
}

void Label::SetLineSpacing(float spacing) {
  if (!std::isfinite(spacing) || spacing == _lineSpacing) return;
  _lineSpacing = spacing;
  Changed(false);
}

void Label::SetVisualOrder(bool visual) {
  if (visual == _visualOrder) return;
  _visualOrder = visual;
  Changed(false);
}

void Label::SetSpriteSet(std::shared_ptr<const SpriteSet> sprites) {
  _sprites = std::move(sprites);
  Changed(false);
}

TextStyle Label::BaseStyle() const {
  TextStyle style;
  style.Size = _fontSize;
  style.Bold = _fontStyle == FontStyle::Bold || _fontStyle == FontStyle::BoldItalic;
  style.Italic = _fontStyle == FontStyle::Italic || _fontStyle == FontStyle::BoldItalic;
  return style;
}

const std::vector<TextSpan>& Label::Spans() const {
  // Parsing waits for the first read after a change; Layout, PreferredSize and DisplayedText then
  // share the result.
  if (!_spansValid) {
    _spans = _richText ? ParseMarkup(_text, BaseStyle()) : PlainSpans(_text, BaseStyle());
    _spansValid = true;
  }
  return _spans;
}

const LaidOutText& Label::Layout() const {
  Vec2 box = GetNode().Rect().GetRect().Size();
  // The box is part of the key because resizing the node does not raise the version, yet it
  // changes wrapping and alignment.
  if (_layoutVersion != _version || box != _layoutBox) {
    TextLayoutSettings settings;
    settings.Box = box;
    settings.Wrap = _wrap;
    settings.Alignment = _alignment;
    settings.LineSpacing = _lineSpacing;
    settings.VisualOrder = _visualOrder;
    const SpriteSet* sprites = _sprites ? _sprites.get() : nullptr;
    // Keeps the default set alive while the raw pointer to it is in use.
    std::shared_ptr<const SpriteSet> fallback;
    if (!sprites) {
      fallback = SpriteSet::Default();
      sprites = fallback.get();
    }
    _layout = LayoutText(Spans(), settings, sprites, FontRegistry::Default());
    _layoutVersion = _version;
    _layoutBox = box;
  }
  return _layout;
}

std::string Label::DisplayedText() const {
  std::string out;
  for (const TextSpan& span : Spans())
    if (!span.IsSprite) out += span.Text;
  return out;
}

int Label::CharacterCount() const { return static_cast<int>(Layout().Characters.size()); }

Vec2 Label::PreferredSize() const {
  // The box plays no part here, so this cache survives resizing and a layout group can measure the
  // label before its rect is final.
  if (_preferredVersion != _version) {
    TextLayoutSettings settings;
    settings.Wrap = false;
    settings.LineSpacing = _lineSpacing;
    auto sprites = _sprites ? _sprites : SpriteSet::Default();
    _preferred = LayoutText(Spans(), settings, sprites.get(), FontRegistry::Default());
    _preferredVersion = _version;
  }
  return {_preferred.UnwrappedWidth, _preferred.Size.y};
}

float Label::PreferredHeight(float width) const {
  // Text that fits unwrapped needs no second layout: at a preferred width of 180 and a given width
  // of 200, the cached height is returned. Narrower widths are laid out anew on each call.
  if (!_wrap || width <= 0 || PreferredSize().x <= width) return PreferredSize().y;
  TextLayoutSettings settings;
  settings.Box = {width, 0};
  settings.Wrap = true;
  settings.LineSpacing = _lineSpacing;
  auto sprites = _sprites ? _sprites : SpriteSet::Default();
  return LayoutText(Spans(), settings, sprites.get(), FontRegistry::Default()).Size.y;
}

Color Label::RunColor(const TextRun& run) const {
  Color base = DrawColor();
  if (!run.HasColor) return base;
  // A run's own colour replaces the label's colour but keeps its alpha, so fading the label fades
  // coloured runs too: 0.5 in the markup under 0.5 on the label draws at 0.25.
  return run.TextColor.WithAlpha(run.TextColor.a * base.a);
}

Vec2 Label::BoxToScreen(Vec2 p) const {
  const Rect& r = GetNode().Rect().GetRect();
  // Box y runs down from the top edge and rect y runs up: with r.y = -50 and height 100, a box y
  // of 20 becomes 30.
  return GetNode().LocalToScreen({r.x + p.x, r.y + r.height - p.y});
}

void Label::SetCharacterOffset(int index, Vec2 offset) {
  if (index < 0 || index >= kMaxOffsets) return;
  // Indices skipped over get default entries, so offsets may be set in any order.
  if (static_cast<std::size_t>(index) >= _offsets.size()) _offsets.resize(index + 1);
  _offsets[index] = offset;
  _hasOffsets = true;
}

Vec2 Label::CharacterOffset(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _offsets.size()) return {};
  return _offsets[index];
}

void Label::ClearCharacterOffsets() {
  _offsets.clear();
  _hasOffsets = false;
}

}  // namespace platform::toolkit
