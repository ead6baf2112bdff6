/*
 * Plays touches on the table by turning world points into pixels and routing them as pointer
 * events, with frames stepped in between. Touch points in the local fan are computed from the
 * view's last known table and the same fan geometry that the cards use for their hit test, so the
 * two must stay in step. The last pointer position is remembered, because a release is sent from
 * where the pointer was last put. View, stage and scene are held by reference and must outlive the
 * driver.
 */
#include "table/view3d/HeadlessTableDriver.h"

#include <cmath>

#include "game/MavoGameData.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/render/InputRouter.h"
#include "platform/toolkit/Stage.h"
#include "table/tween/PeltoTweener.h"
#include "table/view3d/MavoGameView3D.h"
#include "table/view3d/TableGeometry.h"

namespace sc = platform::scene3d;
namespace rd = platform::render;

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace

HeadlessTableDriver::HeadlessTableDriver(MavoGameView3D& view, platform::toolkit::Stage& stage, sc::Scene3D& scene,
                                         FrameStep step)
    : _view(view), _stage(stage), _scene(scene), _step(std::move(step)) {}

// The frame function keeps references to the runner, stage and scene, so the runner too must
// outlive the driver.
HeadlessTableDriver::HeadlessTableDriver(MavoGameView3D& view, platform::toolkit::Stage& stage, sc::Scene3D& scene,
                                         platform::HeadlessRunner& runner)
    : HeadlessTableDriver(view, stage, scene, [&runner, &stage, &scene](double seconds) {
        runner.Step(seconds);
        stage.Update(static_cast<float>(seconds));
        scene.Update(static_cast<float>(seconds));
      }) {}

sc::Vec2 HeadlessTableDriver::WorldToScreen(sc::Vec3 world) const {
  const sc::Vec3 screen = _view.GameCamera->WorldToScreen(world);
  return {screen.x, screen.y};
}

void HeadlessTableDriver::PointerDownWorld(sc::Vec3 world) {
  _pointer = WorldToScreen(world);
  rd::RouteInput({rd::InputKind::PointerDown, _pointer.x, _pointer.y, {}}, _stage, &_scene, _view.GameCamera);
}

void HeadlessTableDriver::PointerMoveWorld(sc::Vec3 world) {
  _pointer = WorldToScreen(world);
  rd::RouteInput({rd::InputKind::PointerMove, _pointer.x, _pointer.y, {}}, _stage, &_scene, _view.GameCamera);
}

void HeadlessTableDriver::PointerUp() {
  rd::RouteInput({rd::InputKind::PointerUp, _pointer.x, _pointer.y, {}}, _stage, &_scene, _view.GameCamera);
}

void HeadlessTableDriver::Step(double seconds) { _step(seconds); }

// Checks before each frame and once more after the last, so tweens that end in the final frame
// still count as settled. With maxFrames 0 it only reports the present state.
bool HeadlessTableDriver::Settle(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (!PeltoTweener::AnyTweensRunning()) return true;
    Step();
  }
  return !PeltoTweener::AnyTweensRunning();
}

std::optional<sc::Vec3> HeadlessTableDriver::FanTouchPoint(int cardID) const {
  const std::shared_ptr<MavoGameData>& table = _view.LastKnownTable();
  if (!table) return std::nullopt;
  const auto hand = table->CardsByPlayerID.find(_view.LastKnownPlayerID());
  if (hand == table->CardsByPlayerID.end()) return std::nullopt;
  const Card* card = table->CardByID(cardID);
  if (!card || card->Location != Card::CardLocation::Player || card->OwnerPlayerID != hand->first) return std::nullopt;
  const auto n = static_cast<int>(hand->second.size());
  const float a = CardVisualContainer::FanStep(n, true);
  const float h = std::atan((TableGeometry::cardSize.x / 2) / TableGeometry::CardRotPivotDistanceFaceUp) / kDegToRad;
  const float b = static_cast<float>(card->PositionInSeq) - static_cast<float>(n - 1) / 2;
  // A card owns the strip from its left edge to the next card's; the last card its whole width.
  const float theta = card->PositionInSeq < n - 1 ? a * b - h + a / 2 : a * b;
  const float radius = TableGeometry::CardRotPivotDistanceFaceUp;
  const sc::Vec3 pivot = _view.PlayerWorldLocation - sc::Vec3{0, radius, 0};
  return sc::Vec3{pivot.x + radius * std::sin(theta * kDegToRad), pivot.y + radius * std::cos(theta * kDegToRad), -1};
}

int HeadlessTableDriver::HandCardNamed(std::string_view objectName) const {
  const std::shared_ptr<MavoGameData>& table = _view.LastKnownTable();
  if (!table) return -1;
  const auto hand = table->CardsByPlayerID.find(_view.LastKnownPlayerID());
  if (hand == table->CardsByPlayerID.end()) return -1;
  for (const Card* card : hand->second) {
    const CardVisualContainer* container = _view.CardCont(card->CardID);
    const sc::Object3D* object = container ? container->Object() : nullptr;
    if (object && object->Name == objectName) return card->CardID;
  }
  return -1;
}

// True means that the gesture was sent, not that the card was played. Each event gets its own
// frame, so the move happens over a measurable time.
bool HeadlessTableDriver::FlickCard(int cardID) {
  const std::optional<sc::Vec3> touch = FanTouchPoint(cardID);
  if (!touch) return false;
  PointerDownWorld(*touch);
  Step();
  PointerMoveWorld(*touch + sc::Vec3{0, 0.2f, 0});
  Step();
  PointerUp();
  Step();
  return true;
}

void HeadlessTableDriver::TapStack(float offsetX) {
  const sc::Vec3 stack = _view.StackWorldLocation;
  PointerDownWorld({stack.x + offsetX, stack.y, -1});
  Step();
  PointerUp();
  Step();
}
