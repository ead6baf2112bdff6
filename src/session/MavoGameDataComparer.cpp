/*
 * Raises the flags the table views read by setting the previous state against the received one.
 * The generic flags, such as TurnNumberUpdated and GameStateChanged, are inputs here, so the
 * generic comparison has to have run on the same pair first. The card flags then build on each
 * other: the change in board size and the turn of the last placed card decide which action flags
 * may be raised, and the skip flag starts the search for the skipped seat. Several flags are
 * assigned only under a condition and otherwise keep the value Reset gave them.
 */
#include "session/MavoGameDataComparer.h"

#include "game/Card.h"
#include "game/MavoGameClient.h"
#include "game/MavoGameData.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoGlobalClassFactory.h"
#include "game/MavoMoveValidationState.h"
#include "game/MavoRulesSet.h"
#include "session/ports/ISeatNumberConverter.h"

namespace {
using Joker = Card::CardValue::JokerCardTypes;
using Special = Card::CardValue::SpecialCardTypes;
using GameState = BaseGameData::GameState;

bool IsJoker(const Card* card, Joker kind) { return card && card->Value.JokerMeaning == kind; }
// A joker is ruled out first, so whatever SpecialMeaning a joker card holds cannot make it count
// as an action card.
bool IsSpecial(const Card* card, Special kind) {
  return card && card->Value.JokerMeaning == Joker::None && card->Value.SpecialMeaning == kind;
}

// An id without an entry counts as an empty hand, so callers need not check whether the player is
// still in the state.
std::size_t HandSize(const MavoGameData& gameData, const std::string& id) {
  const auto hand = gameData.CardsByPlayerID.find(id);
  return hand == gameData.CardsByPlayerID.end() ? 0 : hand->second.size();
}
}  // namespace

void MavoGameDataComparer::Reset() {
  BaseGameDataComparer::Reset();
  IsSwitchDirection = IsSkipTurn = IsSwitchColorActivated = IsSuperMavoActivated = false;
  IsLastCardForPreviousPlayer = IsTwoPlusActivated = IsTwoCardsTaken = IsKingActivated = false;
  GotValidCardsToPlay = CardWasTakenFromStack = ColorChangerWaitingForSelection = false;
  ShouldRunCardPlacedAnimation = CardWasAddedThisTurn = EndTurnButtonShoudAppear = IsNewHighScore = false;
  SkippedTurnVisualSeat = -1;
  SkippedTurnLogicSeat = -1;
}

// Copies the whole object, generic flags included, so the clone does not change when this comparer
// is reset for the next state.
std::shared_ptr<BaseGameDataComparer> MavoGameDataComparer::Clone() const {
  return std::make_shared<MavoGameDataComparer>(*this);
}

void MavoGameDataComparer::RegisterWith(MavoGlobalClassFactory& factory) {
  factory.GameComparerCreator = [] { return std::make_shared<MavoGameDataComparer>(); };
}

