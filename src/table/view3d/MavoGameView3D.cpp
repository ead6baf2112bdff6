/*
 * Shows the card game's states on the 3D table and turns the player's choices into moves. Each new
 * state passes through LayOut, which clones it, rebuilds the card objects when needed, hands each
 * container its card and then places all cards by location. Skip, colour and last-card effects
 * come after placing, since they build on the new layout. Containers sit in a vector indexed by
 * card ID, and an empty vector makes the next layout build them again. Moves leave through
 * FireMoveMadeEvent, where a tutorial can hold them back.
 */
#include "table/view3d/MavoGameView3D.h"

#include <algorithm>

#include "core/BaseGameSettings.h"
#include "core/MavoGameSettings.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "game/MavoMovesData.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "platform/base/Log.h"
#include "platform/engine/Weak.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Node.h"
#include "session/MavoGameDataComparer.h"
#include "session/ports/ISoundPlayer.h"
#include "table/SeatNumberConverter.h"
#include "table/view3d/CardFaces.h"

namespace sc = platform::scene3d;
namespace tk = platform::toolkit;
using GameState = BaseGameData::GameState;
using Location = Card::CardLocation;
using MoveType = BaseMovesData::MoveType;

namespace {

void Play(ISoundPlayer::SoundName sound) {
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(sound);
}
void Play(ISoundPlayer::MavoSoundName sound) {
  if (ISoundPlayer::Instance) ISoundPlayer::Instance->PlayNamedSound(sound);
}

bool RoundOrGameOver(const BaseGameData& state) {
  return state.State == GameState::Ended || state.State == GameState::EndOfRound;
}

}  // namespace

// ---- [SECTION] view overrides --------------------------------------------------------------------

void MavoGameView3D::Init() {
  // The renderer draws the table in painter's order (farthest first), which is what an orthographic view
  // of overlapping cards needs; nothing to set on the camera.
  auto middle = [this](const tk::NodeRef& anchor) -> sc::Vec3 {
    // Without an anchor or a camera the point falls back to the world origin at card depth. The
    // layout is brought up to date first, because the centre is taken from the node's screen
    // bounds.
    tk::Node* node = anchor.Get();
    if (!node || !GameCamera) return {0, 0, _cardDepth};
    node->EnsureLayout();
    const tk::Rect r = node->ScreenBounds();
    return GameCamera->ScreenToWorld({r.x + r.width / 2, r.y + r.height / 2}, _cardDepth);
  };
  for (std::size_t k = 0; k < EnemiesCardsLocation.size(); ++k) EnemiesWorldLocation[k] = middle(EnemiesCardsLocation[k]);
  // A larger z is farther from the camera, so the stack's reference point lies behind the pile's,
  // and both lie behind the hands.
  StackWorldLocation = middle(StackLocation) + sc::Vec3{0, 0, 1};
  PlayerWorldLocation = middle(PlayerLocation);
  BoardWorldLocation = middle(BoardLocation) + sc::Vec3{0, 0, 0.75f};

  sc::Object3D* collider = TableSceneRef ? TableSceneRef->Find(BoardCollider) : nullptr;
  if (collider && collider->Touch) {
    // The handlers sit on a scene object that may outlive the view, so they hold a weak reference
    // and do nothing once the view is gone.
    platform::Weak<MavoGameView3D> self(this);
    collider->Touch->OnTouchBegan = [self](const sc::TouchEvent& touch) {
      if (MavoGameView3D* view = self.Get()) view->TouchBegan(touch.Screen);
    };
    collider->Touch->OnTouchEnded = [self](const sc::TouchEvent&) {
      if (MavoGameView3D* view = self.Get()) view->TouchEnded();
    };
  } else {
    platform::Log::Warning("MavoGameView3D: no touch area; the table takes no touches");
  }
}

void MavoGameView3D::SetGameScreen(const BaseGameData& receivedGameData, const BaseGameDataComparer&, const std::string&) {
  const auto* settings = dynamic_cast<const MavoGameSettings*>(BaseGameSettings::Instance);
  if (!settings || !BackgroundImage) return;
  const tk::Color c = settings->InGameBackgroundColorByGameData(receivedGameData).BackgroundColor;
  BackgroundImage->Tint = {c.r, c.g, c.b, c.a};
}

