/*
 * Exercises the scene without drawing anything: objects are built from templates, then the tests
 * inspect the list of quads that BuildDrawList makes for a camera, or send touches through
 * PointerDown and PointerUp. A quad reaches the list only if it is active, visible, inside the
 * view, turned so that it can be seen and not wholly covered by opaque quads nearer the camera.
 * The list runs from far to near, so later entries paint over earlier ones. Touches go the other
 * way and pick the nearest enabled area.
 */
#include "platform/scene3d/Scene3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::scene3d {
namespace {

// No texture is loaded under these ids; they differ so that a test can tell which side was chosen.
constexpr TextureId kFace = 3;
constexpr TextureId kBack = 9;

// The card template of the table: a root object whose first child carries the quad.
ObjectTemplate CardTemplate() {
  ObjectTemplate quadChild;
  quadChild.Name = "Quad";
  quadChild.Quad = QuadVisual{};
  // At the card's scale of 0.65 this becomes 1.92 x 3.0 world units, the size behind the pixel
  // counts and edge positions in the tests below.
  quadChild.Quad->Size = {2.954f, 4.615f};
  quadChild.Quad->Texture = kFace;
  quadChild.Quad->BackTexture = kBack;
  quadChild.Quad->TwoSided = true;
  quadChild.Quad->Opaque = true;
  quadChild.Quad->CornerRadius = 0.08f;
  ObjectTemplate card;
  card.Name = "Card";
  card.Local.Scale = {0.65f, 0.65f, 0.65f};
  card.Children.push_back(quadChild);
  return card;
}

// Sets position and rotation separately instead of replacing Local as a whole, which would lose
// the template's scale of 0.65. The scene owns the card, so the returned reference holds only
// until the card is destroyed.
Object3D& PlaceCard(Scene3D& scene, Vec3 position, Quat rotation = {}, std::string name = "Card") {
  Object3D& card = scene.Instantiate(CardTemplate());
  card.Name = std::move(name);
  card.Local.Position = position;
  card.Local.Rotation = rotation;
  return card;
}

// The ids are those of the objects that carry the quads. For a card that is the child, so expected
// lists are built from Child(0)->Id() and not from the card's own id.
std::vector<ObjectId> Order(const std::vector<DrawQuad>& list) {
  std::vector<ObjectId> ids;
  for (const DrawQuad& q : list) ids.push_back(q.Object);
  return ids;
}

TEST(Scene3DTest, InstantiateCopiesTheTemplateAndDestroyRemovesTheSubtree) {
  Scene3D scene;
  Object3D& card = scene.Instantiate(CardTemplate());
  ASSERT_EQ(card.Children().size(), 1u);
  Object3D* quad = card.Child(0);
  EXPECT_EQ(quad->Name, "Quad");
  EXPECT_EQ(quad->Parent(), &card);
  EXPECT_EQ(quad->Quad->Texture, kFace);
  EXPECT_EQ(card.FindChild("Quad"), quad);
  EXPECT_EQ(scene.ObjectCount(), 2u);

  // Changing the copy leaves the template and the other copies alone.
  quad->Quad->Tint = {1, 0, 0, 1};
  Object3D& other = scene.Instantiate(CardTemplate());
  EXPECT_EQ(other.Child(0)->Quad->Tint, (Color{1, 1, 1, 1}));

  // The ids are read first because both references to the card and its quad dangle once Destroy
  // has run. Of the four objects in the scene, the two of the other card remain.
  ObjectId cardId = card.Id(), quadId = quad->Id();
  scene.Destroy(card);
  EXPECT_EQ(scene.Find(cardId), nullptr);
  EXPECT_EQ(scene.Find(quadId), nullptr);  // ids are never reused
  EXPECT_EQ(scene.ObjectCount(), 2u);
  scene.Destroy(*other.Child(0));
  EXPECT_TRUE(other.Children().empty());
}

TEST(Scene3DTest, WorldTransformComposesParentRotationAndScale) {
  Scene3D scene;
  Object3D& parent = scene.CreateObject("Parent");
  parent.Local.Position = {1, 2, 3};
  parent.Local.Rotation = Quat::AboutZ(90);
  parent.Local.Scale = {2, 2, 2};
  Object3D& child = scene.CreateObject("Child", &parent);
  child.Local.Position = {1, 0, 0};
  Transform w = child.World();
  EXPECT_NEAR(w.Position.x, 1, 1e-5);  // (1,0,0) scaled to 2 and turned a quarter: (0,2,0)
  EXPECT_NEAR(w.Position.y, 4, 1e-5);
  EXPECT_NEAR(w.Position.z, 3, 1e-5);
  EXPECT_EQ(w.Scale, (Vec3{2, 2, 2}));

  // The setter has to undo the parent's transform: the offset (-4, 0, 2) turned back by 90 degrees
  // is (0, 4, 2), and halved it gives a local position of (0, 2, 1).
  child.SetWorldPosition({-3, 2, 5});
  Transform again = child.World();
  EXPECT_NEAR(again.Position.x, -3, 1e-5);
  EXPECT_NEAR(again.Position.y, 2, 1e-5);
  EXPECT_NEAR(again.Position.z, 5, 1e-5);
  child.SetWorldRotation(Quat::AboutZ(30));
  // The parent already turns by 90 degrees, so a world angle of 30 leaves -60 for the child.
  EXPECT_NEAR(child.Local.Rotation.w, Quat::AboutZ(-60).w, 1e-5);

  parent.SetActive(false);
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
}

TEST(Scene3DTest, DrawsFarthestFirstWithCreationOrderOnTies) {
  Scene3D scene;
  OrthoCamera camera;
  Object3D& near = PlaceCard(scene, {-3, 0, -1.2f});
  Object3D& far = PlaceCard(scene, {0, 0, 0.5f});
  Object3D& tieA = PlaceCard(scene, {3, 3, 0});
  Object3D& tieB = PlaceCard(scene, {3, -3, 0});
  // The camera sits at z -10, so the depths are 10.5 for the far card, 10 for the tied pair and
  // 8.8 for the near one, which was created first yet comes last.
  auto list = scene.BuildDrawList(camera);
  std::vector<ObjectId> expected = {far.Child(0)->Id(), tieA.Child(0)->Id(), tieB.Child(0)->Id(), near.Child(0)->Id()};
  EXPECT_EQ(Order(list), expected);

  // The face-up card at scale 0.65 covers 1.92 x 3.0 units = 192 x 300 pixels.
  const DrawQuad& q = list.back();
  // Corners 0 and 1 are the ends of the bottom edge and corner 3 is the top left; screen y grows
  // downwards, so corner 0 has the larger y.
  EXPECT_NEAR(q.Screen[1].x - q.Screen[0].x, 192, 0.05);
  EXPECT_NEAR(q.Screen[0].y - q.Screen[3].y, 300, 0.05);
  EXPECT_NEAR(q.Depth, 8.8f, 1e-5);
}

TEST(Scene3DTest, ChoosesFaceOrBackByWhichSideFacesTheCamera) {
  struct Case {
    const char* name;
    Quat rotation;
    bool drawn;
    TextureId texture;
    float firstU;  // u of corner 0: mirrored for the back
  };
  // Turning about Y swaps the sides, while turning about Z leaves the same side in front. At 90
  // degrees about Y the quad has no width on screen and counts as culled; the texture and u in
  // that row are not compared.
  const Case cases[] = {
      {"face up", {}, true, kFace, 0},
      {"tilted face up", Quat::AboutZ(-15), true, kFace, 0},
      {"face down", Quat::AboutY(180), true, kBack, 1},
      {"face down on the stack", Quat::AboutZ(-15) * Quat::AboutY(180), true, kBack, 1},
      {"edge-on mid-flip", Quat::AboutY(90), false, kNoTexture, 0},
  };
  for (const Case& c : cases) {
    Scene3D scene;
    PlaceCard(scene, {0, 0, -1}, c.rotation);
    DrawListStats stats;
    auto list = scene.BuildDrawList(OrthoCamera{}, &stats);
    // Has to be an ASSERT: it leaves the test on a wrong size, before list[0] is read from an
    // empty list.
    ASSERT_EQ(list.size(), c.drawn ? 1u : 0u) << c.name;
    if (!c.drawn) {
      EXPECT_EQ(stats.Culled, 1) << c.name;
      continue;
    }
    EXPECT_EQ(list[0].Texture, c.texture) << c.name;
    EXPECT_EQ(list[0].Uv[0].x, c.firstU) << c.name;
  }

  // A one-sided quad seen from behind is not drawn.
  Scene3D scene;
  Object3D& card = PlaceCard(scene, {0, 0, -1}, Quat::AboutY(180));
  card.Child(0)->Quad->TwoSided = false;
  EXPECT_TRUE(scene.BuildDrawList(OrthoCamera{}).empty());
}

TEST(Scene3DTest, CullsWhatTheCameraCannotSee) {
  Scene3D scene;
  OrthoCamera camera;
  PlaceCard(scene, {0, 0, -1}, {}, "Visible");
  PlaceCard(scene, {8, 0, -1}, {}, "Right of the view");
  PlaceCard(scene, {0, 0, -10.05f}, {}, "Nearer than the near plane");
  PlaceCard(scene, {0, 0, 25}, {}, "Beyond the far plane");
  PlaceCard(scene, {0, -3, -1}, {}, "Inactive").SetActive(false);
  Object3D& hidden = PlaceCard(scene, {0, 3, -1}, {}, "Invisible");
  hidden.Child(0)->Quad->Visible = false;
  PlaceCard(scene, {6.2f, 0, -1}, {}, "Partly in view");
  DrawListStats stats;
  // The view ends at x 5.4 and a card is 0.96 wide on either side of its centre. At x 8 its left
  // edge is at 7.04, out of view; at 6.2 it is at 5.24, so a strip shows. The two cards drawn
  // share one depth and so keep their creation order.
  auto list = scene.BuildDrawList(camera, &stats);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(scene.Find(list[0].Object)->Parent()->Name, "Visible");
  EXPECT_EQ(scene.Find(list[1].Object)->Parent()->Name, "Partly in view");
  EXPECT_EQ(stats.Candidates, 5);  // the inactive and invisible ones are not candidates
  EXPECT_EQ(stats.Culled, 3);
}

TEST(Scene3DTest, LeavesOutCardsWhollyHiddenUnderOpaqueCards) {
  Scene3D scene;
  OrthoCamera camera;
  const Quat faceDown = Quat::AboutZ(-15) * Quat::AboutY(180);
  // The draw stack: 60 identical face-down cards stepping towards the camera.
  for (int i = 0; i < 60; ++i) PlaceCard(scene, {-1.3f, 0.6f, -0.006f * i}, faceDown);
  // A fan of three overlapping cards: every one shows a strip.
  for (int i = 0; i < 3; ++i) PlaceCard(scene, {-0.6f + 0.6f * i, -7, -1 + 0.006f * (3 - i)}, Quat::AboutZ(6.0f - 6 * i));
  DrawListStats stats;
  auto list = scene.BuildDrawList(camera, &stats);
  // Only the last card of the stack, at z -0.354, is drawn, as it covers the 59 behind it. Fan
  // cards are 0.6 apart but 1.92 wide, so they overlap without hiding one another. The fan lies
  // far below the stack, so neither affects the other.
  EXPECT_EQ(list.size(), 1u + 3u);
  EXPECT_EQ(stats.Occluded, 59);

  struct Case {
    const char* name;
    Vec3 lowerPosition;
    float lowerScale;
    Color upperTint;
    bool lowerDrawn;
  };
  // The upper card has scale 0.65 and lies nearer the camera. An equal outline counts as covered,
  // since the rounded corners coincide. At 0.64 the lower card is only about 0.015 units inside at
  // the sides, too little to clear those corners; at 0.5 it is 0.22 inside. Shifted by 0.05, it
  // sticks out on the right. A tint alpha below 1 stops the upper card from hiding anything, even
  // though its quad is marked opaque.
  const Case cases[] = {
      {"the same place", {0, 0, 0}, 0.65f, {1, 1, 1, 1}, false},
      {"well inside", {0, 0, 0}, 0.5f, {1, 1, 1, 1}, false},
      // Its corners reach into the upper card's transparent rounded corners.
      {"just inside, corners showing", {0, 0, 0}, 0.64f, {1, 1, 1, 1}, true},
      {"shifted a little", {0.05f, 0, 0}, 0.65f, {1, 1, 1, 1}, true},
      {"under a translucent card", {0, 0, 0}, 0.65f, {1, 1, 1, 0.5f}, true},
  };
  for (const Case& c : cases) {
    Scene3D pair;
    Object3D& lower = PlaceCard(pair, c.lowerPosition);
    lower.Local.Scale = {c.lowerScale, c.lowerScale, c.lowerScale};
    Object3D& upper = PlaceCard(pair, {0, 0, -0.5f});
    upper.Child(0)->Quad->Tint = c.upperTint;
    EXPECT_EQ(pair.BuildDrawList(camera).size(), c.lowerDrawn ? 2u : 1u) << c.name;
  }
}

TEST(Scene3DTest, ParticlesAreDrawnAtTheirDepthAndFade) {
  Scene3D scene;
  OrthoCamera camera;
  Object3D& effect = scene.CreateObject("Effect");
  effect.Local.Position = {0, 0, -2};
  effect.Particles.emplace(5);
  effect.Particles->Burst = 4;
  effect.Particles->EmissionRate = 0;
  effect.Particles->Gravity = {};
  effect.Particles->StartColor = {0, 0, 1, 1};
  // Created after the effect but drawn before it: the card's depth is 9 and the effect's is 8, so
  // depth decides here, not creation order.
  PlaceCard(scene, {0, 0, -1});
  effect.Particles->Play();
  scene.Update(0.1f);
  auto list = scene.BuildDrawList(camera);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_FALSE(list[0].Particle);  // the card lies behind the effect
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_TRUE(list[i].Particle);
    EXPECT_EQ(list[i].Object, effect.Id());
    EXPECT_EQ(list[i].Tint.b, 1);
  }
  scene.Update(0.3f);
  list = scene.BuildDrawList(camera);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_LT(list[1].Tint.a, 1);
  effect.SetActive(false);
  EXPECT_EQ(scene.BuildDrawList(camera).size(), 1u);
}

