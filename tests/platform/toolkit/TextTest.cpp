// Rich-text markup (and the plain mode), the font registry and text layout with the real fonts.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/toolkit/Toolkit.h"

namespace platform::toolkit {
namespace {

// Spans as "text|b|i|size|#rrggbbaa" (sprites as "[sprite name/index]") for readable tables.
std::string Describe(const std::vector<TextSpan>& spans) {
  std::string out;
  for (const TextSpan& s : spans) {
    if (!out.empty()) out += " ";
    if (s.IsSprite) {
      out += "[sprite " + (s.SpriteName.empty() ? std::to_string(s.SpriteIndex) : s.SpriteName) + "]";
      continue;
    }
    out += "'" + s.Text + "'";
    if (s.Style.Bold) out += "b";
    if (s.Style.Italic) out += "i";
    if (s.Style.Size != 36) out += std::to_string(static_cast<int>(s.Style.Size));
    if (s.Style.HasColor) {
      char buf[16];
      const Color& c = s.Style.TextColor;
      std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b),
                    Color::ToByte(c.a));
      out += buf;
    }
  }
  return out;
}

TEST(Markup, TagsTable) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"plain", "'plain'"},
      {"a <b>bold</b> c", "'a ' 'bold'b ' c'"},
      {"<i><b>both</b></i>", "'both'bi"},
      {"<color=#0000>...</color>x", "'...'#00000000 'x'"},
      {"<color=#fff>w</color>", "'w'#ffffffff"},
      {"<color=#D44343>r</color>", "'r'#d44343ff"},
      {"<color=#11223344>c</color>", "'c'#11223344"},
      {"<color=\"red\">n</color>", "'n'#ff0000ff"},
      {"<size=90>big</size><size=50%>half</size>", "'big'90 'half'18"},
      {"<size=+4>up</size><size=-6>down</size>", "'up'40 'down'30"},
      {"<size=20px>px</size>", "'px'20"},
      {"<SIZE=10>upper</Size>", "'upper'10"},
      {"coin <sprite=0> 5", "'coin ' [sprite 0] ' 5'"},
      {"<sprite name=\"coin\">", "[sprite coin]"},
      {"<sprite=\"Icons\" name=star>", "[sprite star]"},
      {"<sprite=\"Icons\" index=3>", "[sprite 3]"},
      {"line\nbreak", "'line\nbreak'"},
      {"<noparse><b></noparse>", "'<b>'"},
      {"<color=#f00>a<color=#0f0>b</color>c</color>", "'a'#ff0000ff 'b'#00ff00ff 'c'#ff0000ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Describe(ParseMarkup(c.in, TextStyle{})), c.out);
  }
}

// Bad markup never crashes and shows as literal text (or is dropped, for stray closing tags).
TEST(Markup, BadMarkupTable) {
  struct Case {
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"<", "'<'"},
      {"a < b > c", "'a < b > c'"},
      {"<b", "'<b'"},
      {"<b<i>x", "'<b' 'x'i"},  // the first '<' has no '>' of its own
      {"</b>x</color></size>", "'x'"},
      {"<b>unclosed", "'unclosed'b"},
      {"<color=#12345>bad</color>", "'<color=#12345>bad'"},
      {"<color=#ggg>bad", "'<color=#ggg>bad'"},
      {"<color=>bad", "'<color=>bad'"},
      {"<color=#fff extra=1>x", "'<color=#fff extra=1>x'"},
      {"<size=abc>x", "'<size=abc>x'"},
      {"<size=>x", "'<size=>x'"},
      {"<size=1e9>x", "'x'400"},
      {"<size=-1000>x", "'x'1"},
      {"<size=nan>x", "'<size=nan>x'"},
      {"<sprite>", "'<sprite>'"},
      {"<sprite=-1>", "'<sprite=-1>'"},
      {"<sprite name=\"open>", "'<sprite name=\"open>'"},
      {"<sprite=1.5>", "'<sprite=1.5>'"},
      {"<unknown>tag", "'<unknown>tag'"},
      {"<>", "'<>'"},
      {"<noparse>never closed <b>", "'never closed <b>'"},
      {std::string(300, '<') + "b>", ""},  // checked below for no crash only
      {"<" + std::string(200, 'x') + ">", ""},
      {std::string("\xff\xfe<b>\xc3", 7), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    auto spans = ParseMarkup(c.in, TextStyle{});
    if (*c.out) {
      EXPECT_EQ(Describe(spans), c.out);
    }
    // Layout of whatever came out never fails either.
    LaidOutText laid = LayoutText(spans, {{200, 100}}, nullptr, FontRegistry::Default());
    EXPECT_GE(laid.Lines.size(), spans.empty() ? 0u : 1u);
  }
}

