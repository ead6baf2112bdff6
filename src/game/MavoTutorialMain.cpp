/*
 * Holds the tutorial script as a compile-time table with one row per step and answers questions
 * about a step from its row. StepInfo is the shared lookup: ScriptedMoves turns a row into the
 * computer's move, while EndTurnAllowed and CheckTableMove filter what the human may send. These
 * queries are static, take the step number and change nothing, so moving CurrentStep on is left to
 * the caller. A change to the script is a change to the rows, which must stay in enumeration order
 * and fit the cards of MavoTutorialDeck.
 */
#include "game/MavoTutorialMain.h"

#include <array>

namespace {

using S = MavoTutorialMain::StepTypes;
using Table = MavoTutorialMain::TableMoves;
using Script = MavoTutorialMain::ScriptedMove;
using After = MavoTutorialMain::AfterAIMoves;
using Finish = MavoTutorialMain::OnFinish;
using Match = MavoTutorialMain::CardMatch;
using Special = Card::CardValue::SpecialCardTypes;
using Joker = Card::CardValue::JokerCardTypes;
using Value = Card::CardValue;
using MoveType = BaseMovesData::MoveType;

constexpr std::int32_t kBlue = 0, kGreen = 1, kRed = 2, kYellow = 3;

// Faces of the script, written as on the card.
constexpr Value Number(std::int32_t color, std::int32_t face) { return Value{color, face - 1, Special::None, Joker::None}; }
// Scripted cards are compared by whole value, so an action face needs its number too. The plain
// faces in the script, stored less one, never land on these numbers: a 1 is stored as 0 and a 9 as
// 8.
constexpr std::int32_t NumericValueOf(Special kind) {
  switch (kind) {
    case Special::TwoPlus: return 1;
    case Special::Plus: return 9;
    case Special::Stop: return 10;
    case Special::SwitchDirection: return 11;
    case Special::Mavo: return 12;
    default: return 0;
  }
}
constexpr Value Action(std::int32_t color, Special kind) { return Value{color, NumericValueOf(kind), kind, Joker::None}; }
// Colour and number are both -1, the same values createCard(0, -1, ...) gives a joker.
constexpr Value JokerFace(Joker kind) { return Value{-1, -1, Special::None, kind}; }
// Fills ScriptCard in rows that play no card; ScriptedMoves reads that field only for PlayCard.
constexpr Value kNoFace{};

// Table-move patterns.
constexpr Match AnyCard{};
constexpr Match NumberOf(std::int32_t color, std::int32_t face) { return Match{color, face - 1, std::nullopt, std::nullopt}; }
// The number stays unset here, as colour and kind already settle the face.
constexpr Match ActionOf(std::int32_t color, Special kind) { return Match{color, std::nullopt, kind, std::nullopt}; }
// Lets the human play the cards of a run in any order: the three red steps accept the red 3, 1 and
// 7 in whatever order he picks.
constexpr Match ColorOf(std::int32_t color) { return Match{color, std::nullopt, std::nullopt, std::nullopt}; }
constexpr Match JokerOf(Joker kind) { return Match{std::nullopt, std::nullopt, std::nullopt, kind}; }

// The defaults describe a step without limits: every table move passes, the turn may end, nothing
// is scripted and nothing follows. The values are passed to Step by position, so a new or moved
// field there must be matched here.
constexpr MavoTutorialMain::Step Row(S type, Table table = Table::Any, Match card = AnyCard, bool endTurn = true,
                                     Script script = Script::None, Value scriptCard = kNoFace, std::int32_t color = -1,
                                     After after = After::Nothing, Finish finish = Finish::Nothing, bool seatView = false) {
  return MavoTutorialMain::Step{type, table, card, endTurn, script, scriptCard, color, after, finish, seatView};
}
// A step the human finishes with a card; endTurn says whether the end-turn button still works.
constexpr MavoTutorialMain::Step Human(S type, Match card, bool endTurn = true, Finish finish = Finish::Nothing) {
  return Row(type, Table::Card, card, endTurn, Script::None, kNoFace, -1, After::Nothing, finish);
}
// A step the computer finishes with its scripted card.
constexpr MavoTutorialMain::Step Computer(S type, Value card, After after = After::FinishStep, Finish finish = Finish::Nothing) {
  // Table moves are accepted but never finish such a step; AfterAI says what the report of the
  // computer's turn does to it.
  return Row(type, Table::Any, AnyCard, true, Script::PlayCard, card, -1, after, finish);
}
// Nothing in the row itself finishes this step, so the signal has to come from outside the table.
constexpr MavoTutorialMain::Step Wait(S type, Finish finish = Finish::Nothing) { return Row(type, Table::Any, AnyCard, true, Script::None, kNoFace, -1, After::Nothing, finish); }
// Steps built here must also be listed in kSeatViewSteps; the compile-time check below doesn't
// compare the two.
constexpr MavoTutorialMain::Step SeatView(S type) { return Row(type, Table::Any, AnyCard, true, Script::None, kNoFace, -1, After::Nothing, Finish::Nothing, true); }
// Table::None refuses each move from the table while the text shows, though the end-turn filter
// still lets a pass through.
constexpr MavoTutorialMain::Step Explanation(S type, Finish finish = Finish::Nothing) { return Row(type, Table::None, AnyCard, true, Script::None, kNoFace, -1, After::Nothing, finish); }

// StepInfo uses the step number as index, so a row's place matters as much as its content. A
// HoldAI needs a later row that releases the computer: PlayBlue4 holds and the next row releases,
// AIMoveRedPlus2 holds and Plus2Explanation2 releases. The last computer move before the human's
// turn uses FinishStepAndNext and is followed by a SeatView row.
constexpr std::array<MavoTutorialMain::Step, MavoTutorialMain::STEP_COUNT> kSteps = {{
    Wait(S::WaitForMenuLoad),
    Wait(S::Welcome, Finish::StartTutorialGame),
    Wait(S::WaitForShuffle, Finish::PrepareTutorialDeal),
    Wait(S::WaitForPlayerTurn, Finish::ReleaseAI),
    Human(S::PlayBlue4, NumberOf(kBlue, 4), true, Finish::HoldAI),
    Wait(S::WaitForEndOfBlue4Animation, Finish::ReleaseAI),
    Computer(S::AIMoveBlue1, Number(kBlue, 1)),
    Computer(S::AIMoveBlue5, Number(kBlue, 5)),
    Computer(S::AIMoveGreen5, Number(kGreen, 5), After::FinishStepAndNext),
    SeatView(S::WaitForPlayerTurnToPlayGreenPlus),
    Human(S::PlayGreenPlus, ActionOf(kGreen, Special::Plus)),
    Human(S::PlayGreen9, NumberOf(kGreen, 9)),
    Computer(S::AIMoveRed9, Number(kRed, 9)),
    Computer(S::AIMoveRedStop, Action(kRed, Special::Stop), After::FinishStepAndNext),
    SeatView(S::WaitForPlayerTurnToShowSkipExplanation),
    Explanation(S::ThisActionCardSkipsTheNextPlayer),
    Human(S::PlayRedMavo, ActionOf(kRed, Special::Mavo)),
    Human(S::PlayRedCard1, ColorOf(kRed), false),
    Human(S::PlayRedCard2, ColorOf(kRed), false),
    Human(S::PlayRedCard3, ColorOf(kRed), false),
    Computer(S::AIMoveRedPlus2, Action(kRed, Special::TwoPlus), After::FinishStep, Finish::HoldAI),
    Explanation(S::Plus2Explanation1),
    Explanation(S::Plus2Explanation2, Finish::ReleaseAI),
    Computer(S::AIMoveGreenPlus2, Action(kGreen, Special::TwoPlus)),
    Computer(S::AIMoveBluePlus2, Action(kBlue, Special::TwoPlus), After::FinishStepAndNext),
    SeatView(S::WaitForPlayerTurnToShowDraw6Explanation),
    Row(S::PlayTake6Cards, Table::TakeCards, AnyCard, true, Script::TakeCards),
    Computer(S::AIMovePlaySwitchColor, JokerFace(Joker::SwitchColor)),
    Wait(S::ExplainSwitchColor, Finish::ReleaseAIAndRestartTurn),
    Row(S::AIMoveSetNewColorYellow, Table::Any, AnyCard, true, Script::ChooseColor, kNoFace, kYellow, After::FinishStep),
    Computer(S::AIMoveYellow5, Number(kYellow, 5)),
    Computer(S::AIMoveYellow1, Number(kYellow, 1), After::FinishStepAndNext),
    SeatView(S::WaitForPlayerTurnToShowSuperMavoExplanation),
    Human(S::MovePlayTheSuperMavo, JokerOf(Joker::SuperMavo)),
    Human(S::PlayYellowCard1, ColorOf(kYellow), false),
    Human(S::PlayYellowCard2, ColorOf(kYellow), false),
    Human(S::PlayYellowCard3, ColorOf(kYellow), false),
    Human(S::PlayYellowCard4, ColorOf(kYellow), false),
    Human(S::PlayYellowCard5, ColorOf(kYellow), false),
    Computer(S::AIMoveSwitchDirectionYellow, Action(kYellow, Special::SwitchDirection), After::FinishStepAndNext),
    SeatView(S::WaitforPlayerTurnToShowSwitchDirection),
    Explanation(S::ExplainSwitchDirection),
    Row(S::PlayTakeCard, Table::TakeCards),
    Computer(S::AIMoveSwitchDirectionGreen, Action(kGreen, Special::SwitchDirection), After::FinishStepAndNext),
    SeatView(S::WaitForPlayerTurnToPlayKing),
    Human(S::PlayKing, JokerOf(Joker::King)),
    Human(S::PlayBlue8, NumberOf(kBlue, 8), false),
    Wait(S::WaitForEndOfWinAnimations),
    Wait(S::WinnerExplanation),
}};

// Also catches a forgotten row: the array would then end in a zeroed row of type 0, which doesn't
// equal its index. A row too many fails to compile by itself.
constexpr bool RowsFollowTheEnumeration() {
  for (std::size_t i = 0; i < kSteps.size(); ++i)
    if (static_cast<std::size_t>(kSteps[i].Type) != i) return false;
  return true;
}
static_assert(RowsFollowTheEnumeration(), "one row per step, in step order");

// These are the rows with FinishedBySeatView set, though not in step order: the King step comes
// before the draw-six step.
constexpr std::array<S, 6> kSeatViewSteps = {S::WaitForPlayerTurnToPlayGreenPlus, S::WaitForPlayerTurnToShowSkipExplanation,
                                             S::WaitForPlayerTurnToPlayKing, S::WaitForPlayerTurnToShowDraw6Explanation,
                                             S::WaitForPlayerTurnToShowSuperMavoExplanation,
                                             S::WaitforPlayerTurnToShowSwitchDirection};

// Searches by id because a shuffled deck no longer has card i at index i. The pointer refers into
// gameData.Cards and holds only while that vector is unchanged.
const Card* FindCard(const MavoGameData& gameData, std::int32_t cardID) {
  for (const Card& card : gameData.Cards)
    if (card.CardID == cardID) return &card;
  return nullptr;
}

// Sets all four fields; callers pass -1 for the card or colour that the move doesn't use.
MavoMovesData ScriptMove(MoveType type, std::int32_t seat, std::int32_t cardID, std::int32_t color) {
  MavoMovesData move;
  move.TypeOfMove = type;
  move.MoveMakingSeat = seat;
  move.TakeCardID = cardID;
  move.SelectedColor = color;
  return move;
}

}  // namespace