TEST(Scene3DTest, TouchGoesToTheNearestEnabledAreaAndEndsWhereItBegan) {
  Scene3D scene;
  OrthoCamera camera;
  std::vector<std::string> log;
  auto makeArea = [&](const std::string& name, Vec3 position, Vec2 size) -> Object3D& {
    Object3D& o = scene.CreateObject(name);
    o.Local.Position = position;
    o.Touch = TouchArea{};
    o.Touch->Size = size;
    // The name is captured by copy because the parameter is gone by the time a touch arrives.
    // World x is logged in whole tenths, so 2.2 appears as 22.
    o.Touch->OnTouchBegan = [&log, name](const TouchEvent& e) {
      log.push_back("began " + name + " " + std::to_string(static_cast<int>(e.World.x * 10)));
    };
    o.Touch->OnTouchEnded = [&log, name](const TouchEvent&) { log.push_back("ended " + name); };
    return o;
  };
  Object3D& board = makeArea("Board", {0, 0, 0}, {10.8f, 19.2f});
  Object3D& button = makeArea("Button", {2, 2, -2}, {1, 1});

  auto screen = [&](float x, float y) {
    Vec3 s = camera.WorldToScreen({x, y, -1});
    return Vec2{s.x, s.y};
  };
  EXPECT_TRUE(scene.PointerDown(screen(2.2f, 2.2f), camera));
  scene.PointerUp(screen(-4, -4), camera);  // released elsewhere: still ends on the button
  EXPECT_TRUE(scene.PointerDown(screen(-1.5f, 0), camera));
  board.Touch->Enabled = false;  // disabled mid-press: the press still ends
  scene.PointerUp(screen(-1.5f, 0), camera);
  EXPECT_FALSE(scene.PointerDown(screen(-1.5f, 0), camera));
  button.Touch->Enabled = false;
  EXPECT_EQ(scene.HitTest(screen(2, 2), camera), nullptr);
  // The button still lies in front at this point, but a disabled area does not block the one
  // behind it.
  board.Touch->Enabled = true;
  EXPECT_EQ(scene.HitTest(screen(2, 2), camera), &board);
  board.SetActive(false);
  EXPECT_EQ(scene.HitTest(screen(2, 2), camera), nullptr);

  const std::vector<std::string> expected = {"began Button 22", "ended Button", "began Board -15", "ended Board"};
  EXPECT_EQ(log, expected);
}

