/*
 * Applies the rules of the card game to a MavoGameData: a move comes in, is refused or carried
 * out, and a verdict says whether it ends the turn. ValidateAndApplyMove sends it to PassTurn,
 * TakeCards or PlaceCard, which change card fields and turn flags; the piles are then rebuilt
 * where cards moved, and the mover's hand is sorted before EndTurn. Further methods close turns,
 * rounds and games by scoring hands and ranking players. The piles are snapshots, so it matters
 * whether code reads them before or after a rebuild.
 */
#include "game/MavoGameDataManipulator.h"

#include <algorithm>
#include <stdexcept>

#include "game/BaseGlobalClassFactory.h"
#include "game/DictionaryText.h"
#include "game/GameDataError.h"
#include "game/MavoGameRulesProxy.h"
#include "game/ShortText.h"

namespace {

using Special = Card::CardValue::SpecialCardTypes;
using Joker = Card::CardValue::JokerCardTypes;
using GameState = BaseGameData::GameState;
using MoveType = BaseMovesData::MoveType;

bool IsJoker(const Card& card) { return card.Value.JokerMeaning != Joker::None; }
bool Is(const Card& card, Joker kind) { return card.Value.JokerMeaning == kind; }
bool Is(const Card& card, Special kind) { return card.Value.JokerMeaning == Joker::None && card.Value.SpecialMeaning == kind; }
bool IsNumberCard(const Card& card) { return !IsJoker(card) && card.Value.SpecialMeaning == Special::None; }
// Null counts as no, so callers can pass TopBoardCard while the board is empty.
bool IsMavoOrSuperMavo(const Card* card) { return card && (Is(*card, Special::Mavo) || Is(*card, Joker::SuperMavo)); }

// A stable sort without allocation: the piles and hands it gets are short and nearly in order already.
template <typename Less> void InsertionSort(std::vector<Card*>& cards, Less less) {
  for (std::size_t i = 1; i < cards.size(); ++i) {
    Card* card = cards[i];
    std::size_t j = i;
    for (; j > 0 && less(card, cards[j - 1]); --j) cards[j] = cards[j - 1];
    cards[j] = card;
  }
}

bool ByPosition(const Card* a, const Card* b) { return a->PositionInSeq < b->PositionInSeq; }

void SortByPosition(std::vector<Card*>& cards) { InsertionSort(cards, ByPosition); }

// A table has a handful of hands: walking them with an in-place id comparison is about twice as fast as
// the map's search, whose every step calls memcmp.
constexpr std::size_t kMaxHandsWalked = 16;

template <typename Hands> auto* FindHandIn(Hands& hands, const std::string& id) {
  if (hands.size() > kMaxHandsWalked) {
    auto entry = hands.find(id);
    return entry == hands.end() ? nullptr : &entry->second;
  }
  for (auto& [owner, hand] : hands)
    if (SameShortText(owner, id)) return &hand;
  return static_cast<decltype(&hands.begin()->second)>(nullptr);
}

const std::vector<Card*>* FindHand(const MavoGameData& gameData, const std::string& id) {
  return FindHandIn(gameData.CardsByPlayerID, id);
}

std::vector<Card*>& HandOf(MavoGameData& gameData, const std::string& id) {
  if (std::vector<Card*>* hand = FindHandIn(gameData.CardsByPlayerID, id)) return *hand;
  return gameData.CardsByPlayerID[id];
}

MavoGameData& AsMavo(BaseGameData& gameData) {
  auto* mavo = dynamic_cast<MavoGameData*>(&gameData);
  if (!mavo) throw GameDataError("the rules engine got a game state of another game");
  return *mavo;
}

// Both shuffles number the cards and then sort the list by the new positions.
Card& Deref(Card& card) { return card; }
Card& Deref(Card* card) { return *card; }
const Card& Deref(const Card& card) { return card; }

// Card k gets positions[k], so there must be a position for each card. Sorting a list of cards
// moves the cards themselves, and the piles then point at the wrong ones until FinalizeAction;
// sorting a list of pointers leaves the deck in place.
template <typename Cards> void PlaceOnStackInOrder(Cards& cards, const std::vector<int>& positions) {
  for (std::size_t k = 0; k < cards.size(); ++k) {
    Card& card = Deref(cards[k]);
    card.Location = Card::CardLocation::Stack;
    card.LocationAtStart = Card::CardLocation::Stack;
    card.PositionInSeq = positions[k];
  }
  std::stable_sort(cards.begin(), cards.end(),
                   [](const auto& a, const auto& b) { return Deref(a).PositionInSeq < Deref(b).PositionInSeq; });
}

// Value i goes in at an index from 0 to i, which needs a Range that excludes its upper bound.
// Draws of 0, 0, 1 build 0, then 1 0, then 1 2 0; read as positions, these put the third card
// first, the first card second and the second card last.
std::vector<int> RandomInsertionPermutation(std::size_t n, platform::IRandomSource& random) {
  std::vector<int> permutation;
  permutation.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    permutation.insert(permutation.begin() + random.Range(0, static_cast<int>(i) + 1), static_cast<int>(i));
  return permutation;
}

}  // namespace

