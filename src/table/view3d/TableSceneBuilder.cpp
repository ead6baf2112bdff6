/*
 * Builds the card table once: the tween engine, the view component, the table's 3D objects, the
 * canvas of anchors and the colour selector, and hands their ids and pointers to the view as its
 * scene data. Order matters at both ends: the tweener is created before the view, and the view's
 * Init runs last, after the stage layout, because it reads the anchors. The returned parts give
 * the caller the pieces it has to reach later. The scene, stage and camera are kept by pointer, so
 * they must outlive the view.
 */
#include "table/view3d/TableSceneBuilder.h"

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Weak.h"
#include "platform/render/CardArt.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Stage.h"
#include "table/tween/PeltoTweener.h"
#include "table/view3d/MavoGameView3D.h"
#include "table/view3d/ScoreToWinnerParticles.h"
#include "table/view3d/TableGeometry.h"

namespace sc = platform::scene3d;
namespace tk = platform::toolkit;
namespace rd = platform::render;

namespace {

constexpr float kFaceUpScale = 0.65f;
// Shared by the animator's two flights and the view's own duration, so that both agree on when a
// flight ends.
constexpr float kFlyDuration = 0.3f;
constexpr float kPanelShownY = -330, kPanelHiddenY = -1400;

// A rectangle centred on a world point of the touch plane.
tk::Node& Anchor(tk::Node& canvas, const char* name, sc::Vec2 world, sc::Vec2 size, const sc::OrthoCamera& camera) {
  tk::Node& node = canvas.CreateChild(name);
  // The offset from the camera is turned into pixels: at 100 pixels per unit and a camera at the
  // origin, x = -1.3 becomes -130. This is computed once, so a later camera change does not move
  // the anchor.
  const float ppu = camera.PixelsPerUnit();
  node.Rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  node.Rect().SetAnchoredPosition({(world.x - camera.Position.x) * ppu, (world.y - camera.Position.y) * ppu});
  node.Rect().SetSizeDelta({size.x * ppu, size.y * ppu});
  return node;
}


// The two triggers start a 0.3 s flight, and each flight names the resting state that follows it:
// FlyIn leads to Shown, FlyOut to Hidden. The track path must match the name of the selector's
// child panel.
std::shared_ptr<tk::AnimatorController> SelectorAnimation() {
  auto track = [](float from, float to, float duration) {
    tk::AnimationTrack t;
    t.Path = "Panel";
    t.Property = tk::AnimatedProperty::AnchoredPositionY;
    // A resting state passes the same value twice with duration 0, which pins the panel at that
    // height.
    t.Keys = {{0, from}, {duration, to}};
    return t;
  };
  auto controller = std::make_shared<tk::AnimatorController>();
  controller->DefaultState = "Hidden";
  controller->States = {
      {"Hidden", 0, false, "", {track(kPanelHiddenY, kPanelHiddenY, 0)}, {}},
      {"FlyIn", kFlyDuration, false, "Shown", {track(kPanelHiddenY, kPanelShownY, kFlyDuration)}, {}},
      {"Shown", 0, false, "", {track(kPanelShownY, kPanelShownY, 0)}, {}},
      {"FlyOut", kFlyDuration, false, "Hidden", {track(kPanelShownY, kPanelHiddenY, kFlyDuration)}, {}},
  };
  controller->Transitions = {{"", "flyIn", "FlyIn"}, {"", "flyOut", "FlyOut"}};
  return controller;
}

// Gold sparks born at the centre counter that speed up towards the winner's score as they age.
void BuildScoreToWinner(platform::Scene& engineScene, sc::Scene3D& scene, sc::Object3D& root, sc::OrthoCamera& camera,
                        const rd::CardTextures& textures, TableSceneParts& parts) {
  sc::Object3D& effect = scene.CreateObject("ScoreToWinnerParticles", &root);
  effect.Particles.emplace(11);
  // The steering component keeps this address, so the effect must not be emplaced again while that
  // component lives.
  sc::ParticleEffect& particles = *effect.Particles;
  particles.Texture = textures.ParticleDot;
  particles.StartColor = {0.94f, 0.75f, 0.16f, 1};
  particles.Burst = 30;
  particles.EmissionRate = 40;
  particles.StartLifetime = 0.8f;
  particles.StartSpeed = 3;
  particles.StartSize = 0.35f;
  particles.Gravity = {0, 0, 0};
  effect.SetActive(false);
  platform::GameObject& object = engineScene.CreateObject("ScoreToWinner");
  auto& steer = object.AddComponent<ScoreToWinnerParticles>();
  steer.MainCamera = &camera;
  steer.ParticleSystemRef = &particles;
  steer.TableSceneRef = &scene;
  steer.EffectObject = effect.Id();
  // The multiplier rises in a straight line from 4 at 0 to 16 at 1, so it is 10 halfway.
  steer.SpeedMultiplierCurve = platform::Curve::Linear(0, 4, 1, 16);
  // Stays off until the caller, through the returned parts, sets the origin and shows it; without
  // an origin the effect is shown where it already stands.
  object.SetActive(false);
  parts.ScoreToWinner = &steer;
}

}  // namespace