// Leaves no containers behind, which is what makes the next LayOut create the cards afresh.
void MavoGameView3D::Reset() {
  BaseGameView3D::Reset();
  _table.reset();
  ClearCardConts();
}

void MavoGameView3D::FireMoveMadeEvent(const BaseMovesData& movesData) {
  const auto* move = dynamic_cast<const MavoMovesData*>(&movesData);
  // A move the tutorial rejects ends here and does not reach the base class. Without a tutorial, a
  // table or a card-game move there is nothing to check, and the move goes on.
  if (MavoTutorialMasterRef && move && _table && !MavoTutorialMasterRef->ValidateMove(*move, *_table)) return;
  BaseGameView3D::FireMoveMadeEvent(movesData);
}

void MavoGameView3D::SetLastKnownGameData(std::shared_ptr<const BaseGameData> currentGameData,
                                          const std::string& currentPlayerID) {
  // The table works on its own copy: the touches sort the local hand in place.
  const auto* mavo = dynamic_cast<const MavoGameData*>(currentGameData.get());
  // The view and the base class share this one clone, so a sorted hand is seen by both while the
  // caller's state stays as it was. A state of another game leaves _table empty and is passed on
  // unchanged.
  _table = mavo ? std::dynamic_pointer_cast<MavoGameData>(std::shared_ptr<BaseGameData>(mavo->Clone())) : nullptr;
  BaseGameView3D::SetLastKnownGameData(_table ? std::shared_ptr<const BaseGameData>(_table) : std::move(currentGameData),
                                       currentPlayerID);
}

void MavoGameView3D::OnDestroy() {
  // The card objects outlive the view in the table scene unless removed, and their tweens with them.
  ClearCardConts();
}

void MavoGameView3D::SetViewVisible(bool visible) {
  BaseGameView3D::SetViewVisible(visible);
  if (sc::Object3D* root = TableSceneRef ? TableSceneRef->Find(TableRoot) : nullptr) root->SetActive(visible);
  if (BackgroundImage) BackgroundImage->Visible = visible;
}

// ---- [SECTION] colour selector -------------------------------------------------------------------

void MavoGameView3D::SetBoardTouchesEnabled(bool enabled) {
  sc::Object3D* collider = TableSceneRef ? TableSceneRef->Find(BoardCollider) : nullptr;
  if (collider && collider->Touch) collider->Touch->Enabled = enabled;
}

void MavoGameView3D::ColorSelectorPopped() {
  // A selector reopened during its fly-out still has the background's switch-off pending;
  // uncancelled, it would hide the background under the open selector. The flyOut trigger is reset
  // for the same reason, so that a leftover one cannot close it again.
  CancelInvoke(SET_COLORS_BACKGROUND_IMAGE_DISABLED);
  SetBoardTouchesEnabled(false);
  if (tk::Node* background = ButtonColorsBackgroundImage.Get()) background->SetActive(true);
  if (tk::Node* node = ButtonColorsAnimator.Get()) {
    if (tk::Animator* animator = node->Get<tk::Animator>()) {
      animator->ResetTrigger("flyOut");
      animator->SetTrigger("flyIn");
    }
  }
}

// The selector closes and table touches come back before the move is raised. The move carries
// _colorSelectorID as its card together with the chosen colour.
void MavoGameView3D::ColorSelected(std::int32_t selectedColor) {
  HideColorSelector(selectedColor);
  RaiseMove(MoveType::PlayerAction, _colorSelectorID, selectedColor);
}

void MavoGameView3D::HideColorSelector(std::int32_t /*selectedColor*/) {
  SetBoardTouchesEnabled(true);
  if (tk::Node* node = ButtonColorsAnimator.Get()) {
    if (tk::Animator* animator = node->Get<tk::Animator>()) animator->SetTrigger("flyOut");
  }
  // The background stays until the fly-out has had its time. Cancelling first leaves a single
  // pending switch-off, timed from the latest call.
  CancelInvoke(SET_COLORS_BACKGROUND_IMAGE_DISABLED);
  Invoke(std::string(SET_COLORS_BACKGROUND_IMAGE_DISABLED), ButtonColorsFlyAnimationDuration,
         [this] { SetColorsBackgroundImageDisabled(); });
}

