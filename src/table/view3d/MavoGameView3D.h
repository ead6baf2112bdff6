#pragma once
// The card game's 3D table: one card object per card of the deck, laid out from each new game state as
// the draw stack, the discard pile, the local player's face-up fan at the bottom and the other players'
// fans at the other on-screen seats. Touches become moves: a tap on the stack draws, a quick upward flick
// of a card of the local fan plays it, a colour button of the colour selector chooses the colour of a
// colour joker. It animates the deal, every played and drawn card, the dip of a skipped hand, the
// last-card shake, the colour jokers' effects and the turning over of the other hands at a round's end.
//
// The player client drives it (the layout routine for each new state, the colour selector) and receives
// its moves through EMoveMade, which the tutorial filters first. The scene data (camera, anchors, card
// template and faces, touch area, particles, colour selector) are set by the scene builder
// (TableSceneBuilder.h); the table scene must outlive the view. Main thread only.
//
// Index: [constants] [scene data] [view overrides] [colour selector] [layout] [touches] [read access]
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/BaseMovesData.h"
#include "platform/crypto/RandomSource.h"
#include "platform/scene3d/Scene3D.h"
#include "platform/toolkit/NodeRef.h"
#include "session/ports/IMavoGameView3D.h"
#include "table/BaseGameView3D.h"
#include "table/view3d/CardVisualContainer.h"

class Card;
class MavoGameData;
class MavoGameDataComparer;
class MavoTutorialMaster;
namespace platform::toolkit {
class Stage;
}

class MavoGameView3D : public BaseGameView3D, public virtual IMavoGameView3D {
public:
  // ---- [constants] -----------------------------------------------------------------------------
  static constexpr std::int32_t TEXTURES_NUM_PER_COLOR = 13;
  static constexpr std::string_view SET_COLORS_BACKGROUND_IMAGE_DISABLED = "SetColorsBackgroundImageDisabled";
  // The colour jokers' effect, 0.3 s after the state that played them; never cancelled.
  static constexpr std::string_view COLOR_JOKER_EFFECT = "ColorJokerEffect";
  static constexpr double ColorJokerEffectDelaySec = 0.3;
  static constexpr float DealPileDelaySec = 2.5f;
  static constexpr float FlickSpeed = 5;  // world units per second upwards

  // ---- [scene data] ----------------------------------------------------------------------------
  MavoTutorialMaster* MavoTutorialMasterRef = nullptr;  // none: every move goes through
  platform::scene3d::Scene3D* TableSceneRef = nullptr;
  platform::scene3d::OrthoCamera* GameCamera = nullptr;
  platform::toolkit::Stage* StageRef = nullptr;  // the pointer; none: the last touch's point
  platform::scene3d::Background* BackgroundImage = nullptr;
  platform::scene3d::ObjectId TableRoot = 0;  // parent of the cards; shown and hidden with the view
  platform::scene3d::ObjectTemplate CardPF;   // its first child carries the face quad
  std::vector<platform::scene3d::TextureId> CardTexture;  // the 63 faces (CardFaces.h)
  platform::scene3d::ObjectId BoardCollider = 0;          // the table's touch area
  platform::toolkit::NodeRef StackLocation, PlayerLocation, BoardLocation;
  std::array<platform::toolkit::NodeRef, 3> EnemiesCardsLocation;  // on-screen seats 1, 2, 3
  platform::scene3d::ObjectId SwitchColorParticleAnimation = 0;
  std::array<platform::scene3d::Color, 4> ParticleAnimationColors{};  // by card colour
  float EndOfRoundCardRotationAnimationDelay = 1.0f;
  platform::toolkit::NodeRef ButtonColorsBackgroundImage;
  platform::toolkit::NodeRef ButtonColorsAnimator;  // the node holding the selector's animator
  float ButtonColorsFlyAnimationDuration = 0.3f;
  platform::IRandomSource* RandomSourceRef = nullptr;  // the pile's random places; none: the process-wide source
  float MoveMadeDelay = 0.5f;                          // not used

  // World reference points, from the anchors at Init.
  platform::scene3d::Vec3 StackWorldLocation{}, PlayerWorldLocation{}, BoardWorldLocation{};
  std::array<platform::scene3d::Vec3, 3> EnemiesWorldLocation{};