// Wraps a chosen colour as a joker without a deck id, so that a colour choice runs through
// PlaceCard like a real card. It never enters Cards: PlaceCard gets a null deckCard with it and so
// moves nothing.
Card MavoGameDataManipulator::MakeColorChoice(int selectedColor) {
  Card choice;
  choice.CardID = -1;
  choice.Value.Color = selectedColor;
  choice.Value.NumericValue = -1;
  choice.Value.SpecialMeaning = Special::None;
  choice.Value.JokerMeaning = Joker::ColorSelectionMade;
  return choice;
}

std::unique_ptr<BaseMoveValidationState> MavoGameDataManipulator::ValidateAndApplyMove(BaseGameData& gameData,
                                                                                       const BaseMovesData& movesData,
                                                                                       bool slaveHasTimeOrMaster) {
  const auto* move = dynamic_cast<const MavoMovesData*>(&movesData);
  if (!move) throw GameDataError("the rules engine got a move of another game");
  MavoMoveValidationState verdict = ValidateAndApplyMove(AsMavo(gameData), *move, slaveHasTimeOrMaster);
  std::unique_ptr<BaseMoveValidationState> result = BaseGlobalClassFactory::Get().CreateMoveValidationState();
  if (auto* mavoResult = dynamic_cast<MavoMoveValidationState*>(result.get())) *mavoResult = verdict;
  else *result = static_cast<const BaseMoveValidationState&>(verdict);
  return result;
}

// Refuses in two ways: a move that names an empty seat, an unknown card, or both a card and a
// colour throws, while a well-formed move that is not allowed at this moment comes back as a
// verdict with DebugError.
MavoMoveValidationState MavoGameDataManipulator::ValidateAndApplyMove(MavoGameData& gameData, const MavoMovesData& move,
                                                                      bool slaveHasTimeOrMaster) {
  // The malformed moves are refused before anything is touched, in the order of their checks.
  BaseGameClient* mover = gameData.ClientBySeat(move.MoveMakingSeat);
  if (!mover) throw GameDataError(dictionary_text::Concat("move from seat ", move.MoveMakingSeat, " which holds no player"));
  Card* deckCard = nullptr;
  const bool placesCard = move.TypeOfMove == MoveType::PlayerAction && move.TakeCardID >= 0;
  if (placesCard) {
    deckCard = gameData.CardByID(move.TakeCardID);
    if (!deckCard) throw GameDataError(dictionary_text::Concat("move names card ", move.TakeCardID, " which is not in the deck"));
  }
  if (move.TakeCardID != -1 && move.SelectedColor != -1)
    throw GameDataError("you can select a card or color in a single move, but not both");

  MavoMoveValidationState result;
  result.IsRackOnlyMove = false;
  if (gameData.State != GameState::Ongoing) {
    result.DebugError = "Game is not ongoing";
    return result;
  }
  if (move.MoveMakingSeat != gameData.CurrentSeat || !slaveHasTimeOrMaster) {
    result.DebugError = "Move out of turn (and not rack movement)";
    return result;
  }

  switch (move.TypeOfMove) {
    case MoveType::PassMove: PassTurn(gameData, *mover, result); break;
    case MoveType::ConfirmMove: TakeCards(gameData, *mover, result); break;
    case MoveType::PlayerAction:
      if (deckCard) {
        // A card from anywhere but the mover's own hand would corrupt the table.
        if (deckCard->Location != Card::CardLocation::Player || deckCard->OwnerPlayerID != mover->ID) {
          result.DebugError = "card not in hand";
          break;
        }
        PlaceCard(gameData, *mover, *deckCard, deckCard, result);
      } else {
        PlaceCard(gameData, *mover, MakeColorChoice(move.SelectedColor), nullptr, result);
      }
      break;
    case MoveType::UndoMove:
    case MoveType::AI: break;
  }
  if (!result.IsValid) return result;

  // The common end of a valid move. Only a placed card changes the piles here: a take rebuilt them after
  // its last draw, and a pass or a colour choice moves no card.
  for (Card& card : gameData.Cards) card.MoveType = Card::MovmentType::Auto;
  if (deckCard) gameData.FinalizeAction();
  // Has to follow the rebuild: before it the hand still lists the placed card, whose board
  // position would be overwritten with a hand index.
  SortPlayersHandAndAssignIndexes(HandOf(gameData, mover->IDKey()));
  if (BaseGameClient* current = gameData.CurrentSeatClient()) ++current->CurrentMoveNum;
  if (result.IsTurnEndingMove) EndTurn(gameData);
  return result;
}