void MavoGameView3D::SetColorsBackgroundImageDisabled() {
  if (tk::Node* background = ButtonColorsBackgroundImage.Get()) background->SetActive(false);
}

void MavoGameView3D::AIButtClicked() { RaiseMove(MoveType::AI, -1, -1); }

// Both the AI button and the colour choice go through here, so their moves also pass the tutorial
// check in FireMoveMadeEvent.
void MavoGameView3D::RaiseMove(MoveType typeOfMove, std::int32_t takeCardID, std::int32_t selectedColor) {
  MavoMovesData move;
  move.TypeOfMove = typeOfMove;
  move.MoveMakingSeat = -1;  // the player client reads it as the local player's seat
  move.TakeCardID = takeCardID;
  move.SelectedColor = selectedColor;
  FireMoveMadeEvent(move);
}

// ---- [SECTION] layout ----------------------------------------------------------------------------

CardVisualContainer* MavoGameView3D::CardCont(std::int32_t cardID) const {
  if (cardID < 0 || static_cast<std::size_t>(cardID) >= _cardConts.size()) return nullptr;
  return _cardConts[static_cast<std::size_t>(cardID)].get();
}

void MavoGameView3D::SetFace(CardVisualContainer& container, std::int32_t face) {
  sc::Object3D* object = container.Object();
  sc::Object3D* quadObject = object ? object->Child(0) : nullptr;
  // A face without a texture leaves the old one showing, so a short texture list does no harm
  // beyond a wrong picture.
  if (!quadObject || !quadObject->Quad || face < 0 || static_cast<std::size_t>(face) >= CardTexture.size()) return;
  quadObject->Quad->Texture = CardTexture[static_cast<std::size_t>(face)];
}

void MavoGameView3D::ClearCardConts() {
  for (auto& container : _cardConts) {
    if (!container) continue;
    // Tweens are keyed by card ID and the next set of cards uses IDs again, so old tweens must be
    // gone before new objects take their place.
    container->KillTweens();
    if (sc::Object3D* object = container->Object()) TableSceneRef->Destroy(*object);
  }
  _cardConts.clear();
  _selectedCardID = -1;
}

void MavoGameView3D::PrepareCardObjects(const MavoGameData& gameData) {
  ClearCardConts();
  if (!TableSceneRef) {
    platform::Log::Error("MavoGameView3D: no table scene to put the cards in");
    return;
  }
  // The vector must reach the highest ID, not just the number of cards: three cards with IDs 0, 5
  // and 7 need 8 slots, of which five stay empty. Cards with a negative ID get no object.
  std::size_t size = gameData.Cards.size();
  for (const Card& card : gameData.Cards) size = std::max(size, static_cast<std::size_t>(std::max(card.CardID, 0)) + 1);
  _cardConts.resize(size);
  sc::Object3D* root = TableSceneRef->Find(TableRoot);
  for (const Card& card : gameData.Cards) {
    if (card.CardID < 0) continue;
    sc::Object3D& object = TableSceneRef->Instantiate(CardPF, root);
    object.Name = "Card " + card.ToString();
    auto container = std::make_unique<CardVisualContainer>(*TableSceneRef, object);
    container->RandomSourceRef = RandomSourceRef;
    container->Init();
    // Placing needs the card; the layout gives every container its card again right after.
    container->UpdateCardData(card);
    SetFace(*container, CardFaces::FaceOf(card, gameData.CurrentColor));
    _cardConts[static_cast<std::size_t>(card.CardID)] = std::move(container);
  }
  // All cards start face down at the stack's point without animation, so whatever the layout
  // animates next sets out from there.
  for (auto& container : _cardConts)
    if (container)
      container->SetPosition(StackWorldLocation, 0, 0, 0, false, true, ArrangeForm::SpiralB2T, 0, Location::Board);
}

platform::Routine MavoGameView3D::ArrangeFromGameData(std::shared_ptr<const BaseGameData> previousGameData,
                                                      std::shared_ptr<const BaseGameData> currentGameData,
                                                      std::shared_ptr<const BaseGameDataComparer> gameDataComparer,
                                                      std::string playerID) {
  // The layout runs through without suspending, so the routine is finished while the tweens it
  // started are still moving the cards.
  LayOut(previousGameData, currentGameData, gameDataComparer, playerID);
  co_return;
}

