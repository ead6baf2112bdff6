// The table's touches: a tap on the stack draws, a card of the local fan is lifted under the finger and
// played by a quick upward flick. The touch area reports the press and the release; every frame the
// pointer is read again.
#include <algorithm>
#include <limits>

#include "game/MavoGameData.h"
#include "platform/engine/Engine.h"
#include "platform/toolkit/Stage.h"
#include "table/view3d/MavoGameView3D.h"
#include "table/view3d/TableGeometry.h"

namespace sc = platform::scene3d;
using GameState = BaseGameData::GameState;
using MoveType = BaseMovesData::MoveType;

sc::Vec3 MavoGameView3D::GetMouseWorldPos() const {
  const sc::Vec2 screen = StageRef ? sc::Vec2{StageRef->Input().Position().x, StageRef->Input().Position().y} : _lastTouchScreen;
  if (!GameCamera) return {screen.x, screen.y, _cardDepth};
  return GameCamera->ScreenToWorld(screen, _cardDepth);
}

std::vector<Card*>* MavoGameView3D::LocalHand() const {
  if (!_table) return nullptr;
  const auto hand = _table->CardsByPlayerID.find(_lastKnownPlayerID);
  return hand == _table->CardsByPlayerID.end() ? nullptr : &hand->second;
}

const Card* MavoGameView3D::GetSelectedPlayerCard(sc::Vec3 mousePos) const {
  const std::vector<Card*>* hand = LocalHand();
  if (!hand) return nullptr;
  const auto size = static_cast<std::int32_t>(hand->size());
  for (const Card* card : *hand) {
    const CardVisualContainer* container = CardCont(card->CardID);
    if (container && container->GetDetectionFromTouchPoint(PlayerWorldLocation, 0, card->PositionInSeq, size, mousePos))
      return card;
  }
  return nullptr;
}

void MavoGameView3D::TouchBegan(sc::Vec2 screen) {
  _lastTouchScreen = screen;
  if (!_table || _table->State != GameState::Ongoing || _table->CurrentTurnNum == -1) return;
  std::vector<Card*>* hand = LocalHand();
  if (!hand) return;
  std::stable_sort(hand->begin(), hand->end(), [](const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; });

  const sc::Vec3 touch = GetMouseWorldPos();
  // The stack lies at z = 0 and the touch at z = -1: the distance includes that depth.
  if ((touch - StackWorldLocation).Length() < TableGeometry::cardSize.y / 2) {
    RaiseMove(MoveType::ConfirmMove, -1, -1);
    return;
  }
  if (const Card* card = GetSelectedPlayerCard(touch)) {
    _selectedCardID = card->CardID;
    if (CardVisualContainer* container = CardCont(card->CardID)) container->SetSelected(true);
  }
}

void MavoGameView3D::ClearSelection() {
  if (CardVisualContainer* container = CardCont(_selectedCardID)) container->SetSelected(false);
  _selectedCardID = -1;
}

void MavoGameView3D::TouchEnded() {
  ClearSelection();
  _startingY = std::numeric_limits<float>::lowest();
}

void MavoGameView3D::Update() {
  if (_selectedCardID < 0) {
    _startingY = std::numeric_limits<float>::lowest();
    return;
  }
  const sc::Vec3 point = GetMouseWorldPos();
  const double dt = GetEngine().GetClock().DeltaTime();
  // A frame of no length measures no speed.
  if (_startingY != std::numeric_limits<float>::lowest() && dt > 0 && (point.y - _startingY) / dt > FlickSpeed) {
    const std::int32_t played = _selectedCardID;
    ClearSelection();
    _startingY = std::numeric_limits<float>::lowest();
    RaiseMove(MoveType::PlayerAction, played, -1);
    return;
  }
  _startingY = point.y;
  const Card* card = GetSelectedPlayerCard(point);
  if (card && card->CardID == _selectedCardID) return;
  ClearSelection();
  if (card) {
    _selectedCardID = card->CardID;
    if (CardVisualContainer* container = CardCont(card->CardID)) container->SetSelected(true);
  }
}
