// Rect geometry, canvases and the tree: anchors, pivots, offsets, world corners, scaling,
// reparenting, sibling order, templates and deferred destruction.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/toolkit/Toolkit.h"

namespace platform::toolkit {
namespace {

// Checks how a node tree turns anchors, pivots, sizes, scale and rotation into screen pixels, and
// how nodes are ordered, moved, copied and destroyed. The geometry tests set rect values and read
// bounds straight back with no Stage::Update in between, so a read has to reflect the latest
// setters. Local positions grow upwards while screen positions grow downwards, which is why a
// positive y offset gives a smaller screen y. The tree tests pin which effects show at once and
// which wait for an update.
constexpr float kEps = 0.01f;

void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
}

// A 1000x500 parent on a reference-sized screen; the child's rect is read back in screen pixels.
struct GeometryCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect screen;  // expected screen bounds (top-left origin)
};

// The anchors pick a span of the parent, the size delta is added to that span's size, and the
// pivot is placed at the anchor point plus the anchored position. For "moved up and right" the
// size is 0 + 100 by 0 + 50, the centre lands at 540 + 10 and 960 - 20, and taking off half the
// size gives 500, 915.
TEST(RectGeometry, AnchorsPivotAndSizeTable) {
  // Parent: centred 1000x500 on a 1080x1920 canvas, so its screen rect is x 40..1040, y 710..1210.
  const GeometryCase cases[] = {
      {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
      {"moved up and right", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {500, 915, 100, 50}},
      {"bottom-left anchor and pivot", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {40, 1160, 100, 50}},
      {"top-right anchor, pivot at top-right", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {940, 710, 100, 50}},
      {"stretch all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 710, 1000, 500}},
      {"stretch with insets of 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {50, 720, 980, 480}},
      {"horizontal stretch at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 80}, {40, 715, 1000, 80}},
      {"progress fill to 30%", {0, 0}, {0.3f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {40, 710, 300, 500}},
  };
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& parent = canvas.CreateChild("Parent");
  parent.Rect().SetSizeDelta({1000, 500});
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node& child = parent.CreateChild(c.name);
    child.Rect().SetAnchors(c.anchorMin, c.anchorMax);
    child.Rect().SetPivot(c.pivot);
    child.Rect().SetAnchoredPosition(c.anchoredPosition);
    child.Rect().SetSizeDelta(c.sizeDelta);
    Rect r = child.ScreenBounds();
    EXPECT_NEAR(r.x, c.screen.x, kEps);
    EXPECT_NEAR(r.y, c.screen.y, kEps);
    EXPECT_NEAR(r.width, c.screen.width, kEps);
    EXPECT_NEAR(r.height, c.screen.height, kEps);
  }
}

// Offsets are the rect's corners measured from the anchors: min is position minus pivot times
// size, max is position plus the rest of the size. The pivot takes 0.25 * 100 = 25 and 0.75 * 40 =
// 30, giving (-15, -10) and (85, 30).
TEST(RectGeometry, OffsetsAreTheSameDataAsPositionAndSize) {
  auto node = Node::Create("n");
  Node& parent = *node;
  Node& child = parent.CreateChild("c");
  child.Rect().SetPivot({0.25f, 0.75f});
  child.Rect().SetAnchoredPosition({10, 20});
  child.Rect().SetSizeDelta({100, 40});
  ExpectNear(child.Rect().OffsetMin(), {10 - 25, 20 - 30});
  ExpectNear(child.Rect().OffsetMax(), {10 + 75, 20 + 10});
  child.Rect().SetOffsetMin({0, 0});
  child.Rect().SetOffsetMax({50, 60});
  ExpectNear(child.Rect().SizeDelta(), {50, 60});
  ExpectNear(child.Rect().OffsetMin(), {0, 0});
  ExpectNear(child.Rect().OffsetMax(), {50, 60});
  child.Rect().Stretch(5, 6, 7, 8);
  ExpectNear(child.Rect().OffsetMin(), {5, 6});
  ExpectNear(child.Rect().OffsetMax(), {-7, -8});
}

TEST(RectGeometry, WorldCornersFollowScaleRotationAndTheCanvasScaler) {
  Stage stage({540, 960});  // half the reference size: scale factor 0.5
  Node& canvas = stage.CreateCanvas("Canvas");
  EXPECT_FLOAT_EQ(canvas.Get<Canvas>()->ScaleFactor(), 0.5f);
  ExpectNear(canvas.Rect().Size(), {1080, 1920});
  Node& box = canvas.CreateChild("Box");
  box.Rect().SetSizeDelta({200, 100});
  auto corners = box.WorldCorners();  // bottom-left, top-left, top-right, bottom-right
  ExpectNear(corners[0], {220, 505});
  ExpectNear(corners[1], {220, 455});
  ExpectNear(corners[2], {320, 455});
  ExpectNear(corners[3], {320, 505});

  box.Rect().SetLocalScale({2, 2});
  ExpectNear(box.WorldCorners()[1], {170, 430});
  box.Rect().SetLocalScale({1, 1});
  box.Rect().SetLocalRotation(90);  // counter-clockwise on screen: the right edge goes to the top
  // The bottom-right corner is (100, -50) from the centre. A quarter turn makes it (50, 100),
  // which is (25, 50) in pixels at scale 0.5, and with y flipped it lands at 270 + 25, 480 - 50.
  ExpectNear(box.WorldCorners()[3], {295, 430});
  // The turned box spans x 245 to 295 and y 430 to 530. The first point is outside the unturned
  // box and the second inside it, so both answers depend on the rotation.
  EXPECT_TRUE(box.ContainsScreenPoint({270, 440}));
  EXPECT_FALSE(box.ContainsScreenPoint({310, 480}));

  // Matching height on a wide screen: the canvas keeps 1920 units of height.
  stage.SetScreenSize({2000, 1920});
  canvas.Get<CanvasScaler>()->SetMatchWidthOrHeight(1);
  EXPECT_FLOAT_EQ(canvas.Get<Canvas>()->ScaleFactor(), 1.0f);
  ExpectNear(canvas.Rect().Size(), {2000, 1920});
  EXPECT_EQ(Stage::Of(box), &stage);
}

// The order goes from A B C to C A B, then C B A, then B C A. Indices out of range are clamped at
// either end.
TEST(NodeTree, SiblingOrderFindAndPaths) {
  auto root = Node::Create("Root");
  Node& a = root->CreateChild("A");
  Node& b = root->CreateChild("B");
  Node& c = root->CreateChild("C");
  c.SetAsFirstSibling();
  EXPECT_EQ(c.SiblingIndex(), 0);
  EXPECT_EQ(a.SiblingIndex(), 1);
  a.SetSiblingIndex(99);  // clamped: last
  EXPECT_EQ(&root->Child(2), &a);
  b.SetSiblingIndex(-3);
  EXPECT_EQ(&root->Child(0), &b);
  a.CreateChild("Deep").CreateChild("Leaf");
  ASSERT_NE(root->FindOrNull("A/Deep/Leaf"), nullptr);
  EXPECT_EQ(root->FindOrNull("A/Deep/Leaf")->Path(), "Root/A/Deep/Leaf");
  // Capture starts after the successful lookups. Both calls return null for a missing path, but
  // Find also logs it, so the check for an empty log has to come before Find.
  LogCapture log;
  EXPECT_EQ(root->FindOrNull("A/Missing"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(root->Find("A/Missing"), nullptr);
  EXPECT_TRUE(log.Contains("A/Missing"));
}

TEST(NodeTree, ReparentKeepsTheScreenPlaceWhenAsked) {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& left = canvas.CreateChild("Left");
  left.Rect().SetAnchoredPosition({-300, 0});
  Node& right = canvas.CreateChild("Right");
  right.Rect().SetAnchoredPosition({300, 200});
  Node& item = left.CreateChild("Item");
  item.Rect().SetAnchoredPosition({10, 10});
  Rect before = item.ScreenBounds();
  // The item sits at (-290, 10) on the canvas. Seen from Right at (300, 200) the same place is
  // (-590, -190), which becomes its new anchored position.
  ASSERT_TRUE(item.SetParent(right, true));
  EXPECT_EQ(item.Parent(), &right);
  Rect after = item.ScreenBounds();
  EXPECT_NEAR(after.x, before.x, kEps);
  EXPECT_NEAR(after.y, before.y, kEps);
  // Without the flag the anchored position is carried over unchanged, so the item jumps on screen.
  // This also puts the item back under Left, which makes the attempt below a real cycle.
  ASSERT_TRUE(item.SetParent(left));
  ExpectNear(item.Rect().AnchoredPosition(), {-590, -190});

  LogCapture log;
  EXPECT_FALSE(left.SetParent(item));  // under its own descendant
  EXPECT_FALSE(left.SetParent(left));
  EXPECT_EQ(left.Parent(), &canvas);
}

// Writes its node's name to a shared list when it is switched on or off, so that a test can
// compare the order of callbacks. The list is borrowed and has to outlive the component.
struct Recorder : ComponentOf<Recorder> {
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  std::vector<std::string>* log;
  void OnActivated() override { log->push_back("on " + GetNode().Name()); }
  void OnDeactivated() override { log->push_back("off " + GetNode().Name()); }
};

TEST(NodeTree, ActivationCallbacksFollowTheHierarchy) {
  // Declared before the stage and so destroyed after it: a callback during teardown would still
  // find a live list.
  std::vector<std::string> log;
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& panel = canvas.CreateChild("Panel");
  Node& child = panel.CreateChild("Child");
  Node& hidden = panel.CreateChild("Hidden");
  hidden.SetActive(false);
  panel.Add<Recorder>(&log);
  child.Add<Recorder>(&log);
  hidden.Add<Recorder>(&log);
  EXPECT_EQ(log, (std::vector<std::string>{"on Panel", "on Child"}));
  log.clear();
  panel.SetActive(false);
  // One switch on the parent reaches the child as well, parent first. Hidden gets no "off" because
  // it was never on.
  EXPECT_EQ(log, (std::vector<std::string>{"off Panel", "off Child"}));
  log.clear();
  panel.SetActive(true);
  hidden.SetActive(true);
  child.Destroy();
  EXPECT_EQ(log, (std::vector<std::string>{"on Panel", "on Child", "on Hidden", "off Child"}));
}

TEST(NodeTree, InstantiateDeepCopiesAndRemapsReferences) {
  auto prototype = Node::Create("Row");
  prototype->SetActive(false);
  prototype->Rect().SetSizeDelta({300, 80});
  Node& label = prototype->CreateChild("Label");
  label.Add<Label>().SetText("<b>name</b>");
  Node& outside = prototype->CreateChild("Face");
  auto& button = prototype->Add<Button>();
  // The target lies inside the prototype, so copying the reference as it stands would leave the
  // new button pointing at the old Face.
  button.SetTargetGraphic(outside.Ref());
  button.OnClick().Add([] {});

  Stage stage;
  Node& list = stage.CreateCanvas("Canvas").CreateChild("List");
  Node& copy = Node::Instantiate(*prototype, list);
  EXPECT_FALSE(copy.ActiveSelf());  // activation follows the prototype
  copy.SetActive(true);
  ASSERT_NE(copy.FindOrNull("Label"), nullptr);
  EXPECT_EQ(copy.FindOrNull("Label")->Get<Label>()->Text(), "<b>name</b>");
  EXPECT_EQ(copy.Rect().SizeDelta(), (Vec2{300, 80}));
  Button* copied = copy.Get<Button>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->TargetGraphic().Get(), copy.FindOrNull("Face"));  // moved onto the copy
  EXPECT_EQ(copied->OnClick().Count(), 0u);                            // listeners stay behind
  prototype->FindOrNull("Label")->Get<Label>()->SetText("changed");
  EXPECT_EQ(copy.FindOrNull("Label")->Get<Label>()->Text(), "<b>name</b>");
}

TEST(NodeTree, DestroyIsDeferredAndReferencesTurnNullAtOnce) {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& row = canvas.CreateChild("Row");
  Node& inner = row.CreateChild("Inner");
  NodeRef rowRef = row.Ref(), innerRef = inner.Ref();
  row.Destroy();
  EXPECT_EQ(rowRef.Get(), nullptr);
  EXPECT_EQ(innerRef.Get(), nullptr);
  EXPECT_EQ(canvas.ChildCount(), 0u);
  EXPECT_TRUE(row.IsDestroyed());  // memory still valid until the frame's flush
  // From here on row and inner must not be touched; the NodeRefs are what may still be asked.
  stage.Update(0.016f);
  EXPECT_EQ(rowRef.Get(), nullptr);

  Node& popup = stage.CreateCanvas("Popup", 5);
  popup.Destroy();
  stage.Update(0.016f);
  EXPECT_EQ(stage.Roots().size(), 1u);
  EXPECT_EQ(stage.FindOrNull("Popup"), nullptr);
}

}  // namespace
}  // namespace platform::toolkit