void MavoGameView3D::LayOut(const std::shared_ptr<const BaseGameData>& previousGameData,
                            const std::shared_ptr<const BaseGameData>& currentGameData,
                            const std::shared_ptr<const BaseGameDataComparer>& gameDataComparer,
                            const std::string& playerID) {
  const auto* current = dynamic_cast<const MavoGameData*>(currentGameData.get());
  if (!current) {
    platform::Log::Error("MavoGameView3D: the layout needs a card-game state");
    return;
  }
  std::shared_ptr<MavoGameData> copy = std::dynamic_pointer_cast<MavoGameData>(std::shared_ptr<BaseGameData>(current->Clone()));
  const auto* comparer = dynamic_cast<const MavoGameDataComparer*>(gameDataComparer.get());
  const auto* previous = dynamic_cast<const MavoGameData*>(previousGameData.get());

  // Decides whether the cards jump to their places. A hard update always jumps. With no previous
  // state the cards jump too, except in a later round of a game with a round limit: two score
  // sheet entries and turn 4 animate, while turn 0 jumps.
  bool skipAnimation = false;
  if (gameDataComparer) {
    if (gameDataComparer->HardUpdate) {
      skipAnimation = true;
    } else if (gameDataComparer->NoPreviousGameDataExists) {
      // A re-entered game of several rounds animates a round already under way.
      const auto* first = copy->Clients.empty() ? nullptr : dynamic_cast<const MavoGameClient*>(copy->Clients.front().get());
      const bool laterRound = copy->RoundLimit > 0 && first && first->ScoreSheet.size() > 1;
      skipAnimation = laterRound ? copy->CurrentTurnNum == 0 : true;
    }
  }

  // While players are awaited the table is cleared and the state is not kept, so the first
  // playable state builds the cards anew.
  if (copy->State == GameState::WaitingForPlayer || copy->State == GameState::WaitingForReturningPlayers) {
    Reset();
    return;
  }
  // New objects are needed for the first state, for a new gameplay and after any reset that
  // emptied the containers.
  if (!_lastKnownGameData || (gameDataComparer && gameDataComparer->IsFirstDataOfGameplay) || _cardConts.empty()) {
    Reset();
    PrepareCardObjects(*copy);
  }

  // Must follow the Reset above, which drops _table. From here the touches and the effects work on
  // this copy.
  _table = copy;
  _lastKnownGameData = copy;
  _lastKnownPlayerID = playerID;
  // For a player who is not in the game the state is remembered, but no card is placed.
  if (!copy->ClientsByIDs.count(playerID)) return;

  // Comes before any placing, because SetPosition reads the card's ID, location and move type from
  // the container's own record.
  for (const Card& card : copy->Cards)
    if (CardVisualContainer* container = CardCont(card.CardID)) container->UpdateCardData(card);

  // Turn -1 of a running game is the deal: the cards are first gathered on the stack, then
  // PlaceCards sends them out.
  if (copy->State == GameState::Ongoing && copy->CurrentTurnNum == -1) Deal(*copy);
  PlaceCards(*copy, previous, playerID, skipAnimation);

  // Runs after PlaceCards, since the dip starts from the reference point and hand size stored
  // there. Only the local hand is face up, and each visual seat turns the fan by another -90
  // degrees, as in PlaceCards.
  if (comparer && comparer->IsSkipTurn) {
    const BaseGameClient* skipped = BaseGameDataComparer::ClientAtSeat(*copy, comparer->SkippedTurnLogicSeat);
    const auto hand = skipped ? copy->CardsByPlayerID.find(skipped->ID) : copy->CardsByPlayerID.end();
    if (hand != copy->CardsByPlayerID.end()) {
      const bool local = skipped->ID == playerID;
      for (const Card* card : hand->second)
        if (CardVisualContainer* container = CardCont(card->CardID))
          container->SetSkipped(local, static_cast<float>(comparer->SkippedTurnVisualSeat) * -90.0f);
    }
  }

  // Left out at the end of a round or game, so no delayed colour effect is started over the final
  // view.
  if (comparer && !RoundOrGameOver(*copy)) {
    if (comparer->IsSwitchColorActivated) ScheduleColorJokerEffect(*copy, false);
    if (comparer->IsSuperMavoActivated) ScheduleColorJokerEffect(*copy, true);
  }

  // The seat comes from the previous state, whose current player has just moved; the hand to shake
  // is then looked up in the new state.
  if (comparer && comparer->IsLastCardForPreviousPlayer && previous) PlayerLastCardAnimation(previous->CurrentSeat);
}