// Each set part must agree. For the green 9 step the pattern wants colour 1 and number 8, so the
// green Plus, with number 9, is refused.
bool MavoTutorialMain::CardMatch::Matches(const Card::CardValue& value) const {
  return (!Color || value.Color == *Color) && (!NumericValue || value.NumericValue == *NumericValue) &&
         (!SpecialMeaning || value.SpecialMeaning == *SpecialMeaning) && (!JokerMeaning || value.JokerMeaning == *JokerMeaning);
}

// Fills the base-class fields from this tutorial's own constants, so a new object stands at step 0
// of 49.
MavoTutorialMain::MavoTutorialMain() {
  TutorialType = static_cast<std::int32_t>(TutorialTypes::Main);
  TutorialTypeName = std::string(EnumToName(TutorialTypes::Main));
  StepCount = STEP_COUNT;
  CurrentStep = static_cast<std::int32_t>(StepTypes::WaitForMenuLoad);
}

const MavoTutorialMain::Step* MavoTutorialMain::StepInfo(std::int32_t step) {
  // Checked before the cast, which would turn -1 into a huge index. The row returned lives in a
  // static table, so the pointer stays valid.
  if (step < 0 || step >= STEP_COUNT) return nullptr;
  return &kSteps[static_cast<std::size_t>(step)];
}

