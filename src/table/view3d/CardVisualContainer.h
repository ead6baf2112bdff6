#pragma once
// The visual of one card on the 3D table: its scene object and the card record it shows. It places the
// object in an arrangement (a fanned hand, a random pile, a stack, a spiral, lines) around a reference
// point and animates every change with the card tween engine: a move, a turn and a scale change, an arc
// when a card goes from a hand onto the pile, a lift when the local player selects it, a dip when a
// player's turn is skipped, a shake for the last card. It also answers whether a touch on the local
// player's fan hits it. The card object's first child carries the face quad.
#include <cstdint>
#include <optional>
#include <string>

#include "game/Card.h"
#include "platform/crypto/RandomSource.h"
#include "platform/scene3d/Scene3D.h"
#include "table/tween/PeltoTweenTargets.h"
#include "table/view3d/ArrangeForm.h"

class CardVisualContainer {
public:
  using Vec3 = platform::scene3d::Vec3;
  using Quat = platform::scene3d::Quat;

  // Shared values of all cards.
  static inline const Quat _faceUpRotation{};
  static inline const Quat _faceDownRotation = Quat::AboutY(180);
  static constexpr Vec3 _selectionOffset{0, 1, -0.2f};
  static constexpr Vec3 _skipOffset{0, -0.5f, 0};
  static constexpr Vec3 _normalScale{0.65f, 0.65f, 0.65f};  // face up
  static constexpr Vec3 _stackScale{0.45f, 0.45f, 0.45f};   // face down

  platform::scene3d::Scene3D* Scene = nullptr;
  platform::scene3d::ObjectId CardObject = 0;
  PeltoTransformRef CachedTransform;
  PeltoMaterialRef CachedMatrial;
  std::optional<Card> CardData;  // none until the first UpdateCardData
  std::string CurrentOwnerPlayerID;
  Card::CardLocation CurrentLocation = Card::CardLocation::Stack;
  // The random offsets and turns of the pile and the random line; null: the process-wide source.
  platform::IRandomSource* RandomSourceRef = nullptr;

  CardVisualContainer(platform::scene3d::Scene3D& scene, platform::scene3d::Object3D& cardObject);

  // Caches the transform and the face material of the card object.
  void Init();
  void UpdateCardData(const Card& card);
  // Places the card in an arrangement around targetPosition (its index in the sequence, the sequence's
  // length, the arrangement's turn about z in degrees), waiting delay seconds before the animation.
  // previousCardLocation: where the card lay in the previous state (a card from a hand onto the pile arcs).
  void SetPosition(Vec3 targetPosition, std::int32_t seqIndex, std::int32_t seqSize, float baseZRotation, bool isFaceUp,
                   bool skipAnimation, ArrangeForm arrangeForm, float delay, Card::CardLocation previousCardLocation);
  // Lifts the card out of the local player's fan, or puts it back.
  void SetSelected(bool isSelected);
  // The dip and return of a skipped player's hand.
  void SetSkipped(bool isFaceUp, float baseZRotation);
  void Shake();
  void KillTweens();
  // Whether a touch (world coordinates on the touch plane) hits this card in a face-up fan around refPoint.
  bool GetDetectionFromTouchPoint(Vec3 refPoint, float baseRotation, std::int32_t seqIndex, std::int32_t seqSize,
                                  Vec3 mouseWorldPos) const;
  bool CardMovedFromHandToBoard(Card::CardLocation previousCardLocation) const;

  // A card's place and turn in an arrangement.
  Vec3 GetWorldPos(std::int32_t seqIndex, std::int32_t seqSize, float baseZRotation, Vec3 refPoint, ArrangeForm arrangeForm,
                   bool updateXY, bool updateZ, bool isFaceUp, Vec3 positionOffset);
  Quat GetWorldRot(float baseZRotation, std::int32_t seqIndex, std::int32_t seqSize, bool isFaceUp, ArrangeForm arrangeForm);

  platform::scene3d::Object3D* Object() const { return CachedTransform.Get(); }
  bool IsSelected() const { return _isSelected; }
  bool IsFaceUp() const { return _isFaceUp; }
  ArrangeForm Form() const { return _arrangeForm; }
  Vec3 TargetPosition() const { return _targetPosition; }
  std::int32_t SeqIndex() const { return _seqIndex; }
  std::int32_t SeqSize() const { return _seqSize; }

  // The fan's angle between neighbouring cards.
  static float FanStep(std::int32_t seqSize, bool isFaceUp);

private:
  void SetSelectedImp(bool isSelected);
  float Uniform(float min, float max);
  Vec3 CurrentPosition() const;

  Vec3 _targetPosition{};
  bool _isFaceUp = false;
  std::int32_t _seqIndex = 0;
  std::int32_t _seqSize = 0;
  ArrangeForm _arrangeForm = ArrangeForm::LineL2R;
  bool _isSelected = false;
  float _selectionTweenTime = 0.06f;
  float _skipTweenTime = 0.25f;
  float _animationDuration = 0.3f;
};