void MavoGameDataComparer::CompareMavoGameDatas(const MavoGameData& previous, const MavoGameData& received,
                                                const Context& context, const MavoContext& mavoContext) {
  const MavoGameData& P = previous;
  const MavoGameData& R = received;
  // The board is kept in rising PositionInSeq order by FinalizeAction, so its last card is the top.
  const Card* top = R.TopBoardCard;
  BaseGameClient* me = ClientWithID(R, context.MyID);
  // With an empty board or without the local player in the received state, no card flag is
  // touched.
  if (R.BoardCards.empty() || !me) return;

  BaseGameClient* mover = ClientAtSeat(R, P.CurrentSeat);  // the seat that moved last, as R holds it
  BaseGameClient* previousMover = ClientAtSeat(P, P.CurrentSeat);

  // The first state after the deal still compares with the full, undealt deck.
  const std::size_t totalCards = static_cast<std::size_t>(MavoRulesSet::Regular().TOTAL_CARDS());
  // Only a shrinking stack counts. A stack that grew, for instance because cards went back to it,
  // leaves the flag false.
  CardWasTakenFromStack = P.StackCards.size() != totalCards && R.StackCards.size() < P.StackCards.size();
  ShouldRunCardPlacedAnimation = R.BoardCards.size() != P.BoardCards.size();
  // Ties the top card to the turn that just ended: a card placed in turn 7 counts when the
  // received state is at turn 8. A card that has lain on top since an earlier turn fails the test
  // and does not replay its effect.
  CardWasAddedThisTurn =
      (TurnNumberUpdated || IsEchoUpdateForLocalyInitiatedMove) && R.LastCardPlacedTurn == R.CurrentTurnNum - 1;

  // At least two more cards are required, not exactly two, so taking a longer TwoPlus run also
  // counts: from 3 cards, both 5 and 7 set the flag.
  if (mover)
    IsTwoCardsTaken = IsSpecial(top, Special::TwoPlus) && HandSize(R, mover->ID) >= HandSize(P, mover->ID) + 2;

  ColorChangerWaitingForSelection = IsJoker(top, Joker::SwitchColor);

  // One playable card is enough, so the search stops at the first valid verdict. The default rules
  // object is made once and shared by later calls.
  if (R.MustPlayCard) {
    static const MavoGameDataManipulator defaultRules;
    const MavoGameDataManipulator& rules = mavoContext.Rules ? *mavoContext.Rules : defaultRules;
    for (const Card* card : *R.CurrentPlayersHand) {
      if (!card) continue;
      MavoMoveValidationState verdict;
      rules.CheckValidCardPlacement(verdict, true, R.CurrentColor, R.TwoPlusCurrentSeqLen, *card, R);
      if (verdict.IsValid) {
        GotValidCardsToPlay = true;
        break;
      }
    }
  }

  if (ShouldRunCardPlacedAnimation) {
    // The player is identified in the previous state but the hand is counted in the received one,
    // so this tells that the move left that player with a single card.
    IsLastCardForPreviousPlayer = mover && MoveNumberUpdated && previousMover && HandSize(R, previousMover->ID) == 1;
    IsKingActivated = IsJoker(top, Joker::King);
  }

  // A colour of -1 means none is chosen yet. The flag is raised when the joker arrives with its
  // colour already set, or when the colour follows later: previous -1, received 2. Once both
  // states hold a colour and the board is unchanged, it stays false.
  IsSuperMavoActivated = IsJoker(top, Joker::SuperMavo) && R.CurrentColor != -1 &&
                         (ShouldRunCardPlacedAnimation || P.CurrentColor == -1);

  if (CardWasAddedThisTurn) {
    // Stands outside the end-of-round test below, so a TwoPlus that ends the round is still
    // reported, unlike the other action cards.
    IsTwoPlusActivated = IsSpecial(top, Special::TwoPlus);
    // A card that ended the round changes nothing on the table any more.
    if (!(GameStateChanged && P.State == GameState::Ongoing)) {
      IsSwitchDirection = IsSpecial(top, Special::SwitchDirection);
      IsSwitchColorActivated = IsJoker(top, Joker::SwitchColor);
      IsSkipTurn = IsSpecial(top, Special::Stop);
    }
  }

  if (IsSkipTurn && mavoContext.AvailableSeats > 0) {
    const int seats = mavoContext.AvailableSeats;
    // Stepping by seats - 1 modulo seats is one step backwards without a negative remainder. With
    // 4 seats, from seat 1, clockwise gives 2 and the other direction gives (1 + 3) % 4 = 0.
    const int step = R.TurnOrder == BaseGameData::TurnOrderType::CW ? 1 : seats - 1;
    // Brings a negative seat into range before the search: -1 with 4 seats becomes 3.
    int seat = ((P.CurrentSeat % seats) + seats) % seats;
    for (int tries = 0; tries < seats; ++tries) {
      seat = (seat + step) % seats;
      const BaseGameClient* candidate = ClientAtSeat(R, seat);
      // Empty seats, inactive clients and disqualified ones are passed over, since they had no
      // turn to lose. The loop makes at most one full round, with the mover's own seat tried last.
      if (candidate && candidate->ActivityState != BaseGameClient::ClientState::Inactive && !candidate->Disqualified) {
        SkippedTurnLogicSeat = seat;
        if (mavoContext.SeatConverter)
          SkippedTurnVisualSeat = mavoContext.SeatConverter->LogicSeatToVisualSeat(R, me->Seat, seat);
        break;
      }
    }
  }

  EndTurnButtonShoudAppear =
      R.State == GameState::Ongoing && R.CurrentSeat == me->Seat && R.CardAdditionAvalible && !R.MustPlayCard;

  const auto* myMavoClient = dynamic_cast<const MavoGameClient*>(me);
  // The comparison is strict, so equalling the stored score is no new record: stored 120 and total
  // 120 gives false. Games without a round limit never set it.
  IsNewHighScore =
      R.RoundLimit > 0 && myMavoClient && mavoContext.StoredTournamentHighScore < myMavoClient->TotalScore();
}
