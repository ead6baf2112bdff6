#pragma once
// A text label. Rich text (the default) parses markup (TextMarkup.h); plain text (SetPlainText,
// for names and anything a user or a remote peer wrote) is shown exactly as given. The layout is
// cached and redone only when text, style or box width/height change.
//
// Drawing: Layout() gives runs in box space (see TextLayout.h); BoxToScreen maps a box point to
// the screen. A run's colour is RunColor(run). Per-character offsets (canvas units, y up) are
// added to each glyph when any is set (HasCharacterOffsets: then draw glyph by glyph).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Graphic.h"
#include "platform/toolkit/Listeners.h"
#include "platform/toolkit/SpriteSet.h"
#include "platform/toolkit/TextAnchor.h"
#include "platform/toolkit/TextLayout.h"

namespace platform::toolkit {

class Label : public Graphic {
public:
  enum class FontStyle { Normal, Bold, Italic, BoldItalic };

  Label();
  Label(const Label& other);
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Label>(*this); }

  const std::string& Text() const { return _text; }
  void SetText(std::string text);       // keeps the current rich/plain mode
  void SetPlainText(std::string text);  // switches to plain mode
  bool RichText() const { return _richText; }
  void SetRichText(bool rich);

  float FontSize() const { return _fontSize; }
  void SetFontSize(float size);
  FontStyle GetFontStyle() const { return _fontStyle; }
  void SetFontStyle(FontStyle style);
  TextAnchor Alignment() const { return _alignment; }
  void SetAlignment(TextAnchor alignment);
  bool WordWrap() const { return _wrap; }
  void SetWordWrap(bool wrap);
  float LineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float spacing);
  bool VisualOrder() const { return _visualOrder; }
  void SetVisualOrder(bool visual);  // reorder right-to-left text when laid out (input fields)
  const std::shared_ptr<const SpriteSet>& GetSpriteSet() const { return _sprites; }
  void SetSpriteSet(std::shared_ptr<const SpriteSet> sprites);

  // The laid-out text for the node's current rect.
  const LaidOutText& Layout() const;
  // The text as shown: markup removed, UTF-8.
  std::string DisplayedText() const;
  int CharacterCount() const;
  // Unwrapped width and its height (for layout groups and content fitters).
  Vec2 PreferredSize() const;
  // Height needed at a given width with wrapping.
  float PreferredHeight(float width) const;

  Color RunColor(const TextRun& run) const;
  Vec2 BoxToScreen(Vec2 boxPoint) const;

  void SetCharacterOffset(int index, Vec2 offset);
  Vec2 CharacterOffset(int index) const;
  void ClearCharacterOffsets();
  bool HasCharacterOffsets() const { return _hasOffsets; }
  const std::vector<Vec2>& CharacterOffsets() const { return _offsets; }

  // Changes on every edit of text, style or sprites (for the renderer's text-texture cache);
  // colour changes do not count: draw white text tinted by RunColor.
  std::uint64_t Version() const { return _version; }
  // Raised after any label's text changed (per-glyph effects re-apply their offsets).
  static Listeners<Label&>& ETextChanged();

private:
  void Changed(bool textChanged);
  const std::vector<TextSpan>& Spans() const;
  TextStyle BaseStyle() const;

  std::string _text;
  bool _richText = true;
  float _fontSize = 36;
  FontStyle _fontStyle = FontStyle::Normal;
  TextAnchor _alignment = TextAnchor::MiddleCenter;
  bool _wrap = true;
  float _lineSpacing = 1;
  bool _visualOrder = false;
  std::shared_ptr<const SpriteSet> _sprites;
  std::vector<Vec2> _offsets;
  bool _hasOffsets = false;
  std::uint64_t _version = 0;

  // Caches (mutable: computed on read).
  mutable std::vector<TextSpan> _spans;
  mutable bool _spansValid = false;
  mutable LaidOutText _layout;
  mutable Vec2 _layoutBox{-1, -1};
  mutable std::uint64_t _layoutVersion = ~0ull;
  mutable LaidOutText _preferred;
  mutable std::uint64_t _preferredVersion = ~0ull;
};

}  // namespace platform::toolkit
