// Layout groups, layout elements, content-size and aspect-ratio fitters.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/toolkit/Toolkit.h"

namespace platform::toolkit {
namespace {

// Puts boxes under layout components and compares the resulting sizes and places. A Fixture
// supplies a stage with a 400x100 group; a test adds a layout group and children, then reads
// bounds back without calling Stage::Update, so a read has to bring the layout up to date by
// itself. Later changes, such as a smaller group or a hidden row, are read back the same way. The
// last test instead calls Update and watches the dirty flags it clears.
constexpr float kEps = 0.01f;

// Child rects relative to the group's top-left corner, y down, as a compact string.
std::string Boxes(Node& group) {
  // Positions are made relative to the group before rounding, so it doesn't matter where the group
  // sits on screen, and a width such as 126.67 comes out as 127.
  Rect g = group.ScreenBounds();
  std::string out;
  for (const auto& child : group.Children()) {
    if (!child->ActiveSelf()) continue;
    Rect r = child->ScreenBounds();
    out += "(" + std::to_string(std::lround(r.x - g.x)) + "," + std::to_string(std::lround(r.y - g.y)) + " " +
           std::to_string(std::lround(r.width)) + "x" + std::to_string(std::lround(r.height)) + ")";
  }
  return out;
}

struct Fixture {
  // Members are initialised in the order they are declared, and each of these needs the one before
  // it: the canvas comes from the stage, the group from the canvas. Swapping the lines would use a
  // member before it exists.
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& group = canvas.CreateChild("Group");