void MavoGameView3D::Deal(const MavoGameData& table) {
  Play(ISoundPlayer::SoundName::Deal);
  // Every card goes onto the stack at once, dealt cards on top, so the deal flies from there.
  const auto stackCount = static_cast<std::int32_t>(table.StackCards.size());
  std::int32_t dealt = 0;
  for (const Card* card : table.CardsByCardIDs) {
    if (!card) continue;
    CardVisualContainer* container = CardCont(card->CardID);
    if (!container) continue;
    // Stack cards keep their place and dealt cards are numbered on from the stack's size: with 60
    // cards left, the dealt ones get 60, 61 and so on. Size 0 makes the depth depend on the index
    // alone.
    const std::int32_t index = card->Location == Location::Stack ? card->PositionInSeq : stackCount + dealt++;
    container->SetPosition(StackWorldLocation, index, 0, -15, false, true, ArrangeForm::StackB2T, 0, Location::Board);
  }
}

// Sends each card to the reference point of its location. Hands of other players are turned face
// up once the round is over, after a delay that is halved when the local player's EndOfGameRank is
// not 0.
void MavoGameView3D::PlaceCards(MavoGameData& table, const MavoGameData* previous, const std::string& playerID,
                                bool skipAnimation) {
  const bool roundOver = RoundOrGameOver(table);
  const BaseGameClient* me = BaseGameDataComparer::ClientWithID(table, playerID);
  const std::int32_t mySeat = me ? me->Seat : 0;
  const float endOfRoundDelay =
      me && me->EndOfGameRank != 0 ? EndOfRoundCardRotationAnimationDelay / 2 : EndOfRoundCardRotationAnimationDelay;
  auto handSize = [&](const std::string& owner) {
    const auto hand = table.CardsByPlayerID.find(owner);
    return hand == table.CardsByPlayerID.end() ? 0 : static_cast<std::int32_t>(hand->second.size());
  };

  for (const Card* card : table.CardsByCardIDs) {
    if (!card) continue;
    CardVisualContainer* container = CardCont(card->CardID);
    if (!container) continue;
    const bool dealt = card->MoveType == Card::MovmentType::Deal;
    const std::int32_t index = card->PositionInSeq;
    switch (card->Location) {
      case Location::Board: {
        // A card missing from the previous state, or no previous state at all, did not come from a hand.
        const Card* before = previous ? previous->CardByID(card->CardID) : nullptr;
        // The face is not set here: a colour joker keeps the face it had in the hand until the
        // delayed effect gives it the coloured one. The former location tells the container
        // whether to fly the arc.
        container->SetPosition(BoardWorldLocation, index, static_cast<std::int32_t>(table.BoardCards.size()), 0, true,
                               skipAnimation, ArrangeForm::RandomPileB2T, dealt ? DealPileDelaySec : 0,
                               before ? before->Location : Location::Board);
        break;
      }
      case Location::Player: {
        // A joker back from the pile (a refill) shows its plain face again.
        SetFace(*container, CardFaces::PlainFace(card->Value));
        // Dealt cards leave a third of a second apart: index 0 at once, index 3 after one second.
        // Cards with the same index in different hands fly together.
        const float dealDelay = static_cast<float>(index) / 3.0f;
        if (card->OwnerPlayerID == playerID) {
          container->SetPosition(PlayerWorldLocation, index, handSize(card->OwnerPlayerID), 0, true, skipAnimation,
                                 ArrangeForm::FanL2R, dealt ? dealDelay : 0, Location::Board);
          break;
        }
        const BaseGameClient* owner = BaseGameDataComparer::ClientWithID(table, card->OwnerPlayerID);
        if (!owner) break;
        const std::int32_t seat = SeatNumberConverter::LogicSeatToVisualSeat(table, mySeat, owner->Seat);
        // Seat 0 is the local player's; another player mapped there (an unknown seat) is not drawn.
        if (seat < 1 || seat > 3) break;
        const float delay = dealt ? dealDelay : (roundOver ? endOfRoundDelay : 0);
        // Visual seats 1 to 3 use entries 0 to 2 of the enemy places and turn the fan by -90, -180
        // and -270 degrees.
        container->SetPosition(EnemiesWorldLocation[static_cast<std::size_t>(seat - 1)], index,
                               handSize(card->OwnerPlayerID), static_cast<float>(seat) * -90.0f, roundOver, skipAnimation,
                               ArrangeForm::FanL2R, delay, Location::Board);
        break;
      }
      case Location::Stack:
        SetFace(*container, CardFaces::PlainFace(card->Value));
        // Size 0 and the turn of -15 match Deal, so a card that stays on the stack is found
        // unmoved and left alone.
        container->SetPosition(StackWorldLocation, index, 0, -15, false, skipAnimation, ArrangeForm::StackB2T, 0,
                               Location::Board);
        break;
    }
  }
}