rd::CardTextures HeadlessCardTextures() {
  rd::CardTextures textures;
  // Ids are simply counted up so that each texture differs without loading one: with 63 faces they
  // are 0 to 62, the back is 63 and the dot 64.
  for (int i = 0; i < rd::kCardFaceCount; ++i) textures.Faces[i] = i;
  textures.Back = rd::kCardFaceCount;
  textures.ParticleDot = rd::kCardFaceCount + 1;
  return textures;
}

sc::ObjectTemplate TableCardTemplate(const rd::CardTextures& textures) {
  sc::ObjectTemplate face;
  face.Name = "Face";
  face.Quad = sc::QuadVisual{};
  // Enlarged so that a card scaled by 0.65 measures exactly cardSize: 1.92 / 0.65 is about 2.95
  // wide, and 2.95 * 0.65 gives 1.92 again.
  face.Quad->Size = {TableGeometry::cardSize.x / kFaceUpScale, TableGeometry::cardSize.y / kFaceUpScale};
  face.Quad->Texture = textures.Faces[0];
  face.Quad->BackTexture = textures.Back;
  // A card turned away from the camera must still be drawn, with its back texture.
  face.Quad->TwoSided = true;
  face.Quad->Opaque = true;
  face.Quad->CornerRadius = textures.CornerRadius;
  sc::ObjectTemplate card;
  card.Name = "Card";
  card.Children.push_back(std::move(face));
  return card;
}