TEST(Markup, PlainModeAndEscapingKeepUserTextLiteral) {
  const std::string name = "<size=500>x<color=#0000>";
  EXPECT_EQ(Describe(PlainSpans(name, TextStyle{})), "'<size=500>x<color=#0000>'");
  std::string composed = "<b>" + EscapeMarkup(name) + "</b> joined";
  EXPECT_EQ(Describe(ParseMarkup(composed, TextStyle{})), "'<size=500>x<color=#0000>'b ' joined'");

  Stage stage;
  Label& label = stage.CreateCanvas("Canvas").CreateChild("Name").Add<Label>();
  label.SetText("<b>rich</b>");
  EXPECT_EQ(label.DisplayedText(), "rich");
  label.SetPlainText(name);
  EXPECT_FALSE(label.RichText());
  EXPECT_EQ(label.DisplayedText(), name);
  EXPECT_EQ(label.CharacterCount(), static_cast<int>(name.size()));
}

bool HaveFonts() { return FontRegistry::Default().HasRealFonts() && FontRegistry::Default().FaceCount() >= 2; }

std::vector<std::string> LineTexts(const LaidOutText& t) {
  std::vector<std::string> lines(t.Lines.size());
  for (const TextRun& r : t.Runs) lines[r.Line] += r.Text;
  return lines;
}

TEST(TextLayout, LatinWrapsAtSpacesAndBreaksLongWords) {
  if (!HaveFonts()) GTEST_SKIP() << "font files not installed";
  FontRegistry& fonts = FontRegistry::Default();
  TextStyle style;
  style.Size = 40;
  float word = 0;
  for (char c : std::string("hello")) word += fonts.Advance(fonts.FaceFor(c, false), 40, false, false, c);
  float space = fonts.Advance(fonts.FaceFor(' ', false), 40, false, false, ' ');
  // Room for two words but not three.
  TextLayoutSettings settings{{2 * word + space + 1, 0}};
  LaidOutText t = LayoutText(PlainSpans("hello hello hello", style), settings, nullptr, fonts);
  EXPECT_EQ(LineTexts(t), (std::vector<std::string>{"hello hello ", "hello"}));
  EXPECT_NEAR(t.Lines[0].Width, 2 * word + space, 0.01f);  // trailing space left out
  EXPECT_NEAR(t.UnwrappedWidth, 3 * word + 2 * space, 0.01f);
  EXPECT_GT(t.Lines[1].Top, t.Lines[0].Top);

  settings.Box.x = word * 0.6f;  // a word wider than the line is cut
  t = LayoutText(PlainSpans("hello", style), settings, nullptr, fonts);
  EXPECT_GE(t.Lines.size(), 2u);
  EXPECT_EQ(LineTexts(t)[0] + LineTexts(t)[1], "hello");

  settings.Box = {1000, 200};
  settings.Alignment = TextAnchor::MiddleRight;
  t = LayoutText(PlainSpans("hello", style), settings, nullptr, fonts);
  EXPECT_NEAR(t.Runs[0].Position.x + t.Runs[0].Width, 1000, 0.01f);
  EXPECT_NEAR(t.Lines[0].Top + t.Lines[0].Height * 0.5f, 100, 0.5f);

  // Bold uses the bold file and is wider.
  TextStyle bold = style;
  bold.Bold = true;
  LaidOutText b = LayoutText(PlainSpans("hello", bold), {}, nullptr, fonts);
  LaidOutText r = LayoutText(PlainSpans("hello", style), {}, nullptr, fonts);
  EXPECT_GT(b.Size.x, r.Size.x);
  EXPECT_NE(fonts.FacePath(b.Runs[0].Face), fonts.FacePath(r.Runs[0].Face));
}