// A pass closes a turn in which the player has already acted: PlaceCard leaves MustPlayCard false
// only when a card other than a Plus keeps the turn open. A colour still owed blocks the pass too.
// The forfeit of a leaving player skips both conditions and therefore resets both flags itself.
void MavoGameDataManipulator::PassTurn(MavoGameData& gameData, BaseGameClient& mover,
                                       MavoMoveValidationState& result) const {
  if (mover.IsPendingToLeave) {
    // The host's forfeit for a player who left during his turn.
    result.IsTurnEndingMove = true;
    CheckGameOver(gameData);
    if (gameData.State == GameState::Ended) return;
    result.IsValid = true;
    // The next player starts a fresh turn, as after any other turn end (a pending chain passes on).
    gameData.MustPlayCard = true;
    gameData.MustSelectColorToEndTurn = false;
    gameData.ActiveMavo = IsMavoOrSuperMavo(gameData.TopBoardCard);
    return;
  }
  if (gameData.MustPlayCard) {
    result.DebugError = "must play card";
    result.ColorSelectionShouldPop = true;
    return;
  }
  if (gameData.MustSelectColorToEndTurn) {
    result.DebugError = "select color first";
    result.ColorSelectionShouldPop = true;
    return;
  }
  result.IsValid = true;
  result.IsTurnEndingMove = true;
  gameData.MustPlayCard = true;
  gameData.ActiveMavo = IsMavoOrSuperMavo(gameData.TopBoardCard);
}

// Allowed only while MustPlayCard is set, that is at the start of a turn or after a Plus the
// player does not follow up. A player who is not leaving can therefore never choose between taking
// and passing.
void MavoGameDataManipulator::TakeCards(MavoGameData& gameData, BaseGameClient& mover, MavoMoveValidationState& result) {
  if (!gameData.MustPlayCard) {
    result.DebugError = "not waiting for cards";
    return;
  }
  result.IsValid = true;
  result.IsTurnEndingMove = true;
  gameData.MustPlayCard = true;
  // Without a chain one card is drawn; a chain of 1 costs 2 cards and a chain of 3 costs 6.
  const int draws = std::max(1, 2 * gameData.TwoPlusCurrentSeqLen);
  // The first card drawn is the lowest on the stack (the first of them in deck order); FinalizeAction then
  // lists the stack in deck order, and every further draw of this move takes the first card of that list.
  for (int k = 0; k < draws; ++k) {
    if (gameData.StackCards.empty()) break;  // every other card is in a hand: nothing left to draw
    Card& card = k == 0 ? **std::min_element(gameData.StackCards.begin(), gameData.StackCards.end(), ByPosition)
                        : *gameData.StackCards.front();
    card.Location = Card::CardLocation::Player;
    card.OwnerPlayerID = mover.IDKey();
    gameData.FinalizeAction();
    // Refilled as soon as it runs dry, so that the next draw finds cards; the second rebuild makes
    // the returned cards show up in StackCards. If the board holds only its top card nothing
    // returns, and the empty check stops the loop.
    if (gameData.StackCards.empty()) {
      RefillStackFromBoard(gameData);
      gameData.FinalizeAction();
    }
  }
  gameData.TwoPlusCurrentSeqLen = 0;
  gameData.ActiveMavo = IsMavoOrSuperMavo(gameData.TopBoardCard);
}