TEST(Scene3DTest, TouchAreasFollowTheirTransformAndMayDestroyThemselves) {
  Scene3D scene;
  OrthoCamera camera;
  Object3D& area = scene.CreateObject("Turned");
  area.Local.Position = {0, 0, -1};
  area.Local.Rotation = Quat::AboutZ(90);
  area.Local.Scale = {2, 2, 2};
  area.Touch = TouchArea{};
  area.Touch->Size = {2, 0.5f};  // after the turn and the scale: 1 wide, 4 tall
  int ended = 0;
  // This callback destroys the object that holds it, so PointerDown must not touch the area after
  // the call. It still reports the press as taken, but no press stays open and the later release
  // reaches nobody.
  area.Touch->OnTouchBegan = [&](const TouchEvent&) { scene.Destroy(area); };
  area.Touch->OnTouchEnded = [&](const TouchEvent&) { ++ended; };

  auto screen = [&](float x, float y) {
    Vec3 s = camera.WorldToScreen({x, y, -1});
    return Vec2{s.x, s.y};
  };
  // The area spans x -0.5..0.5 and y -2..2. Without the turn it would span x -2..2 and y
  // -0.5..0.5, and both of these checks would come out the other way round.
  EXPECT_EQ(scene.HitTest(screen(0.8f, 0), camera), nullptr);
  EXPECT_EQ(scene.HitTest(screen(0, 1.9f), camera), &area);
  ObjectId id = area.Id();
  EXPECT_TRUE(scene.PointerDown(screen(0, 1.9f), camera));
  EXPECT_EQ(scene.Find(id), nullptr);
  EXPECT_FALSE(scene.IsPressed());
  scene.PointerUp(screen(0, 0), camera);
  EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace platform::scene3d