std::span<const MavoTutorialMain::Step> MavoTutorialMain::Steps() { return kSteps; }

std::span<const MavoTutorialMain::StepTypes> MavoTutorialMain::SeatViewSteps() { return kSeatViewSteps; }

Card MavoTutorialMain::createCard(std::int32_t i_NumericValue, std::int32_t i_Color, Special i_SpecialMeaning, Joker i_JokerMeaning) {
  Card card;
  // Face 4 becomes number 3, and face 0, used for cards without a printed number, becomes -1. Only
  // Value is filled in, so the result is a pattern to compare with and not a card of the deck.
  card.Value = Value{i_Color, i_NumericValue - 1, i_SpecialMeaning, i_JokerMeaning};
  return card;
}

// With two equal cards in the hand the first in deck order is taken, as with the two yellow 1s
// that the fixed deck gives one computer player. An empty current seat gives -1, just like a
// missing card.
std::int32_t MavoTutorialMain::CardIDByCard(const Card& card, const MavoGameData& gameData) {
  const BaseGameClient* mover = gameData.CurrentSeatClient();
  if (!mover) return -1;
  // Only a card still in the hand: a played card keeps its owner on the board.
  for (const Card& candidate : gameData.Cards)
    if (candidate.Location == Card::CardLocation::Player && candidate.OwnerPlayerID == mover->ID && candidate.Value.Equals(card.Value))
      return candidate.CardID;
  return -1;
}