void MavoGameDataManipulator::RefillStackFromBoard(MavoGameData& gameData) {
  std::vector<Card*> board = gameData.BoardCards;
  SortByPosition(board);
  const int n = static_cast<int>(board.size());
  if (n == 0) return;
  // The cards from the highest pair of number cards of different colours stay, so that the colour and
  // number on top still read right. With no such pair, or only the bottom one (which would return nothing
  // and freeze the game), only the top card stays.
  int firstStaying = n - 1;
  // With six cards and the highest such pair at places 3 and 4, cards 3 to 5 stay and cards 0 to 2
  // go back to the stack.
  for (int i = n - 2; i >= 1; --i) {
    if (IsNumberCard(*board[i]) && IsNumberCard(*board[i + 1]) && board[i]->Value.Color != board[i + 1]->Value.Color) {
      firstStaying = i;
      break;
    }
  }
  // Renumbering from 0 keeps the board positions without gaps, which PlaceCard relies on when it
  // takes the board's size as the position of the next card.
  for (int i = firstStaying; i < n; ++i) board[static_cast<std::size_t>(i)]->PositionInSeq = i - firstStaying;
  std::vector<Card*> returning(board.begin(), board.begin() + firstStaying);
  ShuffleList(returning);
}

// Judges the move first, then derives the new flags step by step, and moves the card only near the
// end. The order matters: the test for a possible follow-up card reads the new colour and the new
// ActiveMavo. The caller has to rebuild the piles after a deck card was placed.
void MavoGameDataManipulator::PlaceCard(MavoGameData& gameData, BaseGameClient& mover, const Card& movedCard,
                                        Card* deckCard, MavoMoveValidationState& result) const {
  CheckValidCardPlacement(result, gameData.MustPlayCard, gameData.CurrentColor, gameData.TwoPlusCurrentSeqLen, movedCard,
                          gameData);
  if (!result.IsValid) return;

  // Read before the move: the top card, the colour, and the hand that still holds the placed card.
  const Card* top = gameData.TopBoardCard;
  const int previousColor = gameData.CurrentColor;
  const std::vector<Card*>* handPointer = FindHand(gameData, mover.IDKey());
  static const std::vector<Card*> noHand;
  const std::vector<Card*>& hand = handPointer ? *handPointer : noHand;
  const bool isKing = Is(movedCard, Joker::King);
  const bool isSwitchColor = Is(movedCard, Joker::SwitchColor);
  const bool isSuperMavo = Is(movedCard, Joker::SuperMavo);
  const bool isColorChoice = Is(movedCard, Joker::ColorSelectionMade);

  // While ActiveMavo holds, the player may go on laying cards of one colour. A King ends it, and
  // so does a plain card of another colour unless that card is a Mavo. A Mavo or SuperMavo starts
  // it. A SwitchColor leaves it standing until the colour is chosen, and that choice ends it.
  bool activeMavo = gameData.ActiveMavo && !isKing;
  if (isColorChoice) {
    activeMavo = activeMavo && !(top && Is(*top, Joker::SwitchColor));
  } else if (!IsJoker(movedCard)) {
    activeMavo = activeMavo && movedCard.Value.Color == previousColor;
    if (Is(movedCard, Special::Mavo)) activeMavo = true;
  } else if (isSuperMavo) {
    activeMavo = true;
  }
  gameData.ActiveMavo = activeMavo;
  gameData.MustSelectColorToEndTurn = CheckIfMustSelectColorToEndTurn(movedCard, gameData);
  gameData.CurrentColor = CheckColorAfterMove(movedCard, gameData.CurrentColor);
  gameData.CardAdditionAvalible = Is(movedCard, Special::Plus) || isKing;
  if (gameData.ActiveMavo) {
    if (gameData.CurrentColor == -1 && !hand.empty()) gameData.CardAdditionAvalible = true;
    if (!gameData.CardAdditionAvalible)
      gameData.CardAdditionAvalible = std::any_of(hand.begin(), hand.end(), [&](const Card* card) {
        // The hand still lists the placed card, which is left out by id so that it does not count
        // as its own follow-up.
        return card->CardID != movedCard.CardID && (card->Value.Color == gameData.CurrentColor || IsJoker(*card));
      });
  }
  const bool noCardsLeft = CheckIfNoCardsLeft(gameData);
  // The hand still holds the placed card, so a size of 1 means it was the last one. Such a joker
  // ends the turn at once, without the colour choice or further card it would otherwise wait for.
  // A last Plus is left out on purpose of the rule: it keeps MustPlayCard set, so the player has
  // to draw.
  const bool lastJoker = hand.size() == 1 && (isSwitchColor || isSuperMavo || isKing);
  const bool turnEnding =
      lastJoker || noCardsLeft || (!gameData.CardAdditionAvalible && !gameData.MustSelectColorToEndTurn);
  result.IsTurnEndingMove = turnEnding;
  result.ColorSelectionShouldPop =
      !turnEnding && (gameData.ActiveMavo ? gameData.CurrentColor == -1 ||
                                                (!gameData.CardAdditionAvalible && gameData.MustSelectColorToEndTurn)
                                          : gameData.MustSelectColorToEndTurn);
  // Each TwoPlus lengthens the chain the next player faces: a third in a row makes 3, which costs
  // 6 cards. While ActiveMavo holds the length is capped at 1, however many are laid. Any other
  // placement, a King included, cancels the chain.
  if (Is(movedCard, Special::TwoPlus)) {
    ++gameData.TwoPlusCurrentSeqLen;
    if (gameData.ActiveMavo) gameData.TwoPlusCurrentSeqLen = std::min(gameData.TwoPlusCurrentSeqLen, 1);
  } else {
    gameData.TwoPlusCurrentSeqLen = 0;
  }
  if (turnEnding) {
    // The direction turns only when this card ends the turn; laid in the middle of an open turn it
    // has no effect.
    if (Is(movedCard, Special::SwitchDirection))
      gameData.TurnOrder = gameData.TurnOrder == BaseGameData::TurnOrderType::CW ? BaseGameData::TurnOrderType::CCW
                                                                                 : BaseGameData::TurnOrderType::CW;
    // The next player inherits ActiveMavo from the closing move alone, so a colour choice that
    // ends the turn clears it even with a SuperMavo on top.
    gameData.ActiveMavo = Is(movedCard, Special::Mavo) || isSuperMavo;
  }
  // The stamp tells LocalEndTurn whether the Stop on top was laid in this turn, and
  // CheckIfNoCardsLeft whether a TwoPlus still waits for its answer.
  gameData.LastCardPlacedTurn = gameData.CurrentTurnNum;
  if (deckCard) {
    deckCard->Location = Card::CardLocation::Board;
    deckCard->PositionInSeq = static_cast<std::int32_t>(gameData.BoardCards.size());
  }
  gameData.MustPlayCard = Is(movedCard, Special::Plus) || turnEnding;
}