TEST(TextLayout, ChineseAndKoreanFallBackPerGlyphAndBreakBetweenCharacters) {
  if (!HaveFonts()) GTEST_SKIP() << "font files not installed";
  FontRegistry& fonts = FontRegistry::Default();
  TextStyle style;
  style.Size = 40;
  // "Play 你好 한국어": Latin from DejaVu, the rest from WenQuanYi, in separate runs.
  std::string text = "Play \xE4\xBD\xA0\xE5\xA5\xBD \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4";
  LaidOutText t = LayoutText(PlainSpans(text, style), {}, nullptr, fonts);
  ASSERT_GE(t.Runs.size(), 2u);
  EXPECT_NE(fonts.FacePath(t.Runs.front().Face).find("DejaVuSans"), std::string::npos);
  bool sawCjkFace = false;
  for (const TextRun& run : t.Runs)
    if (run.Text.find("\xE4\xBD\xA0") != std::string::npos) sawCjkFace = fonts.FacePath(run.Face).find("wqy") != std::string::npos;
  EXPECT_TRUE(sawCjkFace);
  for (const TextCharacter& c : t.Characters) EXPECT_GT(c.Advance, 0) << static_cast<unsigned>(c.Codepoint);

  // Ideographs break anywhere: 10 of them in a box of about 4.
  std::string many;
  for (int i = 0; i < 10; ++i) many += "\xE4\xBD\xA0";
  float w = fonts.Advance(fonts.FaceFor(0x4F60, false), 40, false, false, 0x4F60);
  LaidOutText wrapped = LayoutText(PlainSpans(many, style), {{w * 4.5f, 0}}, nullptr, fonts);
  EXPECT_EQ(wrapped.Lines.size(), 3u);
}

TEST(TextLayout, HebrewIsReorderedOnlyInVisualOrder) {
  if (!HaveFonts()) GTEST_SKIP() << "font files not installed";
  FontRegistry& fonts = FontRegistry::Default();
  const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";   // ש ל ו ם
  const std::string reversed = "\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9";  // ם ו ל ש
  std::string text = shalom + " 123 (x)";
  LaidOutText logical = LayoutText(PlainSpans(text, {}), {}, nullptr, fonts);
  EXPECT_EQ(LineTexts(logical)[0], text);
  EXPECT_NE(fonts.FacePath(logical.Runs[0].Face).find("DejaVuSans"), std::string::npos);

  TextLayoutSettings visual;
  visual.VisualOrder = true;
  LaidOutText shown = LayoutText(PlainSpans(text, {}), visual, nullptr, fonts);
  // Right-to-left paragraph: "(x)" comes first on the left, digits keep their order, the Hebrew
  // word is reversed and ends the line on the right.
  EXPECT_EQ(LineTexts(shown)[0], "(x) 123 " + reversed);
  // Characters stay in logical order: the first logical letter is drawn rightmost.
  EXPECT_GT(shown.Characters[0].Position.x, shown.Characters[3].Position.x);
  EXPECT_NEAR(shown.Size.x, logical.Size.x, 0.01f);

  LaidOutText latin = LayoutText(PlainSpans("abc 12", {}), visual, nullptr, fonts);
  EXPECT_EQ(LineTexts(latin)[0], "abc 12");
}

// Text shaped for display before it reaches a label (translations, names) is in display order: a
// right-to-left paragraph of it begins at its right end, so its first words belong on the top line.
TEST(TextLayout, ShapedRightToLeftParagraphsWrapWithTheirFirstWordsOnTop) {
  if (!HaveFonts()) GTEST_SKIP() << "font files not installed";
  FontRegistry& fonts = FontRegistry::Default();
  // Four words in reading order, each given reversed as shaping leaves them.
  const std::string w1 = "\xD7\x92\xD7\x91\xD7\x90", w2 = "\xD7\x95\xD7\x94\xD7\x93",
                    w3 = "\xD7\x98\xD7\x97\xD7\x96", w4 = "\xD7\x9C\xD7\x9B\xD7\x99";
  auto width = [&](const std::string& text) { return LayoutText(PlainSpans(text, {}), {}, nullptr, fonts).UnwrappedWidth; };
  const float two = std::max({width(w4 + " " + w3), width(w3 + " " + w2), width(w2 + " " + w1)}) + 1;
  ASSERT_LT(two, width(w3 + " " + w2 + " " + w1));
  TextLayoutSettings box{{two, 0}};

  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a paragraph", w4 + " " + w3 + " " + w2 + " " + w1, {w2 + " " + w1, w4 + " " + w3 + " "}},
      {"an odd word ends the paragraph on the last line", w3 + " " + w2 + " " + w1, {w2 + " " + w1, w3 + " "}},
      {"paragraphs keep their order", w2 + " " + w1 + "\n" + w4 + " " + w3 + " " + w2, {w2 + " " + w1, w3 + " " + w2, w4 + " "}},
      {"one line is left alone", w2 + " " + w1, {w2 + " " + w1}},
      {"a run of spaces stays with the lower line", w3 + "  " + w2 + " " + w1, {w2 + " " + w1, w3 + "  "}},
      {"a left-to-right sentence with a right-to-left name wraps as before", "ab " + w1 + " cd", {"ab " + w1 + " ", "cd"}},
  };
  for (const Case& c : cases) {
    if (std::string(c.what).find("left-to-right") != std::string::npos)
      box.Box.x = std::max(width("ab " + w1), width(w1 + " cd")) + 1;
    else
      box.Box.x = two;
    EXPECT_EQ(LineTexts(LayoutText(PlainSpans(c.text, {}), box, nullptr, fonts)), c.lines) << c.what;
  }
  // Text in reading order (an input field) is broken as it reads, then each line reordered (its
  // trailing space goes to the left end).
  TextLayoutSettings visual = box;
  visual.Box.x = two;
  visual.VisualOrder = true;
  const std::string reading = "\xD7\x90\xD7\x91\xD7\x92 \xD7\x93\xD7\x94\xD7\x95 \xD7\x96\xD7\x97\xD7\x98";
  EXPECT_EQ(LineTexts(LayoutText(PlainSpans(reading, {}), visual, nullptr, fonts)), (std::vector<std::string>{" " + w2 + " " + w1, w3}));
}