// Shows the chosen colour on the pile's top card after a delay. The pile is sorted as a copy, so
// the table's own order is untouched, and the card with the highest place in the sequence is the
// top.
void MavoGameView3D::ScheduleColorJokerEffect(const MavoGameData& table, bool superMavo) {
  std::vector<Card*> pile = table.BoardCards;
  std::stable_sort(pile.begin(), pile.end(), [](const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; });
  if (pile.empty()) return;
  const std::int32_t topID = pile.back()->CardID;
  const std::int32_t colour = table.CurrentColor;
  const bool coloured = colour >= 0 && colour <= 3;
  // The same sums as in CardFaces::PileFace: with a base of 52 and colour 2, SuperMavo gives 60
  // and SwitchColor 55; without a colour they give 57 and 52.
  const std::int32_t face = CardFaces::JokerBase() + (superMavo ? (coloured ? colour + 6 : 5) : (coloured ? colour + 1 : 0));
  // Card ID, colour and face are fixed when the effect is scheduled, so a newer state does not
  // change them. The container is looked up by ID only when the effect runs, because a pointer
  // kept until then could dangle.
  Invoke(std::string(COLOR_JOKER_EFFECT), ColorJokerEffectDelaySec, [this, topID, colour, coloured, face] {
    Play(ISoundPlayer::MavoSoundName::SwitchColor);
    // The cards may have been cleared meanwhile.
    if (CardVisualContainer* container = CardCont(topID); container && container->Object()) SetFace(*container, face);
    sc::Object3D* effect = TableSceneRef ? TableSceneRef->Find(SwitchColorParticleAnimation) : nullptr;
    if (!effect || !effect->Particles) return;
    // Without a chosen colour the particles play in the colour they had before.
    if (coloured) effect->Particles->StartColor = ParticleAnimationColors[static_cast<std::size_t>(colour)];
    effect->Particles->Play();
  });
}

// Works on _table, so LayOut must have stored the new state first. A seat without a client or with
// an empty hand gives neither sound nor shake; otherwise the first card of the hand shakes.
void MavoGameView3D::PlayerLastCardAnimation(std::int32_t logicSeat) {
  if (!_table) return;
  const BaseGameClient* client = BaseGameDataComparer::ClientAtSeat(*_table, logicSeat);
  const auto hand = client ? _table->CardsByPlayerID.find(client->ID) : _table->CardsByPlayerID.end();
  if (hand == _table->CardsByPlayerID.end() || hand->second.empty()) return;
  Play(ISoundPlayer::MavoSoundName::LastCard);
  if (CardVisualContainer* container = CardCont(hand->second.front()->CardID)) container->Shake();
}

void MavoGameView3D::placeDebugSphere(sc::Vec3 pos, sc::Color col) {
  if (!TableSceneRef) return;
  // Each call adds another marker to the scene, and ClearCardConts does not remove it, since it
  // destroys only card objects.
  sc::Object3D& marker = TableSceneRef->CreateObject("DebugSphere");
  marker.Local.Position = pos;
  marker.Local.Scale = {0.5f, 0.5f, 0.5f};
  marker.Quad = sc::QuadVisual{};
  marker.Quad->Tint = col;
}