  Fixture() { group.Rect().SetSizeDelta({400, 100}); }
  Node& Child(Vec2 size) {
    Node& c = group.CreateChild("c" + std::to_string(group.ChildCount()));
    c.Rect().SetSizeDelta(size);
    return c;
  }
};

TEST(LayoutGroups, HorizontalRowTable) {
  // Padding reads left, right, top, bottom. The children are 180 wide together, so centring starts
  // at (400 - 180) / 2 = 110, and lower right with 10 of padding at 400 - 10 - 180 = 210. Each
  // child is aligned vertically by its own height. In the last row the children's own widths no
  // longer count because the group controls them, so each gets (400 - 2 * 10) / 3 = 126.67.
  struct Case {
    const char* name;
    Padding padding;
    float spacing;
    TextAnchor alignment;
    bool reverse, controlWidth, controlHeight, expandWidth, expandHeight;
    const char* expected;
  };
  const Case cases[] = {
      {"plain row, upper left", {}, 0, TextAnchor::UpperLeft, false, false, false, false, false,
       "(0,0 50x20)(50,0 100x40)(150,0 30x10)"},
      {"padding and spacing", {10, 0, 5, 0}, 8, TextAnchor::UpperLeft, false, false, false, false, false,
       "(10,5 50x20)(68,5 100x40)(176,5 30x10)"},
      {"middle centre", {}, 0, TextAnchor::MiddleCenter, false, false, false, false, false,
       "(110,40 50x20)(160,30 100x40)(260,45 30x10)"},
      {"lower right", {0, 10, 0, 10}, 0, TextAnchor::LowerRight, false, false, false, false, false,
       "(210,70 50x20)(260,50 100x40)(360,80 30x10)"},
      {"reversed", {}, 0, TextAnchor::UpperLeft, true, false, false, false, false,
       "(130,0 50x20)(30,0 100x40)(0,0 30x10)"},
      {"controlled heights expand", {}, 0, TextAnchor::UpperLeft, false, false, true, false, true,
       "(0,0 50x100)(50,0 100x100)(150,0 30x100)"},
      {"controlled widths expand: equal shares of the room", {}, 10, TextAnchor::UpperLeft, false, true, false, true,
       false, "(0,0 127x20)(137,0 127x40)(273,0 127x10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    auto& g = f.group.Add<HorizontalLayoutGroup>();
    g.SetPadding(c.padding);
    g.SetSpacing(c.spacing);
    g.SetChildAlignment(c.alignment);
    g.SetReverseArrangement(c.reverse);
    g.SetChildControl(c.controlWidth, c.controlHeight);
    g.SetChildForceExpand(c.expandWidth, c.expandHeight);
    f.Child({50, 20});
    f.Child({100, 40});
    f.Child({30, 10});
    EXPECT_EQ(Boxes(f.group), c.expected);
  }
}

TEST(LayoutGroups, VerticalColumnWithElementsAndInactiveChildren) {
  Fixture f;
  f.group.Rect().SetSizeDelta({200, 300});
  auto& g = f.group.Add<VerticalLayoutGroup>();
  g.SetSpacing(10);
  g.SetPadding({5, 5, 5, 5});
  g.SetChildControl(true, true);
  g.SetChildForceExpand(true, false);
  f.Child({0, 0}).Add<LayoutElement>().SetPreferredHeight(40);
  f.Child({0, 0}).SetActive(false);  // skipped entirely
  auto& flexible = f.Child({0, 0}).Add<LayoutElement>();
  flexible.SetMinHeight(30);
  flexible.SetFlexibleHeight(1);  // takes what is left
  auto& ignored = f.Child({20, 20}).Add<LayoutElement>();
  ignored.SetIgnoreLayout(true);
  Rect g0 = f.group.ScreenBounds();
  Rect a = f.group.Child(0).ScreenBounds();
  Rect c = f.group.Child(2).ScreenBounds();
  EXPECT_NEAR(a.y - g0.y, 5, kEps);
  EXPECT_NEAR(a.height, 40, kEps);
  EXPECT_NEAR(a.width, 190, kEps);  // expanded across
  // 5 of padding, 40 for the first child and a single spacing of 10 make 55; the inactive child
  // adds neither height nor a gap.
  EXPECT_NEAR(c.y - g0.y, 55, kEps);
  EXPECT_NEAR(c.height, 300 - 5 - 40 - 10 - 5, kEps);
  EXPECT_NEAR(f.group.Child(3).ScreenBounds().width, 20, kEps);  // left alone

  // Too little room: preferred sizes shrink towards their minimums.
  f.group.Rect().SetSizeDelta({200, 60});
  // Padding and spacing leave 60 - 10 - 10 = 40. The minimums need 0 + 30 and the preferred
  // heights 40 + 30, so (40 - 30) / (70 - 30) = 0.25 of the difference is granted, which gives 10
  // and 30.
  EXPECT_NEAR(f.group.Child(0).ScreenBounds().height, 10, kEps);  // a quarter of the way from 0 to 40
  EXPECT_NEAR(f.group.Child(2).ScreenBounds().height, 30, kEps);
}

TEST(LayoutGroups, ContentSizeFitterSizesAScrollContentByItsRows) {
  Fixture f;
  auto& g = f.group.Add<VerticalLayoutGroup>();
  g.SetSpacing(4);
  g.SetPadding({0, 0, 10, 10});
  f.group.Add<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
  for (int i = 0; i < 5; ++i) f.Child({400, 50});
  EXPECT_NEAR(f.group.Rect().Size().y, 10 + 5 * 50 + 4 * 4 + 10, kEps);
  // Hiding a row takes away its 50 and one gap of 4, so 286 becomes 232.
  f.group.Child(4).SetActive(false);
  EXPECT_NEAR(f.group.Rect().Size().y, 10 + 4 * 50 + 3 * 4 + 10, kEps);
}

TEST(LayoutGroups, LabelsReportTheirTextAsPreferredWidth) {
  Fixture f;
  auto& g = f.group.Add<HorizontalLayoutGroup>();
  g.SetChildControl(true, false);
  Node& shortText = f.Child({0, 40});
  shortText.Add<Label>().SetText("ab");
  Node& longText = f.Child({0, 40});
  longText.Add<Label>().SetText("abcdefgh");
  float w1 = shortText.ScreenBounds().width, w2 = longText.ScreenBounds().width;
  EXPECT_GT(w1, 0);
  EXPECT_GT(w2, 3 * w1);
  EXPECT_NEAR(longText.ScreenBounds().x, f.group.ScreenBounds().x + w1, kEps);
}

TEST(LayoutGroups, WrappedLabelsInAColumnGetTheHeightOfTheirWidth) {
  Fixture f;
  f.group.Rect().SetSizeDelta({300, 1000});
  auto& g = f.group.Add<VerticalLayoutGroup>();
  g.SetChildControl(true, true);
  g.SetChildForceExpand(true, false);
  Node& text = f.Child({0, 0});
  Label& label = text.Add<Label>();
  label.SetText("several words that certainly need more than one line at this width");
  Node& after = f.Child({0, 0});
  after.Add<LayoutElement>().SetPreferredHeight(10);
  // Right on the first layout: the height is measured at the 300 the column gives.
  float oneLine = label.PreferredSize().y;
  // PreferredSize has no width limit here and gives the height of one unwrapped line, so reaching
  // twice that proves the text wrapped; 0.5 is slack for rounding.
  EXPECT_GT(text.ScreenBounds().height, 2 * oneLine - 0.5f);
  EXPECT_NEAR(text.ScreenBounds().height, label.PreferredHeight(300), 0.01f);
  EXPECT_NEAR(after.ScreenBounds().y, text.ScreenBounds().y + text.ScreenBounds().height, 0.01f);
  EXPECT_LE(label.Layout().Size.x, 300.01f);
}

TEST(AspectRatioFitter, ModesTable) {
  // The ratio is width over height. Fitting 4 into 400x200 is limited by the width, so the height
  // is 400 / 4 = 100. Enveloping with 1 has to cover the longer side, hence 400x400.
  struct Case {
    AspectRatioFitter::Mode mode;
    float ratio;
    Vec2 expected;  // size in canvas units, parent 400x200, own size delta 100x100
  };
  const Case cases[] = {
      {AspectRatioFitter::Mode::None, 2, {100, 100}},
      {AspectRatioFitter::Mode::WidthControlsHeight, 2, {100, 50}},
      {AspectRatioFitter::Mode::HeightControlsWidth, 0.5f, {50, 100}},
      {AspectRatioFitter::Mode::FitInParent, 1, {200, 200}},
      {AspectRatioFitter::Mode::FitInParent, 4, {400, 100}},
      {AspectRatioFitter::Mode::EnvelopeParent, 1, {400, 400}},
      {AspectRatioFitter::Mode::WidthControlsHeight, 0, {100, 100}},   // bad ratio: left alone
      {AspectRatioFitter::Mode::WidthControlsHeight, -3, {100, 100}},
  };
  for (const Case& c : cases) {
    // The rows have no names, so a number marks them: mode times 100 plus ratio also tells two
    // rows of the same mode apart.
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.ratio);
    Stage stage;
    Node& parent = stage.CreateCanvas("Canvas").CreateChild("Parent");
    parent.Rect().SetSizeDelta({400, 200});
    // No size is set on this node, so the table relies on a new node starting with a size delta of
    // 100x100.
    Node& node = parent.CreateChild("Picture");
    auto& fitter = node.Add<AspectRatioFitter>();
    fitter.SetAspectMode(c.mode);
    fitter.SetAspectRatio(c.ratio);
    EXPECT_NEAR(node.Rect().Size().x, c.expected.x, kEps);
    EXPECT_NEAR(node.Rect().Size().y, c.expected.y, kEps);
    if (c.mode == AspectRatioFitter::Mode::FitInParent) {  // centred
      EXPECT_NEAR(node.ScreenBounds().Center().x, parent.ScreenBounds().Center().x, kEps);
    }
  }
}

TEST(LayoutCache, CleanTreesAreNotLaidOutAgain) {
  Fixture f;
  f.Child({10, 10});
  f.stage.Update(0.016f);
  EXPECT_FALSE(f.canvas.LayoutDirty());
  // Moving one child has to mark the canvas two levels above it as dirty too; the next update then
  // clears the child's own mark.
  f.group.Child(0).Rect().SetAnchoredPosition({5, 5});
  EXPECT_TRUE(f.canvas.LayoutDirty());
  f.stage.Update(0.016f);
  EXPECT_FALSE(f.group.Child(0).LayoutDirty());
}

}  // namespace
}  // namespace platform::toolkit
