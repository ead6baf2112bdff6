/*
 * Computes where a card belongs in an arrangement and brings its scene object there, by tweens or
 * at once. The owner first caches the object's transform and hands over a card record, then places
 * the card; without either, placing does nothing. Each placement remembers its reference point,
 * index, size and form, and the next placement compares against them to tell whether the card has
 * moved. Selecting, skipping and the touch test reuse that remembered fan. Tweens are keyed by
 * card ID, so those of one card can be stopped together.
 */
#include "table/view3d/CardVisualContainer.h"

#include <algorithm>
#include <cmath>

#include "table/tween/PeltoTweener.h"
#include "table/view3d/TableGeometry.h"

namespace sc = platform::scene3d;
namespace geo = TableGeometry;
using Location = Card::CardLocation;

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

bool IsLine(ArrangeForm form) { return form == ArrangeForm::LineL2R || form == ArrangeForm::RandomLineL2R; }

// Distance from the middle of the sequence in cards: five cards give -2 to 2, four give -1.5 to
// 1.5, so an arrangement stays centred on its reference point.
float CentredIndex(std::int32_t seqIndex, std::int32_t seqSize) {
  return static_cast<float>(seqIndex) - static_cast<float>(seqSize - 1) / 2.0f;
}

}  // namespace

CardVisualContainer::CardVisualContainer(sc::Scene3D& scene, sc::Object3D& cardObject)
    : Scene(&scene), CardObject(cardObject.Id()) {}

void CardVisualContainer::Init() {
  sc::Object3D* object = Scene ? Scene->Find(CardObject) : nullptr;
  if (!object) return;
  CachedTransform = PeltoTransformRef(*Scene, *object);
  if (sc::Object3D* face = object->Child(0)) CachedMatrial = PeltoMaterialRef(*Scene, *face);
}

void CardVisualContainer::UpdateCardData(const Card& card) {
  CardData = card;
  CurrentOwnerPlayerID = card.OwnerPlayerID;
  CurrentLocation = card.Location;
}

// Small hands use the fixed angle per card; once that would exceed the total angle, the total is
// shared among the cards and the fan stops widening. An empty sequence skips the division.
float CardVisualContainer::FanStep(std::int32_t seqSize, bool isFaceUp) {
  const float card = isFaceUp ? geo::MaxFanCardRotAngleFaceUp : geo::MaxFanCardRotAngleFaceDown;
  const float total = isFaceUp ? geo::MaxFanTotalRotAngleFaceUp : geo::MaxFanTotalRotAngleFaceDown;
  return seqSize > 0 ? std::min(card, total / static_cast<float>(seqSize)) : card;
}

float CardVisualContainer::Uniform(float min, float max) {
  platform::IRandomSource& random = RandomSourceRef ? *RandomSourceRef : platform::CurrentRandom();
  return random.Range(min, max);
}

sc::Vec3 CardVisualContainer::CurrentPosition() const {
  const sc::Object3D* object = CachedTransform.Get();
  return object ? object->World().Position : _targetPosition;
}

sc::Vec3 CardVisualContainer::GetWorldPos(std::int32_t seqIndex, std::int32_t seqSize, float baseZRotation, Vec3 refPoint,
                                          ArrangeForm arrangeForm, bool updateXY, bool updateZ, bool isFaceUp,
                                          Vec3 positionOffset) {
  const float b = CentredIndex(seqIndex, seqSize);
  // Depth step that orders overlapping cards. In a fan of five, index 0 gets 5 steps and index 4
  // gets 1. The table passes size 0 for the stack, so index 10 gets -10 steps there.
  const float s = geo::ZShiftFactor * static_cast<float>(IsLine(arrangeForm) ? seqIndex : seqSize - seqIndex);
  Vec3 p = refPoint;
  switch (arrangeForm) {
    case ArrangeForm::LineL2R: p.x += b * geo::cardSize.x; break;
    case ArrangeForm::RandomLineL2R:
      p.x += b * geo::cardSize.x;
      p.x += Uniform(-0.1f, 0.1f);
      p.y += Uniform(-0.1f, 0.1f);
      break;
    // The pivot lies one radius below the reference point in the fan's own turned frame, and the
    // card swings about it by its centred index times the step. The offset is turned with the fan,
    // so a lift or dip points the same way relative to each seat's hand.
    case ArrangeForm::FanL2R: {
      const float radius = isFaceUp ? geo::CardRotPivotDistanceFaceUp : geo::CardRotPivotDistanceFaceDown;
      const float a = FanStep(seqSize, isFaceUp);
      const Quat base = Quat::AboutZ(baseZRotation);
      const Vec3 v = base.Rotate({0, radius, 0});
      const Vec3 pivot = refPoint - v;
      p = pivot + Quat::AboutZ(-a * b).Rotate(v) + base.Rotate(positionOffset);
      p.z += s;
      break;
    }
    case ArrangeForm::SpiralB2T:
    case ArrangeForm::StackB2T: p.z += s; break;
    case ArrangeForm::RandomPileB2T:
      p.x += Uniform(-0.1f, 0.1f);
      p.y += Uniform(-0.1f, 0.1f);
      p.z += s;
      break;
    case ArrangeForm::FadeB2T: break;
  }
  // An axis that is not to be updated keeps the object's present coordinate, which drops the fresh
  // random offset computed above for it.
  if (!updateXY || !updateZ) {
    const Vec3 current = CurrentPosition();
    if (!updateXY) p.x = current.x, p.y = current.y;
    if (!updateZ) p.z = current.z;
  }
  return p;
}