TEST(TextLayout, InlineSpritesTakeRoomByTheirAspect) {
  auto sprites = std::make_shared<SpriteSet>("icons");
  sprites->Add(Sprite{"coin", "ui", {0, 0, 64, 32}});
  TextStyle style;
  style.Size = 40;
  LaidOutText t = LayoutText(ParseMarkup("<sprite name=\"coin\"><sprite=5>", style), {}, sprites.get(), FontRegistry::Default());
  ASSERT_EQ(t.Runs.size(), 1u);  // the unknown index shows nothing
  EXPECT_TRUE(t.Runs[0].IsSprite);
  EXPECT_EQ(t.Runs[0].InlineSprite.Name, "coin");
  EXPECT_FLOAT_EQ(t.Runs[0].Width, 80);
}

TEST(FontRegistry, MissingFilesFallBackToEstimatesAndLogOnce) {
  FontRegistry fonts;
  fonts.SetSearchList({"/nonexistent/a.ttf"}, {"/nonexistent/b.ttf"});
  LogCapture log;
  EXPECT_FALSE(fonts.HasRealFonts());
  LaidOutText t = LayoutText(PlainSpans("abcd", {}), {}, nullptr, fonts);
  EXPECT_NEAR(t.Size.x, 4 * 0.55f * 36, 0.01f);
  EXPECT_EQ(t.Runs[0].Face, -1);
  LayoutText(PlainSpans("more", {}), {}, nullptr, fonts);
  int warnings = 0;
  for (const LogLine& line : log.Lines()) warnings += line.text.find("no font file") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(fonts.Font(-1, 20, false, false), nullptr);
}

TEST(Labels, LayoutIsCachedUntilSomethingChanges) {
  Stage stage;
  Node& node = stage.CreateCanvas("Canvas").CreateChild("Label");
  node.Rect().SetSizeDelta({300, 100});
  Label& label = node.Add<Label>();
  label.SetText("cached");
  const LaidOutText* first = &label.Layout();
  std::uint64_t version = label.Version();
  EXPECT_EQ(&label.Layout(), first);
  label.SetColor(Color::Black());  // colour is applied when drawing, not laid out
  EXPECT_EQ(label.Version(), version);
  int changed = 0;
  auto id = Label::ETextChanged().Add([&](Label& l) { changed += &l == &label; });
  label.SetCharacterOffset(1, {0, 5});
  EXPECT_TRUE(label.HasCharacterOffsets());
  label.SetText("new text");
  Label::ETextChanged().Remove(id);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(label.HasCharacterOffsets());  // new text, new glyphs
  EXPECT_NE(label.Version(), version);
  Vec2 corner = label.BoxToScreen({0, 0});
  EXPECT_NEAR(corner.x, 540 - 150, 0.01f);
  EXPECT_NEAR(corner.y, 960 - 50, 0.01f);
}

}  // namespace
}  // namespace platform::toolkit
