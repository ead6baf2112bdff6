// Text layout: UTF-8 decoding, per-glyph font choice, greedy line breaking, optional visual
// reordering of right-to-left text (ICU), runs and character positions.
#include "platform/toolkit/TextLayout.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Utf8.h"

namespace platform::toolkit {

namespace {

constexpr char32_t kObject = 0xFFFC;  // an inline sprite

// These give a line a place to break, take no room at its end and are marked not visible. A '\n'
// is not among them; it is handled on its own.
bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

// Text in these East Asian ranges is written without spaces, so a line may break before or after
// any such character.
bool IsWideBreakable(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// One per decoded code point or known sprite. span indexes the input spans; face stays -1 for a
// sprite. spritePtr is borrowed from the sprite set for the length of the call, and the finished
// run gets a copy.
struct Glyph {
  char32_t cp = 0;
  int span = 0;
  int face = -1;
  int size = 0;
  float advance = 0;
  bool sprite = false;
  const Sprite* spritePtr = nullptr;
};

struct LineRange {
  int begin = 0, end = 0;  // [begin, end) glyphs; a '\n' ending the line is inside the range
};

// A paragraph given in display order whose letters are mostly right-to-left (a translation or a
// name shaped before it reached the label) starts, as it is read, at its right end.
bool ReadsFromTheRight(const std::vector<Glyph>& glyphs, int begin, int end) {
  // Only strong letters vote; digits, spaces and punctuation do not. A tie, including no letters
  // at all, counts as left to right.
  int rtl = 0, ltr = 0;
  for (int i = begin; i < end; ++i) {
    auto dir = u_charDirection(static_cast<UChar32>(glyphs[i].cp));
    if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC) ++rtl;
    else if (dir == U_LEFT_TO_RIGHT) ++ltr;
  }
  return rtl > ltr;
}

// Breaks such a paragraph [begin, end) from its right end, so that its first words are on the top
// line; the lines are appended top first. newline: one past a '\n' that ends the paragraph, or end.
void BreakFromTheRight(const std::vector<Glyph>& glyphs, int begin, int end, int newline, float maxWidth,
                       std::vector<LineRange>& lines) {
  int lineEnd = end;
  bool first = true;
  while (lineEnd > begin) {
    float width = 0;
    int lineStart = begin;
    int lastBreak = -1;  // a line may start here: just after a space
    for (int i = lineEnd - 1; i >= begin; --i) {
      const Glyph& g = glyphs[i];
      if (IsSpace(g.cp)) {
        // Spaces at the line's right end are its trailing ones: they take no room. A line may
        // start at the word just right of a run of spaces.
        if (width > 0 && !IsSpace(glyphs[i + 1].cp)) lastBreak = i + 1;
        if (width > 0) width += g.advance;
        continue;
      }
      // With maxWidth 50 and advances of 10, eight glyphs "abc defg" fill 50 with "defg" and the
      // space; 'c' would make 60, so the line starts at 4, just after the space. The next line is
      // {0, 4}. With no space passed, the word is cut at i + 1. Requiring width > 0 gives every
      // line at least one glyph, so the outer loop ends.
      if (width > 0 && width + g.advance > maxWidth + 0.01f) {
        lineStart = lastBreak > i ? lastBreak : i + 1;
        break;
      }
      width += g.advance;
    }
    // The '\n' is stored after the paragraph's right end, so only the first line pushed, the top
    // one, may include it.
    lines.push_back({lineStart, first ? newline : lineEnd});
    first = false;
    lineEnd = lineStart;
  }
  if (first) lines.push_back({begin, newline});
}

}  // namespace

// Characters come back in input order, one per glyph, while Runs are in drawing order. Positions
// are measured from the box's top left with y downwards. An unknown sprite leaves no character, so
// indexes after it move up by one.
LaidOutText LayoutText(const std::vector<TextSpan>& spans, const TextLayoutSettings& settings, const SpriteSet* sprites,
                       FontRegistry& fonts) {
  LaidOutText out;
  // 1. Glyphs with their faces and advances.
  std::vector<Glyph> glyphs;
  std::vector<char32_t> cps;
  for (std::size_t s = 0; s < spans.size(); ++s) {
    const TextSpan& span = spans[s];
    int size = FontRegistry::ClampSize(span.Style.Size);
    if (span.IsSprite) {
      const Sprite* sp = nullptr;
      if (sprites) sp = span.SpriteName.empty() ? sprites->ByIndex(span.SpriteIndex) : sprites->ByName(span.SpriteName);
      if (!sp) continue;  // an unknown sprite shows nothing
      Glyph g;
      g.cp = kObject;
      g.span = static_cast<int>(s);
      g.size = size;
      // Sprites are as high as the font size and keep their shape: a 64x32 region at size 20
      // advances 40, and an empty region advances 20.
      g.advance = size * sp->Aspect();
      g.sprite = true;
      g.spritePtr = sp;
      glyphs.push_back(g);
      continue;
    }
    cps.clear();
    utf8::Decode(span.Text, cps);
    for (char32_t cp : cps) {
      Glyph g;
      g.cp = cp;
      g.span = static_cast<int>(s);
      g.size = size;
      // Control characters keep advance 0 but borrow the space's face, so that a line holding only
      // a '\n' still has metrics to take its height from.
      if (cp == '\n' || cp == '\r' || (cp < 0x20 && cp != '\t')) {
        g.face = fonts.FaceFor(' ', span.Style.Bold);
      } else {
        char32_t shown = cp == '\t' ? U' ' : cp;
        g.face = fonts.FaceFor(shown, span.Style.Bold);
        g.advance = fonts.Advance(g.face, size, span.Style.Bold, span.Style.Italic, shown);
        // A tab is four spaces wide wherever it stands; there are no tab stops.
        if (cp == '\t') g.advance *= 4;
      }
      glyphs.push_back(g);
    }
  }
  // Past this point there is at least one glyph, which the code below relies on when it reads
  // glyphs[n - 1].
  if (glyphs.empty()) return out;

  // 2. Greedy line breaking.
  float maxWidth = settings.Wrap ? settings.Box.x : 0;
  std::vector<LineRange> lines;
  {
    int n = static_cast<int>(glyphs.size());
    int start = 0;
    float width = 0;
    int lastBreak = -1;
    bool prevWide = false;
    bool paragraphStart = true;
    for (int i = 0; i < n;) {
      const Glyph& g = glyphs[i];
      // Checked once per paragraph, and only when lines can wrap and the text is already in
      // display order. With VisualOrder set, lines break in reading order and are reordered one by
      // one in step 3.
      if (paragraphStart && maxWidth > 0 && !settings.VisualOrder) {
        paragraphStart = false;
        int end = start;
        while (end < n && glyphs[end].cp != '\n') ++end;
        if (ReadsFromTheRight(glyphs, start, end)) {
          int newline = end < n ? end + 1 : end;
          BreakFromTheRight(glyphs, start, end, newline, maxWidth, lines);
          start = i = newline;
          paragraphStart = true;
          continue;
        }
      }
      if (g.cp == '\n') {
        lines.push_back({start, i + 1});
        paragraphStart = true;
        start = i + 1;
        width = 0;
        lastBreak = -1;
        prevWide = false;
        ++i;
        continue;
      }
      bool wide = IsWideBreakable(g.cp);
      // i > start keeps a break from being recorded at the line's own start, which would give an
      // empty line.
      if ((wide || prevWide) && i > start) lastBreak = i;
      // Spaces never overflow; they hang past the edge. The 0.01 absorbs rounding when the box was
      // sized to the text. With maxWidth 50 and advances of 10, "abc def" overflows at 'e', goes
      // back to index 4 and measures 'd' again on the new line. Without a break the word is cut at
      // i, and a glyph wider than the box stays alone on its line.
      if (maxWidth > 0 && i > start && !IsSpace(g.cp) && width + g.advance > maxWidth + 0.01f) {
        int at = lastBreak > start ? lastBreak : i;
        lines.push_back({start, at});
        start = at;
        i = at;
        width = 0;
        lastBreak = -1;
        prevWide = false;
        continue;
      }
      width += g.advance;
      if (IsSpace(g.cp)) lastBreak = i + 1;
      prevWide = wide;
      ++i;
    }
    // Text ending in '\n' gets an empty last line: "ab\n" gives {0, 3} and {3, 3}.
    if (start < n || lines.empty() || glyphs[n - 1].cp == '\n') lines.push_back({start, n});
  }

  // Preferred width: the widest hard line.
  {
    // Wrapping is ignored here and trailing spaces are taken off: two letters and two spaces of 10
    // each count as 20.
    float w = 0, trailing = 0;
    for (const Glyph& g : glyphs) {
      if (g.cp == '\n') {
        out.UnwrappedWidth = std::max(out.UnwrappedWidth, w - trailing);
        w = trailing = 0;
        continue;
      }
      w += g.advance;
      trailing = IsSpace(g.cp) ? trailing + g.advance : 0;
    }
    out.UnwrappedWidth = std::max(out.UnwrappedWidth, w - trailing);
  }

  // 3. Per line: metrics, visual order, positions and runs.
  out.Characters.resize(glyphs.size());
  // Bold and italic are not part of the key because Metrics depends only on face and size.
  std::map<std::pair<int, int>, FontMetrics> metricsCache;
  auto metricsOf = [&](const Glyph& g) {
    // A sprite has no font face, so its metrics are shares of the size: at 20 it has ascent 16,
    // descent 4 and line height 24.
    if (g.sprite) return FontMetrics{g.size * 0.8f, g.size * 0.2f, g.size * 1.2f};
    auto key = std::make_pair(g.face, g.size);
    auto it = metricsCache.find(key);
    if (it == metricsCache.end()) it = metricsCache.emplace(key, fonts.Metrics(g.face, g.size)).first;
    return it->second;
  };
  float hfrac = HorizontalFraction(settings.Alignment);
  float boxWidth = std::max(0.0f, settings.Box.x);
  float y = 0;
  std::vector<int> order;
  std::vector<bool> mirrored;
  std::u16string utf16;
  std::vector<int> unitToGlyph;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    LineRange range = lines[li];
    int contentEnd = range.end;
    if (contentEnd > range.begin && glyphs[contentEnd - 1].cp == '\n') --contentEnd;
    FontMetrics m{};
    bool any = false;
    for (int i = range.begin; i < contentEnd; ++i) {
      FontMetrics gm = metricsOf(glyphs[i]);
      m.Ascent = std::max(m.Ascent, gm.Ascent);
      m.Descent = std::max(m.Descent, gm.Descent);
      m.LineHeight = std::max(m.LineHeight, gm.LineHeight);
      any = true;
    }
    // An empty line takes its height from its '\n'. The empty line after a final '\n' begins past
    // the last glyph, so the index is clamped back to that '\n'.
    if (!any) m = metricsOf(glyphs[std::min<int>(range.begin, static_cast<int>(glyphs.size()) - 1)]);
    float height = m.LineHeight * settings.LineSpacing;
    TextLine line;
    line.Top = y;
    line.Baseline = y + m.Ascent;
    line.Height = height;

    // Width for alignment leaves out trailing spaces.
    int visibleEnd = contentEnd;
    while (visibleEnd > range.begin && IsSpace(glyphs[visibleEnd - 1].cp)) --visibleEnd;
    float width = 0;
    for (int i = range.begin; i < visibleEnd; ++i) width += glyphs[i].advance;
    line.Width = width;

    // Drawing order of the glyphs of this line.
    order.clear();
    mirrored.assign(glyphs.size() > 0 ? contentEnd - range.begin : 0, false);
    bool rtl = false;
    // Lines without a right-to-left letter skip ICU, since their drawing order is their input
    // order.
    if (settings.VisualOrder) {
      for (int i = range.begin; i < contentEnd && !rtl; ++i) {
        auto dir = u_charDirection(static_cast<UChar32>(glyphs[i].cp));
        rtl = dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC;
      }
    }
    if (rtl) {
      utf16.clear();
      unitToGlyph.clear();
      for (int i = range.begin; i < contentEnd; ++i) {
        char32_t cp = glyphs[i].cp;
        // ICU works on UTF-16 units, so larger code points become a surrogate pair: 0x1F600 gives
        // 0xD83D, 0xDE00. The -1 marks the second unit, which has no glyph of its own.
        if (cp >= 0x10000) {
          utf16.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
          utf16.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
          unitToGlyph.push_back(i);
          unitToGlyph.push_back(-1);
        } else {
          utf16.push_back(static_cast<char16_t>(cp));
          unitToGlyph.push_back(i);
        }
      }
      UErrorCode err = U_ZERO_ERROR;
      // Each line is reordered by itself. UBIDI_DEFAULT_LTR takes the base direction from the
      // line's first strong letter, left to right if there is none.
      UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(utf16.size()), 0, &err);
      if (U_SUCCESS(err))
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()),
                      UBIDI_DEFAULT_LTR, nullptr, &err);
      std::vector<int32_t> map(utf16.size());
      if (U_SUCCESS(err)) ubidi_getVisualMap(bidi, map.data(), &err);
      if (U_SUCCESS(err)) {
        // The map lists logical units from left to right. In right-to-left stretches the second
        // half of a pair can come up first, so whichever half is met first places the glyph and
        // the other is dropped.
        for (int32_t logical : map) {
          if (logical < 0 || logical >= static_cast<int32_t>(unitToGlyph.size())) continue;
          int gi = unitToGlyph[logical];
          if (gi < 0) {  // trail surrogate: its lead is the glyph
            if (logical > 0) gi = unitToGlyph[logical - 1];
            if (gi < 0 || std::find(order.begin(), order.end(), gi) != order.end()) continue;
          } else if (logical + 1 < static_cast<int32_t>(unitToGlyph.size()) && unitToGlyph[logical + 1] < 0 &&
                     std::find(order.begin(), order.end(), gi) != order.end()) {
            continue;
          }
          order.push_back(gi);
          // An odd embedding level means the unit is drawn right to left.
          mirrored[gi - range.begin] = (ubidi_getLevelAt(bidi, logical) & 1) != 0;
        }
      }
      if (bidi) ubidi_close(bidi);
      // If ICU failed or a glyph is missing or doubled, the line falls back to input order.
      // Clearing rtl also turns mirroring off, which would be wrong without the reordering.
      if (!U_SUCCESS(err) || static_cast<int>(order.size()) != contentEnd - range.begin) {
        order.clear();
        rtl = false;
      }
    }
    if (order.empty())
      for (int i = range.begin; i < contentEnd; ++i) order.push_back(i);

    // Positions and runs.
    float x = (boxWidth - width) * hfrac;
    line.FirstRun = static_cast<int>(out.Runs.size());
    // Starting each line with no run keeps a run from spanning two lines.
    TextRun* run = nullptr;
    for (int gi : order) {
      const Glyph& g = glyphs[gi];
      const TextStyle& style = spans[g.span].Style;
      // Written at the input index while x advances in drawing order, so a caller can look up a
      // character's place by its position in the text.
      TextCharacter& ch = out.Characters[gi];
      ch.Codepoint = g.cp;
      ch.Position = {x, line.Baseline};
      ch.Advance = g.advance;
      ch.Line = static_cast<int>(li);
      ch.Visible = g.sprite || (!IsSpace(g.cp) && g.cp >= 0x20 && g.cp != 0x7F);
      // Runs follow looks, not spans: neighbouring spans of equal style merge, while a fallback
      // face splits one span. A sprite always stands alone, and the colour counts only where one
      // is set.
      bool same = run && !g.sprite && !run->IsSprite && run->Face == g.face && run->Size == g.size &&
                  run->Bold == style.Bold && run->Italic == style.Italic && run->HasColor == style.HasColor &&
                  (!style.HasColor || run->TextColor == style.TextColor);
      if (!same) {
        out.Runs.emplace_back();
        // Adding a run may move the vector's storage, so the pointer is taken afresh after every
        // addition.
        run = &out.Runs.back();
        run->Face = g.face;
        run->Size = g.size;
        run->Bold = style.Bold;
        run->Italic = style.Italic;
        run->HasColor = style.HasColor;
        run->TextColor = style.TextColor;
        run->Position = {x, line.Baseline};
        run->Line = static_cast<int>(li);
        FontMetrics gm = metricsOf(g);
        run->Ascent = gm.Ascent;
        run->Descent = gm.Descent;
        if (g.sprite) {
          run->IsSprite = true;
          run->InlineSprite = *g.spritePtr;
        }
      }
      if (!g.sprite) {
        char32_t shown = g.cp == '\t' ? U' ' : g.cp;
        // The visual map only reorders; paired signs must be swapped here, so that '(' in
        // right-to-left text is drawn as ')'.
        if (rtl && mirrored[gi - range.begin]) shown = static_cast<char32_t>(u_charMirror(static_cast<UChar32>(shown)));
        if (shown >= 0x20 && shown != 0x7F) utf8::Append(run->Text, shown);
      }
      run->Width += g.advance;
      ch.Run = static_cast<int>(out.Runs.size()) - 1;
      x += g.advance;
    }
    // The '\n' that ended the line sits at its end, undrawn.
    for (int i = contentEnd; i < range.end; ++i) {
      TextCharacter& ch = out.Characters[i];
      ch.Codepoint = glyphs[i].cp;
      ch.Position = {x, line.Baseline};
      ch.Line = static_cast<int>(li);
    }
    line.RunCount = static_cast<int>(out.Runs.size()) - line.FirstRun;
    // Uses the width without trailing spaces, as alignment does, so hanging spaces do not widen
    // the text.
    out.Size.x = std::max(out.Size.x, width);
    y += height;
    out.Lines.push_back(line);
  }
  out.Size.y = y;

  // 4. Vertical alignment inside the box.
  float offset = (settings.Box.y - y) * VerticalFractionFromTop(settings.Alignment);
  // Without a box height there is nothing to align to, so the text starts at 0. Otherwise 40 of
  // text centred in 100 moves down 30, and 140 of text moves up 20, overflowing equally at both
  // ends.
  if (settings.Box.y <= 0) offset = 0;
  if (offset != 0) {
    for (TextLine& l : out.Lines) {
      l.Top += offset;
      l.Baseline += offset;
    }
    for (TextRun& r : out.Runs) r.Position.y += offset;
    for (TextCharacter& c : out.Characters) c.Position.y += offset;
  }
  return out;
}

}  // namespace platform::toolkit