// The fan's turn uses the same step and centred index as the swing in GetWorldPos, so both must
// change together. With a step of 6 degrees, the last of five cards turns by -12 from the base.
sc::Quat CardVisualContainer::GetWorldRot(float baseZRotation, std::int32_t seqIndex, std::int32_t seqSize, bool isFaceUp,
                                          ArrangeForm arrangeForm) {
  const float b = CentredIndex(seqIndex, seqSize);
  float e = 0;
  switch (arrangeForm) {
    case ArrangeForm::FanL2R: e = FanStep(seqSize, isFaceUp) * b; break;
    case ArrangeForm::SpiralB2T: e = geo::CardSpiralRotAngle * b; break;
    case ArrangeForm::RandomLineL2R:
    case ArrangeForm::RandomPileB2T: e = Uniform(-10.0f, 10.0f); break;
    default: break;
  }
  return Quat::AboutZ(baseZRotation - e);
}

// Compares the old location with the stored record, so UpdateCardData must already have delivered
// the new state.
bool CardVisualContainer::CardMovedFromHandToBoard(Location previousCardLocation) const {
  return previousCardLocation == Location::Player && CardData && CardData->Location == Location::Board;
}

void CardVisualContainer::SetPosition(Vec3 targetPosition, std::int32_t seqIndex, std::int32_t seqSize, float baseZRotation,
                                      bool isFaceUp, bool skipAnimation, ArrangeForm arrangeForm, float delay,
                                      Location previousCardLocation) {
  if (!CardData) return;
  sc::Object3D* object = CachedTransform.Get();
  if (!object) return;

  const Vec3 before = object->World().Position;
  const Vec3 toTarget = targetPosition - _targetPosition;
  const float dx = before.x - targetPosition.x, dy = before.y - targetPosition.y;
  // Unmoved means the same form, facing and reference point, with the object within 0.3 of that
  // point in x and y. A request to skip the animation always counts as a move, so the card is
  // really put in place.
  const bool unmoved = arrangeForm == _arrangeForm && !skipAnimation && sc::Dot(toTarget, toTarget) < 1e-10f &&
                       dx * dx + dy * dy <= 0.3f * 0.3f && isFaceUp == _isFaceUp;
  const bool moved = !unmoved;

  bool updateXY = true, updateZ = true;
  Vec3 offset{};
  // A fan is laid out again even when its reference point is unchanged, because a new index or
  // hand size shifts its cards. A selected card keeps its lift through this.
  if (arrangeForm == ArrangeForm::FanL2R) {
    KillTweens();
    if (_isSelected) offset = _selectionOffset;
  } else {
    if (!moved && arrangeForm != ArrangeForm::RandomPileB2T) {
      // A card still lying at its stack's or pile's point is left alone.
      _targetPosition = targetPosition;
      _isFaceUp = isFaceUp;
      _seqIndex = seqIndex;
      _seqSize = seqSize;
      _arrangeForm = arrangeForm;
      return;
    }
    KillTweens();
    // An unmoved pile card changes only its depth. It keeps its x, y and turn, since new random
    // values would make the whole pile jitter whenever a card is added.
    updateXY = moved;
    updateZ = moved || arrangeForm == ArrangeForm::RandomPileB2T;
  }

  Vec3 endPosition = GetWorldPos(seqIndex, seqSize, baseZRotation, targetPosition, arrangeForm, updateXY, updateZ, isFaceUp, offset);
  if (arrangeForm == ArrangeForm::FadeB2T) endPosition.z += 1;
  const Quat face = isFaceUp ? _faceUpRotation : _faceDownRotation;
  const Quat endRotation =
      updateXY ? GetWorldRot(baseZRotation, seqIndex, seqSize, isFaceUp, arrangeForm) * face : object->World().Rotation;
  const Vec3 endScale = isFaceUp ? _normalScale : _stackScale;

  const std::int32_t id = CardData->CardID;
  const double d = _animationDuration;
  if (!skipAnimation && CardData->MoveType != Card::MovmentType::Hardset) {
    const Vec3 current = object->World().Position;
    if (arrangeForm != ArrangeForm::FadeB2T) {
      if (CardMovedFromHandToBoard(previousCardLocation)) {
        // Up and towards the camera first, then onto the pile; the arc starts at once.
        PeltoTweener::AddTwoPointPosTween(id, CachedTransform, {current.x, current.y + 1.5f, current.z - 1.5f}, endPosition,
                                          0.1 * d, 0.9 * d, 0);
      } else {
        PeltoTweener::AddPosTween(id, CachedTransform, endPosition, d, delay);
      }
      PeltoTweener::AddRotTween(id, CachedTransform, endRotation, std::max(d, 0.3), delay);
    } else if (_arrangeForm != ArrangeForm::FadeB2T || (seqIndex <= -51 && _seqIndex >= -49)) {
      PeltoTweener::AddPosTween(id, CachedTransform, {current.x, current.y, current.z + 0.5f}, d, delay);
    }
    PeltoTweener::AddScaleTween(id, CachedTransform, endScale, d, delay);
  } else {
    // The direct path needs the KillTweens above: a tween still running would pull the card away
    // from the place set here.
    object->SetWorldPosition(endPosition);
    object->SetWorldRotation(endRotation);
    object->Local.Scale = endScale;
    // In the fade form, cards 30 or more places from the end become invisible: with size 40, index
    // 5 is 35 away and hidden, index 15 is 25 away and shown.
    if (sc::QuadVisual* quad = CachedMatrial.Get()) {
      if (arrangeForm == ArrangeForm::FadeB2T)
        quad->Tint = {0.6f, 0.6f, 0.6f, seqSize - seqIndex >= 30 ? 0.0f : 1.0f};
      else
        quad->Tint = {1, 1, 1, 1};
    }
  }

  // Stored last, because the checks above still need the values of the previous placement.
  _isFaceUp = isFaceUp;
  _targetPosition = targetPosition;
  _seqIndex = seqIndex;
  _seqSize = seqSize;
  _arrangeForm = arrangeForm;
}

