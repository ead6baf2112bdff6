// Hit testing (sorting order, tree order, blocking, canvas groups, masks) and the pointer
// dispatcher's table (see PointerInput.h), driven through the headless driver.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/toolkit/Toolkit.h"

namespace platform::toolkit {
namespace {

// Drives presses, drags and the back key through small stages and checks which node is hit and how
// it reacts. Box adds a sized node with an Image, the part a ray can hit, and MakeButton puts a
// Button on such a node. A test then asks Stage::Raycast directly, or lets a HeadlessDriver or
// PointerInput calls move the pointer, and reads back click counts, states or recorded events.
// Node positions grow upwards from the anchor while pointer positions are screen pixels growing
// downwards from the top left, so the signs of y differ.
Node& Box(Node& parent, std::string name, Vec2 size, Vec2 position = {}) {
  Node& n = parent.CreateChild(std::move(name));
  n.Rect().SetSizeDelta(size);
  n.Rect().SetAnchoredPosition(position);
  n.Add<Image>();
  return n;
}

Button& MakeButton(Node& parent, std::string name, Vec2 size = {200, 100}, Vec2 position = {}) {
  return Box(parent, std::move(name), size, position).Add<Button>();
}

TEST(HitTest, SortingOrderThenTreeOrderThenBlocking) {
  Stage stage;
  Node& low = stage.CreateCanvas("Low", 0);
  Node& high = stage.CreateCanvas("High", 10);
  Node& mid = stage.CreateCanvas("Mid", 5);
  Box(low, "LowBox", {300, 300});
  Box(mid, "MidBox", {100, 100}, {400, 0});
  Node& first = Box(high, "First", {200, 200});
  Node& second = Box(high, "Second", {200, 200}, {50, 0});  // later sibling: drawn over First
  Vec2 centre{540, 960};

  // First covers x 440 to 640 and Second 490 to 690, so both lie under the centre and tree order
  // decides. Making Second the first sibling puts First on top.
  EXPECT_EQ(stage.Raycast(centre)->Target, &second);
  second.SetAsFirstSibling();
  EXPECT_EQ(stage.Raycast(centre)->Target, &first);
  high.SetActive(false);
  EXPECT_EQ(stage.Raycast(centre)->Target->Name(), "LowBox");
  EXPECT_EQ(stage.Raycast({940, 960})->Target->Name(), "MidBox");
  EXPECT_FALSE(stage.Raycast({10, 10}).has_value());

  // Draw order agrees: low canvas first, then mid (higher order), high is inactive.
  const auto& draw = stage.DrawList();
  ASSERT_EQ(draw.size(), 2u);
  EXPECT_EQ(draw[0].Source->Name(), "LowBox");
  EXPECT_EQ(draw[1].Source->Name(), "MidBox");
}

TEST(HitTest, NestedCanvasWithOverrideSortingGoesOverLaterCanvases) {
  Stage stage;
  Node& screen = stage.CreateCanvas("Screen", 0);
  Node& popupHolder = screen.CreateChild("PopupHolder");
  popupHolder.Rect().Stretch();
  auto& nested = popupHolder.Add<Canvas>();
  // With the override on, the nested canvas competes with its own 20 against Hud's 10. Without it
  // the 20 has no effect and the popup counts with Screen's 0.
  nested.SetOverrideSorting(true);
  nested.SetSortingOrder(20);
  Node& popup = Box(popupHolder, "Popup", {200, 200});
  Node& hud = stage.CreateCanvas("Hud", 10);
  Box(hud, "HudBox", {400, 400});
  EXPECT_EQ(stage.Raycast({540, 960})->Target, &popup);
  nested.SetOverrideSorting(false);  // back in the screen's order, under the HUD
  EXPECT_EQ(stage.Raycast({540, 960})->Target->Name(), "HudBox");
}

TEST(HitTest, CanvasGroupsAndRaycastTargets) {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Button& under = MakeButton(canvas, "Under", {400, 400});
  Node& backdrop = Box(canvas, "Backdrop", {1080, 1920});
  backdrop.Get<Image>()->SetColor(Color::Black().WithAlpha(0.5f));
  HeadlessDriver driver(stage);
  LogCapture log;

  // Tap aims at the button and reports whether the press reached it. Backdrop is the later sibling
  // and covers the whole 1080x1920 canvas, so it takes the press instead.
  EXPECT_FALSE(driver.Tap(under.GetNode()));  // the backdrop blocks
  EXPECT_EQ(under.ClickCount(), 0);
  backdrop.Get<Image>()->SetRaycastTarget(false);
  EXPECT_TRUE(driver.Tap(under.GetNode()));
  EXPECT_EQ(under.ClickCount(), 1);

  // A group that blocks no raycasts lets presses through; alpha 0 still blocks.
  backdrop.Get<Image>()->SetRaycastTarget(true);
  auto& group = backdrop.Add<CanvasGroup>();
  group.SetAlpha(0);
  EXPECT_FALSE(driver.Tap(under.GetNode()));
  group.SetBlocksRaycasts(false);
  EXPECT_TRUE(driver.Tap(under.GetNode()));
  EXPECT_EQ(under.ClickCount(), 2);

  // A non-interactable group still takes the press (no click).
  backdrop.SetActive(false);
  auto& underGroup = under.GetNode().Add<CanvasGroup>();
  underGroup.SetInteractable(false);
  // Tap is true because the press still lands on the button; the count staying at 2 shows that no
  // click came of it.
  EXPECT_TRUE(driver.Tap(under.GetNode()));
  EXPECT_EQ(under.ClickCount(), 2);
  EXPECT_EQ(under.CurrentState(), Selectable::State::Disabled);
}

TEST(HitTest, MasksClipHitsOutsideTheViewport) {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& viewport = canvas.CreateChild("Viewport");
  viewport.Rect().SetSizeDelta({400, 200});
  viewport.Add<RectMask>();
  Button& inside = MakeButton(viewport, "Inside", {100, 50});
  Button& outside = MakeButton(viewport, "Outside", {100, 50}, {0, 300});
  HeadlessDriver driver(stage);
  LogCapture log;
  EXPECT_TRUE(driver.Tap(inside.GetNode()));
  // The button sits 300 units above the viewport's centre, beyond its half height of 100, so the
  // mask hides it from the pointer.
  EXPECT_FALSE(driver.Tap(outside.GetNode()));
  const auto& draw = stage.DrawList();
  // A masked image stays in the list with a clip set instead of being dropped, so Outside still
  // counts. The viewport has no Image and adds no entry.
  ASSERT_EQ(draw.size(), 2u);
  EXPECT_TRUE(draw[1].HasClip);
}

// The dispatcher table, one row per case: what the button sees and whether it clicked.
TEST(PointerDispatch, ButtonTable) {
  // Release lifts the pointer where it last was, ReleaseOff at the point off the button. Disable
  // and Destroy act on the button while the press is still held.
  enum class Step { PressOn, MoveOff, MoveOn, Release, ReleaseOff, Drag, Back, Disable, Destroy };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int clicks;
  };
  const Case cases[] = {
      {"tap", {Step::PressOn, Step::Release}, 1},
      {"off and back on, then up", {Step::PressOn, Step::MoveOff, Step::MoveOn, Step::Release}, 1},
      {"released off the button", {Step::PressOn, Step::MoveOff, Step::ReleaseOff}, 0},
      {"dragged inside a scroll view", {Step::PressOn, Step::Drag, Step::Release}, 0},
      {"back key while held", {Step::PressOn, Step::Back, Step::Release}, 0},
      {"disabled mid-press", {Step::PressOn, Step::Disable, Step::Release}, 0},
      {"destroyed mid-press", {Step::PressOn, Step::Destroy, Step::Release}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stage for each row keeps a press or drag left by one row from leaking into the next.
    Stage stage;
    Node& canvas = stage.CreateCanvas("Canvas");
    Node& viewport = canvas.CreateChild("Viewport");
    viewport.Rect().SetSizeDelta({600, 600});
    Node& content = viewport.CreateChild("Content");
    content.Rect().SetSizeDelta({600, 2000});
    auto& scroll = viewport.Add<ScrollView>();
    scroll.SetContent(content.Ref());
    scroll.SetHorizontal(true);  // so moving off vertically is no drag
    scroll.SetVertical(false);
    Button& button = MakeButton(content, "Button");
    int clicks = 0;
    button.OnClick().Add([&] { ++clicks; });
    HeadlessDriver driver(stage);
    PointerInput& input = stage.Input();
    // Worked out before the steps run, because the Destroy row leaves no button to aim at
    // afterwards. The off point is 500 pixels further down, well past the button's height of 100.
    Vec2 on = driver.AimPoint(button.GetNode());
    Vec2 off = on + Vec2{0, 500};
    for (Step s : c.steps) {
      switch (s) {
        case Step::PressOn:
          ASSERT_TRUE(driver.Press(button.GetNode()));
          EXPECT_EQ(button.CurrentState(), Selectable::State::Pressed);
          break;
        case Step::MoveOff:
          input.PointerMove(off);
          EXPECT_EQ(button.CurrentState(), Selectable::State::Normal);
          break;
        case Step::MoveOn:
          input.PointerMove(on);
          EXPECT_EQ(button.CurrentState(), Selectable::State::Pressed);
          break;
        case Step::Release: input.PointerUp(input.Position()); break;
        case Step::ReleaseOff: input.PointerUp(off); break;
        case Step::Drag:
          // 40 is less than half the button's width of 200, so a button pressed in its middle is
          // still under the pointer. What costs the click is the scroll view taking over the
          // press, not leaving the button.
          input.PointerMove(on + Vec2{-40, 0});
          EXPECT_TRUE(scroll.IsDragging());
          break;
        // Back drops the held press, so the Release that follows has nothing to click.
        case Step::Back: driver.Back(); break;
        case Step::Disable: button.SetInteractable(false); break;
        case Step::Destroy: button.GetNode().Destroy(); break;
      }
    }
    // The count is a local fed by the listener, so it can be read even after the button is
    // destroyed. Whichever way the press ended, nothing may still be held or dragged.
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(input.IsPressed());
    EXPECT_FALSE(scroll.IsDragging());
  }
}

TEST(PointerDispatch, EventTriggerGetsDownUpEnterExitInOrder) {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& star = Box(canvas, "Star", {100, 100});
  auto& trigger = star.Add<EventTrigger>();
  std::vector<std::string> log;
  trigger.OnDown().Add([&](const PointerEventData&) { log.push_back("down"); });
  trigger.OnUp().Add([&](const PointerEventData&) { log.push_back("up"); });
  trigger.OnEnter().Add([&](const PointerEventData&) { log.push_back("enter"); });
  trigger.OnExit().Add([&](const PointerEventData&) { log.push_back("exit"); });
  HeadlessDriver driver(stage);
  EXPECT_TRUE(driver.MoveOnto(star));
  driver.MoveOff();
  // The tap itself brings the pointer onto the star, hence a second enter before the down. The up
  // leaves the pointer there, so the exit waits for MoveOff.
  EXPECT_TRUE(driver.Tap(star));
  driver.MoveOff();
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit", "enter", "down", "up", "exit"}));
}

TEST(PointerDispatch, BackKeyIsVisibleForOneUpdate) {
  Stage stage;
  int backs = 0;
  stage.Input().OnBack().Add([&] { ++backs; });
  HeadlessDriver driver(stage);
  // The listener runs inside this call, while the polled flag stays up until the next Update
  // clears it.
  driver.Back();
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(stage.Input().BackPressed());
  stage.Update(0.016f);
  EXPECT_FALSE(stage.Input().BackPressed());
}

TEST(PointerDispatch, PressTakenByTheUiIsReported) {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Box(canvas, "Button", {100, 100});
  // An Image is enough to take a press, even without a Button component. The release below ends
  // this press before the next one starts.
  EXPECT_TRUE(stage.Input().PointerDown({540, 960}));
  stage.Input().PointerUp({540, 960});
  EXPECT_FALSE(stage.Input().PointerDown({10, 10}));  // goes on to the table
}

// A horizontal row slider inside a vertical list: each drag goes to the view of its dominant axis.
TEST(ScrollViews, NestedScrollViewsShareDragsByDominantAxis) {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  Node& list = canvas.CreateChild("List");
  list.Rect().SetSizeDelta({600, 800});
  list.Add<RectMask>();
  list.Add<Image>();  // the list's background takes drags between rows
  Node& listContent = list.CreateChild("Content");
  listContent.Rect().SetAnchors({0, 1}, {1, 1});
  listContent.Rect().SetPivot({0.5f, 1});
  listContent.Rect().SetSizeDelta({0, 2000});
  auto& vertical = list.Add<ScrollView>();
  vertical.SetContent(listContent.Ref());
  Node& row = listContent.CreateChild("Row");
  row.Rect().SetAnchors({0, 1}, {1, 1});
  row.Rect().SetPivot({0.5f, 1});
  row.Rect().SetSizeDelta({0, 200});
  row.Add<Image>();
  Node& rowContent = row.CreateChild("RowContent");
  rowContent.Rect().SetAnchors({0, 0}, {0, 1});
  rowContent.Rect().SetPivot({0, 0.5f});
  rowContent.Rect().SetSizeDelta({1800, 0});
  Node& cell = Box(rowContent, "Cell", {100, 100}, {350, 0});
  cell.Rect().SetAnchors({0, 0.5f}, {0, 0.5f});  // 350 from the row's left edge: x = 590 on screen
  auto& horizontal = row.Add<ScrollView>();
  horizontal.SetHorizontal(true);
  horizontal.SetVertical(false);
  horizontal.SetContent(rowContent.Ref());

  std::vector<Vec2> verticalChanges;
  vertical.OnValueChanged().Add([&](Vec2 v) { verticalChanges.push_back(v); });
  EXPECT_FLOAT_EQ(vertical.VerticalNormalizedPosition(), 1);  // top shown
  EXPECT_FLOAT_EQ(horizontal.HorizontalNormalizedPosition(), 0);
  HeadlessDriver driver(stage);

  // The row content is 1800 wide in a 600 view, so 1200 can scroll and 300 of that is 0.25. The 20
  // downwards is dropped, not passed on to the list.
  ASSERT_TRUE(driver.Drag(cell, {-300, 20}));  // mostly horizontal: the row moves
  EXPECT_NEAR(horizontal.HorizontalNormalizedPosition(), 300.0f / 1200.0f, 0.01f);
  EXPECT_FLOAT_EQ(vertical.VerticalNormalizedPosition(), 1);
  EXPECT_TRUE(verticalChanges.empty());

  // Screen y grows downwards, so -400 pulls the content up. 2000 - 800 leaves 1200 to scroll, and
  // the position falls from 1 to about 0.667. The 30 sideways leaves the row at 0.25.
  ASSERT_TRUE(driver.Drag(cell, {30, -400}));  // mostly vertical (upwards): the list moves
  EXPECT_NEAR(vertical.VerticalNormalizedPosition(), 1 - 400.0f / 1200.0f, 0.01f);
  EXPECT_NEAR(horizontal.HorizontalNormalizedPosition(), 0.25f, 0.01f);
  EXPECT_FALSE(verticalChanges.empty());

  // The cell has scrolled out of the viewport: the mask hides it from the pointer too.
  EXPECT_FALSE(driver.Reaches(cell));
  // Clamped at the ends; set from code.
  ASSERT_TRUE(driver.Drag(list, {0, 5000}));
  EXPECT_FLOAT_EQ(vertical.VerticalNormalizedPosition(), 1);
  vertical.SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(vertical.VerticalNormalizedPosition(), 0, 0.001f);
  // At position 0 the bottom edge of the content meets the bottom edge of the view.
  EXPECT_NEAR(listContent.ScreenBounds().y + 2000, list.ScreenBounds().y + 800, 0.01f);
  vertical.SetVerticalNormalizedPosition(7);  // clamped
  EXPECT_NEAR(vertical.VerticalNormalizedPosition(), 1, 0.001f);
}

}  // namespace
}  // namespace platform::toolkit