// Reads the flags as they stood before the move, so PlaceCard has to call it before it changes any
// of them. A pending chain is tested first, then the kind of card, then the extra limit of an open
// mavo turn.
void MavoGameDataManipulator::CheckValidCardPlacement(MavoMoveValidationState& validState, bool mustPlayCard,
                                                      int currentColor, int twoPlusCurrentSeqLen, const Card& movedCard,
                                                      const MavoGameData& gameData) const {
  const Card* top = gameData.TopBoardCard;
  const bool isKing = Is(movedCard, Joker::King);
  bool valid = true;
  if (twoPlusCurrentSeqLen > 0 && !Is(movedCard, Special::TwoPlus) && !isKing && !gameData.ActiveMavo) {
    valid = false;
  } else {
    if (isKing) {
      valid = true;
    } else if (Is(movedCard, Joker::ColorSelectionMade)) {
      // A SwitchColor leaves the old colour in CurrentColor, so having one on top must be enough;
      // otherwise a colour could be chosen only while none is in force.
      valid = currentColor == -1 || (top && Is(*top, Joker::SwitchColor));
      // Only a colour that exists, and only while one is owed in this turn: otherwise a colour choice would
      // end a turn in which nothing was placed or drawn.
      const int colors = GetCurrnetRulesSet(gameData).NUM_OF_COLORS;
      valid = valid && movedCard.Value.Color >= 0 && movedCard.Value.Color < colors &&
              gameData.MustSelectColorToEndTurn && !mustPlayCard;
      validState.DebugError = "color play colorselection";
    } else {
      valid = !top || Is(*top, Joker::King) || movedCard.Value.NumericValue == top->Value.NumericValue ||
              Is(movedCard, Joker::SwitchColor) || Is(movedCard, Joker::SuperMavo) || currentColor == -1 ||
              movedCard.Value.Color == currentColor || (Is(*top, Joker::SuperMavo) && Is(movedCard, Special::Mavo));
    }
    // After the first card of such a turn an equal number is no longer enough. With colour 2 in
    // force and a 7 on top, a 7 of colour 1 is accepted as the first card but refused as a later
    // one.
    if (valid && gameData.ActiveMavo && !mustPlayCard)
      valid = IsJoker(movedCard) || movedCard.Value.Color == currentColor;
  }
  validState.IsValid = valid;
  if (!valid) validState.DebugError = "can't play this card";
}