void CardVisualContainer::SetSelected(bool isSelected) {
  if (isSelected == _isSelected) return;
  SetSelectedImp(isSelected);
}

// The flag is set even without a card record, so a later fan placement applies the lift. The index
// comes from the record and the size from the last placement, so both should belong to the same
// layout. Face up and a base turn of 0 fit the local hand alone.
void CardVisualContainer::SetSelectedImp(bool isSelected) {
  _isSelected = isSelected;
  if (!CardData) return;
  const Vec3 position = GetWorldPos(CardData->PositionInSeq, _seqSize, 0, _targetPosition, ArrangeForm::FanL2R, true, true,
                                    true, isSelected ? _selectionOffset : Vec3{});
  KillTweens();
  PeltoTweener::AddPosTween(CardData->CardID, CachedTransform, position, _selectionTweenTime, 0);
}

void CardVisualContainer::SetSkipped(bool isFaceUp, float baseZRotation) {
  if (!CardData) return;
  KillTweens();
  const std::int32_t index = CardData->PositionInSeq;
  const Vec3 rest = GetWorldPos(index, _seqSize, baseZRotation, _targetPosition, ArrangeForm::FanL2R, true, true, isFaceUp, {});
  const Vec3 dipped =
      GetWorldPos(index, _seqSize, baseZRotation, _targetPosition, ArrangeForm::FanL2R, true, true, isFaceUp, _skipOffset);
  PeltoTweener::AddPosTween(CardData->CardID, CachedTransform, dipped, _skipTweenTime, 0.3);
  PeltoTweener::AddPosTween(CardData->CardID, CachedTransform, rest, _skipTweenTime, 0.55);
}

void CardVisualContainer::Shake() {
  if (!CardData) return;
  PeltoTweener::AddShakeRotTween(CardData->CardID, CachedTransform, 8, 0.6, 0);
}

void CardVisualContainer::KillTweens() {
  if (CardData) PeltoTweener::KillTweens(CardData->CardID);
}

bool CardVisualContainer::GetDetectionFromTouchPoint(Vec3 refPoint, float baseRotation, std::int32_t seqIndex,
                                                     std::int32_t seqSize, Vec3 mouseWorldPos) const {
  if (_arrangeForm != ArrangeForm::FanL2R) return false;
  const Vec3 v = Quat::AboutZ(baseRotation).Rotate({0, geo::CardRotPivotDistanceFaceUp, 0});
  const Vec3 pivot = refPoint - v;
  const Vec3 m = mouseWorldPos - pivot;
  const Vec3 c = CurrentPosition() - pivot;
  // The touch must lie within half a card height of the card's own distance from the pivot. The
  // present position is used, so a lifted card is hit where it is seen. The negated test also
  // rejects a NaN.
  if (!(std::abs(m.Length() - c.Length()) < geo::cardSize.y / 2)) return false;
  const float h = std::atan((geo::cardSize.x / 2) / v.Length()) * kRadToDeg;
  const float a = FanStep(seqSize, true);
  const float b = CentredIndex(seqIndex, seqSize);
  // The next card covers the right part of this one, so the strip ends at that card's left edge;
  // the last card keeps its full width. With a step of 6, a half width of 8 and three cards, the
  // strips are -14 to -8, -8 to -2 and -2 to 14.
  const float from = a * b - h;
  const float to = seqIndex < seqSize - 1 ? (b + 1) * a - h : a * b + h;
  // Measured from the vertical; atan2 keeps a touch below the pivot off the fan.
  const float angle = std::atan2(m.x, m.y) * kRadToDeg;
  return angle > from && angle < to;
}