// An empty optional means that the step has no script, which leaves the computer to its own
// search; otherwise the plan holds exactly one move.
std::optional<std::vector<MavoMovesData>> MavoTutorialMain::ScriptedMoves(std::int32_t step, const MavoGameData& gameData) {
  const Step* row = StepInfo(step);
  if (!row || row->Script == ScriptedMove::None) return std::nullopt;
  const std::int32_t seat = gameData.CurrentSeat;
  switch (row->Script) {
    case ScriptedMove::PlayCard: {
      // The default id and owner of the pattern don't matter, since CardIDByCard compares only its
      // Value.
      Card pattern;
      pattern.Value = row->ScriptCard;
      return std::vector<MavoMovesData>{ScriptMove(MoveType::PlayerAction, seat, CardIDByCard(pattern, gameData), -1)};
    }
    case ScriptedMove::TakeCards: return std::vector<MavoMovesData>{ScriptMove(MoveType::ConfirmMove, seat, -1, -1)};
    // A colour choice is a PlayerAction without a card: AIMoveSetNewColorYellow gives TakeCardID
    // -1 and SelectedColor 3.
    case ScriptedMove::ChooseColor:
      return std::vector<MavoMovesData>{ScriptMove(MoveType::PlayerAction, seat, -1, row->ScriptColor)};
    case ScriptedMove::None: break;
  }
  return std::nullopt;
}

// Only a pass can be refused. PlayRedCard1, for example, blocks it, so the human can't end the run
// before his red cards are played. A step number outside the table blocks nothing.
bool MavoTutorialMain::EndTurnAllowed(std::int32_t step, const MavoMovesData& move) {
  if (move.TypeOfMove != MoveType::PassMove) return true;
  const Step* row = StepInfo(step);
  return !row || row->EndTurnAllowed;
}

MavoTutorialMain::TableMoveVerdict MavoTutorialMain::CheckTableMove(std::int32_t step, const MavoMovesData& move,
                                                                    const MavoGameData& gameData) {
  const Step* row = StepInfo(step);
  // Outside the table every move passes and none finishes a step.
  if (!row) return {true, false};
  switch (row->TableMoveKind) {
    case TableMoves::Any: return {true, false};
    case TableMoves::None: return {false, false};
    case TableMoves::TakeCards:
      // Taking cards is sent as a ConfirmMove; anything else, a played card included, is refused
      // and the step stays current.
      if (move.TypeOfMove == MoveType::ConfirmMove) return {true, true};
      return {false, false};
    case TableMoves::Card: {
      // A move that plays no card, such as a pass or a colour choice, carries -1 and ends here.
      if (move.TakeCardID < 0) return {false, false};
      const Card* card = FindCard(gameData, move.TakeCardID);
      // An id unknown to the table's state is refused like a wrong face. In PlayBlue4 the blue 4,
      // stored as number 3, passes and finishes the step, while the blue 8, stored as 7, does
      // neither.
      if (!card || !row->TableCard.Matches(card->Value)) return {false, false};
      return {true, true};
    }
  }
  // Each named kind returns above, so this line only answers a value outside the enumeration, with
  // a refusal.
  return {false, false};
}