bool MavoGameDataManipulator::CheckIfMustSelectColorToEndTurn(const Card& movedCard, const MavoGameData& gameData) {
  return Is(movedCard, Joker::SwitchColor) || (Is(movedCard, Joker::SuperMavo) && gameData.CurrentColor == -1);
}

// A SwitchColor or SuperMavo keeps the colour in force until a choice replaces it, while a King
// opens the board to any colour.
int MavoGameDataManipulator::CheckColorAfterMove(const Card& topCard, int prevState) {
  if (!IsJoker(topCard) || Is(topCard, Joker::ColorSelectionMade)) return topCard.Value.Color;
  if (Is(topCard, Joker::King)) return -1;
  return prevState;
}

// An emptied hand does not end the round while a TwoPlus laid in the same turn is on top, because
// the next player still has to answer it. Laid in turn 7, it gives false during turn 7; from turn
// 8 on the hands are checked.
bool MavoGameDataManipulator::CheckIfNoCardsLeft(const MavoGameData& gameData) {
  const bool answeredOrNoChain = gameData.LastCardPlacedTurn < gameData.CurrentTurnNum || gameData.BoardCards.empty() ||
                                 !Is(*gameData.BoardCards.back(), Special::TwoPlus);
  if (!answeredOrNoChain) return false;
  for (const auto& client : gameData.Clients) {
    if (client->ActivityState == BaseGameClient::ClientState::Inactive) continue;
    const std::vector<Card*>* hand = FindHand(gameData, client->IDKey());
    if (!hand || hand->empty()) return true;
  }
  return false;
}

// Unlike CheckIfNoCardsLeft, this looks at the current seat alone and ends the game itself. A
// pending TwoPlus chain holds it back.
void MavoGameDataManipulator::CheckGameOver(MavoGameData& gameData) {
  const BaseGameClient* current = gameData.CurrentSeatClient();
  // Only a running game: at the end of a round the player who went out may hold the current seat.
  if (!current || gameData.State != GameState::Ongoing) return;
  const std::vector<Card*>* hand = FindHand(gameData, current->IDKey());
  if ((!hand || hand->empty()) && gameData.TwoPlusCurrentSeqLen <= 0) gameData.State = GameState::Ended;
}

void MavoGameDataManipulator::CurrentSeatChanged(BaseGameData& baseGameData) {
  // Only the current hand follows the seat; every pile is current after the move's rebuild.
  MavoGameData& gameData = AsMavo(baseGameData);
  const BaseGameClient* current = gameData.CurrentSeatClient();
  std::vector<Card*>* hand = current ? FindHandIn(gameData.CardsByPlayerID, current->IDKey()) : nullptr;
  // With no hand to show, a rebuild is needed to fall back to the private empty hand that keeps
  // CurrentPlayersHand from being null.
  if (hand) gameData.CurrentPlayersHand = hand;
  else gameData.FinalizeAction();
}

void MavoGameDataManipulator::CheckGameOverAndFinalizeGameData(BaseGameData& gameData) { CheckGameOver(AsMavo(gameData)); }