TableSceneParts BuildTableScene(platform::Scene& engineScene, tk::Stage& stage, sc::Scene3D& scene, sc::OrthoCamera& camera,
                                const rd::CardTextures& textures) {
  TableSceneParts parts;
  // The tween engine moves the cards before the table reads the touches each frame.
  parts.Tweener = &engineScene.CreateObject("PeltoTweener").AddComponent<PeltoTweener>();
  parts.ViewObject = &engineScene.CreateObject("GameView3D");
  MavoGameView3D& view = parts.ViewObject->AddComponent<MavoGameView3D>();
  parts.View = &view;

  // ---- the table scene
  scene.GetBackground().Tint = {0.09f, 0.36f, 0.24f, 1};
  sc::Object3D& root = scene.CreateObject("Table");
  sc::Object3D& collider = scene.CreateObject("BoardCollider", &root);
  collider.Touch = sc::TouchArea{};
  // Covers the camera's whole view as it is now, since HalfWidth and OrthoSize are half extents.
  collider.Touch->Size = {camera.HalfWidth() * 2, camera.OrthoSize * 2};
  collider.Local.Position = {camera.Position.x, camera.Position.y, 0};
  sc::Object3D& particles = scene.CreateObject("SwitchColorParticles", &root);
  // Same x and y as the BoardLocation anchor below, so move both together; z = -0.6 is nearer to
  // the camera than the plane z = 0.
  particles.Local.Position = {1.3f, 0.6f, -0.6f};
  particles.Particles.emplace(7);
  particles.Particles->Texture = textures.ParticleDot;
  BuildScoreToWinner(engineScene, scene, root, camera, textures, parts);

  view.TableSceneRef = &scene;
  view.GameCamera = &camera;
  view.StageRef = &stage;
  view.BackgroundImage = &scene.GetBackground();
  view.TableRoot = root.Id();
  view.CardPF = TableCardTemplate(textures);
  view.CardTexture.assign(std::begin(textures.Faces), std::end(textures.Faces));
  view.BoardCollider = collider.Id();
  view.SwitchColorParticleAnimation = particles.Id();
  for (int c = 0; c < 4; ++c) {
    const rd::Rgba rgba = rd::CardColorRgba(c);
    view.ParticleAnimationColors[static_cast<std::size_t>(c)] = {rgba.r / 255.0f, rgba.g / 255.0f, rgba.b / 255.0f, 1};
  }
  view.EndOfRoundCardRotationAnimationDelay = 1.0f;
  view.ButtonColorsFlyAnimationDuration = kFlyDuration;

  // ---- the anchors and the colour selector
  tk::Node& canvas = stage.CreateCanvas("Table", kTableCanvasOrder);
  parts.Canvas = &canvas;
  view.StackLocation = &Anchor(canvas, "StackLocation", {-1.3f, 0.6f}, {1.4f, 2.1f}, camera);
  view.BoardLocation = &Anchor(canvas, "BoardLocation", {1.3f, 0.6f}, {1.9f, 3.0f}, camera);
  view.PlayerLocation = &Anchor(canvas, "PlayerLocation", {0, -7.0f}, {8.8f, 3.0f}, camera);
  // Index 0 is on-screen seat 1, so the order left, top, right must hold. The side areas are tall
  // and the top one is wide.
  view.EnemiesCardsLocation[0] = &Anchor(canvas, "EnemyLeftLocation", {-4.0f, 1.0f}, {2.1f, 5.0f}, camera);
  view.EnemiesCardsLocation[1] = &Anchor(canvas, "EnemyTopLocation", {0, 6.8f}, {5.0f, 2.1f}, camera);
  view.EnemiesCardsLocation[2] = &Anchor(canvas, "EnemyRightLocation", {4.0f, 1.0f}, {2.1f, 5.0f}, camera);

  tk::Node& selector = canvas.CreateChild("ButtonColors");
  selector.Rect().SetAnchors({0, 0}, {1, 1});
  selector.Add<tk::Image>().SetColor(tk::Color::FromBytes(0, 0, 0, 110));
  selector.Add<tk::Animator>().SetController(SelectorAnimation());
  tk::Node& panel = selector.CreateChild("Panel");
  panel.Rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  panel.Rect().SetSizeDelta({1000, 420});
  panel.Rect().SetAnchoredPosition({0, kPanelHiddenY});
  panel.Add<tk::Image>().SetColor(tk::Color::FromBytes(20, 30, 60, 230));
  // The buttons belong to the stage and may outlast the view; a click after the view is gone then
  // does nothing.
  platform::Weak<MavoGameView3D> self(&view);
  for (int c = 0; c < 4; ++c) {
    tk::Node& button = panel.CreateChild("Color" + std::to_string(c));
    button.Rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Centres fall at -360, -120, 120 and 360; with buttons 210 wide, 30 remains between
    // neighbours.
    button.Rect().SetAnchoredPosition({-360.0f + 240.0f * static_cast<float>(c), 0});
    button.Rect().SetSizeDelta({210, 328});
    tk::Image& image = button.Add<tk::Image>();
    tk::Sprite face;  // the whole texture, whatever its size
    // Colour c shows face 53 + c, so faces 53 to 56 must follow the colour order that
    // ColorSelected receives.
    face.Name = face.Texture = "card.face." + std::to_string(53 + c);
    image.SetSprite(face);
    image.SetColor(tk::Color::White());
    tk::Button& pick = button.Add<tk::Button>();
    pick.OnClick().Add([self, c] {
      if (MavoGameView3D* v = self.Get()) v->ColorSelected(c);
    });
    parts.ColorButtons[static_cast<std::size_t>(c)] = &pick;
  }
  selector.SetActive(false);
  parts.ColorSelector = &selector;
  // Both references name the same node, because it carries the dimming image as well as the
  // animator.
  view.ButtonColorsBackgroundImage = &selector;
  view.ButtonColorsAnimator = &selector;

  // The anchors need their final rectangles before Init projects them onto the touch plane;
  // otherwise the world reference points would come from an outdated layout.
  stage.Layout();
  view.Init();
  return parts;
}