  // ---- [view overrides] ------------------------------------------------------------------------
  // Projects the anchors onto the touch plane and wires the touch area.
  void Init() override;
  // Tints the background for the kind of game.
  void SetGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer& gameDataComparer,
                     const std::string& playerID) override;
  // Forgets the state and destroys every card object.
  void Reset() override;
  // Raised only when the tutorial accepts the move.
  void FireMoveMadeEvent(const BaseMovesData& movesData) override;
  void SetLastKnownGameData(std::shared_ptr<const BaseGameData> currentGameData,
                            const std::string& currentPlayerID) override;
  // The layout routine; it runs to its end in its first step.
  platform::Routine ArrangeFromGameData(std::shared_ptr<const BaseGameData> previousGameData,
                                        std::shared_ptr<const BaseGameData> currentGameData,
                                        std::shared_ptr<const BaseGameDataComparer> gameDataComparer,
                                        std::string playerID) override;
  // The layout itself (what the routine runs).
  void LayOut(const std::shared_ptr<const BaseGameData>& previousGameData,
              const std::shared_ptr<const BaseGameData>& currentGameData,
              const std::shared_ptr<const BaseGameDataComparer>& gameDataComparer, const std::string& playerID);

  // ---- [colour selector] -----------------------------------------------------------------------
  void ColorSelectorPopped() override;
  // The four colour buttons (0-3): hides the selector and raises the colour choice.
  void ColorSelected(std::int32_t selectedColor);
  void HideColorSelector(std::int32_t selectedColor) override;
  void SetColorsBackgroundImageDisabled();
  // A move of kind AI, which the player client forwards to the host unchecked (a debug control).
  void AIButtClicked();

  // ---- [layout] --------------------------------------------------------------------------------
  // The last-card sound and a shake of the first card of that seat's hand.
  void PlayerLastCardAnimation(std::int32_t logicSeat);
  void ClearCardConts();
  void PrepareCardObjects(const MavoGameData& gameData);
  // Marks a world point (debug).
  void placeDebugSphere(platform::scene3d::Vec3 pos, platform::scene3d::Color col);

  // ---- [touches] -------------------------------------------------------------------------------
  // The pointer on the plane z = -1.
  platform::scene3d::Vec3 GetMouseWorldPos() const;
  // The card of the local fan under a touch, or none.
  const Card* GetSelectedPlayerCard(platform::scene3d::Vec3 mousePos) const;
  void TouchBegan(platform::scene3d::Vec2 screen);
  void TouchEnded();

  // ---- [read access] (tests, the benchmark) ------------------------------------------------------
  CardVisualContainer* CardCont(std::int32_t cardID) const;
  std::size_t CardContCount() const { return _cardConts.size(); }
  std::int32_t SelectedCardID() const { return _selectedCardID; }
  const std::shared_ptr<MavoGameData>& LastKnownTable() const { return _table; }

protected:
  void Update() override;
  void OnDestroy() override;
  void SetViewVisible(bool visible) override;

private:
  void RaiseMove(BaseMovesData::MoveType typeOfMove, std::int32_t takeCardID, std::int32_t selectedColor);
  void SetFace(CardVisualContainer& container, std::int32_t face);
  void PlaceCards(MavoGameData& table, const MavoGameData* previous, const std::string& playerID, bool skipAnimation);
  void Deal(const MavoGameData& table);
  void ScheduleColorJokerEffect(const MavoGameData& table, bool superMavo);
  std::vector<Card*>* LocalHand() const;
  void ClearSelection();
  void SetBoardTouchesEnabled(bool enabled);

  std::vector<std::unique_ptr<CardVisualContainer>> _cardConts;  // by card id
  std::shared_ptr<MavoGameData> _table;  // our copy of the last known state
  std::int32_t _selectedCardID = -1;
  float _startingY = std::numeric_limits<float>::lowest();
  std::int32_t _colorSelectorID = -1;
  static constexpr float _cardDepth = -1.0f;
  platform::scene3d::Vec2 _lastTouchScreen{};
};