bool MavoGameDataManipulator::LocalEndTurn(BaseGameData& baseGameData) {
  MavoGameData& gameData = AsMavo(baseGameData);
  SortByPosition(gameData.BoardCards);
  // A Stop laid in this turn moves the seat on by one here. The turn test is needed because the
  // Stop stays on top when a later player draws, and would otherwise skip someone again.
  if (!gameData.BoardCards.empty() && Is(*gameData.BoardCards.back(), Special::Stop) &&
      gameData.LastCardPlacedTurn == gameData.CurrentTurnNum)
    AdvanceToNextSeat(gameData);
  for (Card& card : gameData.Cards) card.LocationAtStart = card.Location;
  if (!CheckIfNoCardsLeft(gameData)) return false;

  // The player who went out (the fewest points; the earlier in the list on a tie) scores every active hand.
  std::vector<MavoGameClient*> active;
  int total = 0;
  for (std::size_t i = 0; i < gameData.Clients.size(); ++i) {
    MavoGameClient* client = gameData.ClientByIndex(i);
    if (!client || client->ActivityState == BaseGameClient::ClientState::Inactive) continue;
    int points = 0;
    if (const std::vector<Card*>* hand = FindHand(gameData, client->IDKey()))
      for (const Card* card : *hand) points += card->PointsVal();
    // EndOfGameScore first serves as the sort key and is then overwritten with the round's result:
    // hands worth 0, 12 and 7 give the first player 19 and the others 0. Inactive players get no
    // entry, so sheets can differ in length.
    client->EndOfGameScore = points;
    total += points;
    active.push_back(client);
  }
  std::stable_sort(active.begin(), active.end(),
                   [](const MavoGameClient* a, const MavoGameClient* b) { return a->EndOfGameScore < b->EndOfGameScore; });
  for (MavoGameClient* client : active) client->EndOfGameScore = 0;
  if (!active.empty()) active.front()->EndOfGameScore = total;
  for (MavoGameClient* client : active) client->ScoreSheet.push_back(client->EndOfGameScore);
  return true;
}

bool MavoGameDataManipulator::LocalEndRound(BaseGameData& baseGameData) {
  MavoGameData& gameData = AsMavo(baseGameData);
  gameData.ActiveMavo = false;
  // The longest sheet counts the rounds: a player who left stops getting entries.
  std::size_t rounds = 0;
  for (std::size_t i = 0; i < gameData.Clients.size(); ++i)
    if (const MavoGameClient* client = gameData.ClientByIndex(i)) rounds = std::max(rounds, client->ScoreSheet.size());
  return static_cast<std::int64_t>(rounds) >= gameData.RoundLimit;
}

void MavoGameDataManipulator::RemoveClientFromGameLocal(BaseGameData& baseGameData, const std::string& id) {
  MavoGameData& gameData = AsMavo(baseGameData);
  if (gameData.State == GameState::Ended) return;
  // The owner id stays on the card; the rebuild reads it only for cards that lie in a hand. The
  // piles show the old hand until the next FinalizeAction.
  for (Card& card : gameData.Cards)
    if (card.Location == Card::CardLocation::Player && card.OwnerPlayerID == id) card.Location = Card::CardLocation::Stack;
}

void MavoGameDataManipulator::CalculateGameEndingScoring(BaseGameData& baseGameData) {
  MavoGameData& gameData = AsMavo(baseGameData);
  const BaseGameRulesProxy* proxy = GameRulesProxyRef ? GameRulesProxyRef : MavoGameRulesProxy::Instance;
  if (!proxy) throw std::logic_error("MavoGameRulesProxy::Init has not run: the start-up runs it first");
  const std::int32_t payout = proxy->GetGameWinningSum(gameData);
  auto& clients = gameData.Clients;
  if (clients.size() == 1) {
    clients.front()->EndOfGameRank = 0;
    clients.front()->EndOfGameCoins = payout;
    return;
  }
  if (clients.empty()) return;
  auto total = [](const std::unique_ptr<BaseGameClient>& client) {
    const auto* mavo = dynamic_cast<const MavoGameClient*>(client.get());
    return mavo ? mavo->TotalScore() : 0;
  };
  // Reorders the client list itself, best total first, so an index taken earlier may name another
  // player afterwards.
  std::stable_sort(clients.begin(), clients.end(), [&](const auto& a, const auto& b) { return total(a) > total(b); });
  std::int32_t rank = 0;
  std::int32_t winners = 0;
  for (auto& client : clients) {
    client->EndOfGameScore = total(client);
    if (client->EndOfGameScore != clients.front()->EndOfGameScore) ++rank;
    client->EndOfGameRank = rank;
    if (rank == 0) ++winners;
  }
  // The winners share the prize; the records of the game carry no coins, so every device computes this.
  std::int32_t share = payout / winners;
  // The front client has rank 0, so winners is at least 1. Division rounds toward zero, and this
  // step makes it round down: -5 for 2 winners gives -3 each. For 100 and 3 winners each gets 33,
  // and the remainder is not paid.
  if (payout % winners != 0 && payout < 0) --share;
  for (auto& client : clients)
    if (client->EndOfGameRank == 0) client->EndOfGameCoins = share;
}

void MavoGameDataManipulator::ShuffleList(std::vector<Card>& cards) {
  std::vector<int> permutation = RandomInsertionPermutation(cards.size(), Random());
  PlaceOnStackInOrder(cards, permutation);
}

void MavoGameDataManipulator::ShuffleList(std::vector<Card*>& cards) {
  std::vector<int> permutation = RandomInsertionPermutation(cards.size(), Random());
  PlaceOnStackInOrder(cards, permutation);
}

// Gives each card the place of the first unused equal entry, so two equal cards take two separate
// entries. Cards without a match follow in their own order: with 3 entries, the first two
// unmatched cards get 3 and 4.
void MavoGameDataManipulator::ShuffleByOrder(std::vector<Card>& cards, const std::vector<Card::CardValue>& order) {
  std::vector<bool> taken(order.size(), false);
  int next = static_cast<int>(order.size());
  std::vector<int> positions;
  positions.reserve(cards.size());
  for (const Card& card : cards) {
    int position = -1;
    for (std::size_t j = 0; j < order.size(); ++j) {
      if (!taken[j] && order[j].Equals(card.Value)) {
        taken[j] = true;
        position = static_cast<int>(j);
        break;
      }
    }
    positions.push_back(position >= 0 ? position : next++);
  }
  PlaceOnStackInOrder(cards, positions);
}

bool MavoGameDataManipulator::IsGameOverForCurrentPlayer(BaseGameData&) { throw std::logic_error("not implemented"); }

// The sorted order of the pile lasts until the next rebuild, which lists hands in Cards order
// again; PositionInSeq is what preserves it.
void MavoGameDataManipulator::SortPlayersHandAndAssignIndexes(std::vector<Card*>& hand) {
  InsertionSort(hand, [](const Card* a, const Card* b) { return SortJokersColorNumeric(a, b) < 0; });
  for (std::size_t i = 0; i < hand.size(); ++i)
    if (hand[i]) hand[i]->PositionInSeq = static_cast<std::int32_t>(i);
}

int MavoGameDataManipulator::SortJokersColorNumeric(const Card* a, const Card* b) {
  // A null sorts last: for a null a and a real b the result is 1 - 0 = 1, and two nulls are equal.
  if (!a || !b) return (a ? 0 : 1) - (b ? 0 : 1);
  auto compare = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const bool jokerA = IsJoker(*a), jokerB = IsJoker(*b);
  if (jokerA != jokerB) return jokerA ? -1 : 1;
  int result = 0;
  if (jokerA) {
    result = compare(static_cast<int>(a->Value.JokerMeaning), static_cast<int>(b->Value.JokerMeaning));
  } else {
    result = compare(a->Value.Color, b->Value.Color);
    if (result == 0) result = compare(a->Value.NumericValue, b->Value.NumericValue);
  }
  // The id decides between cards of equal value, so cards with different ids sort the same way
  // however the hand was arranged before.
  return result != 0 ? result : compare(a->CardID, b->CardID);
}

const MavoRulesSet& MavoGameDataManipulator::GetCurrnetRulesSet(const MavoGameData& gameData) {
  return MavoGameRulesProxy::RulesOf(gameData.RulesPresetIndex);
}
