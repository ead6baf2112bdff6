// The rules worked out by hand, one table row per situation: a table, the moves made on it in order with
// the verdict each must get, and what the table must look like afterwards. A refused move must leave both
// serialised forms of the state exactly as they were.
#include <functional>

#include "RulesFixture.h"
#include "game/GameDataError.h"
#include "game/MavoHostRules.h"

namespace rules_test {
namespace {

using MoveType = BaseMovesData::MoveType;
using GameState = BaseGameData::GameState;
using Order = BaseGameData::TurnOrderType;

// One move and the complete verdict it must get. The test loop compares every expectation here,
// the error text included, so a step that names no text demands an empty one.
struct Step {
  MavoMovesData move;
  bool valid = true;
  bool turnEnding = false;
  std::string error;
  // Expected value of ColorSelectionShouldPop. In the cases below it is true when a joker has just
  // left a colour owed, and again when a pass is refused because that colour is still owed.
  bool pop = false;
  // Passed on as the last argument of ValidateAndApplyMove. The helpers Ok and No leave it true,
  // so a step played without time left has to be written out as a braced list.
  bool hasTime = true;
};
// An accepted move can still carry text: a colour choice succeeds with "color play
// colorselection". The pop flag comes before the text here but after it in No, so take care when
// moving arguments between the two.
Step Ok(MavoMovesData move, bool ending, bool pop = false, std::string error = "") {
  return {move, true, ending, std::move(error), pop};
}
Step No(MavoMovesData move, std::string error, bool pop = false) { return {move, false, false, std::move(error), pop}; }

// The steps run in order on one table, so each starts from what the accepted ones before it left
// behind. An empty expect is skipped, and such a case then rests on its verdicts and on the checks
// the loop makes for all cases.
struct RuleCase {
  // Becomes the name of the test, so it must be unique in the list and hold just letters, digits
  // and underscores, as gtest requires of parameter names.
  std::string name;
  TableSpec table;
  std::vector<Step> steps;
  std::function<void(const MavoGameData&)> expect;
  std::function<void(MavoGameData&)> prepare;  // changes the table description cannot express
};

// gtest finds this through argument-dependent lookup when it prints a parameter, so a failure
// shows the case name and not a dump of the object's bytes. It has to stay in the namespace of
// RuleCase.
void PrintTo(const RuleCase& rule, std::ostream* out) { *out << rule.name; }

const std::string kCannot = "can't play this card";
const std::string kNotInHand = "card not in hand";

std::vector<RuleCase> Cases() {
  std::vector<RuleCase> cases;
  auto add = [&](RuleCase rule) { cases.push_back(std::move(rule)); };

  // Number cards.
  add({"NumberByColourEndsTurn", {.hands = {{Num(R, 7), Num(B, 3)}, {Num(G, 4), Num(G, 6)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, Num(R, 7)), true)},
       [](const MavoGameData& s) {
         // The board is listed from bottom to top. The table starts at turn 5 with seat 0 to move,
         // so one turn-ending move gives turn 6 and seat 1, while LastCardPlacedTurn keeps the 5
         // of the turn in which the card fell.
         EXPECT_EQ(BoardIds(s), (std::vector<int>{Num(R, 5), Num(R, 7)}));
         EXPECT_EQ(s.CardByID(Num(R, 7))->PositionInSeq, 1);
         EXPECT_EQ(s.CardByID(Num(R, 7))->LocationAtStart, Card::CardLocation::Board);
         EXPECT_EQ(s.CurrentColor, R);
         EXPECT_EQ(s.CurrentSeat, 1);
         EXPECT_EQ(s.CurrentTurnNum, 6);
         EXPECT_EQ(s.LastCardPlacedTurn, 5);
         EXPECT_TRUE(s.MustPlayCard);
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3)}));
         // B3 was dealt second and must move up to position 0 once R7 has gone, since hand
         // positions are expected to close up after a play.
         EXPECT_EQ(s.CardByID(Num(B, 3))->PositionInSeq, 0);
         EXPECT_EQ(Client(s, "P0").CurrentMoveNum, 1);
         // The count goes up when a turn reaches a player, not when it ends without a move: P1 has
         // 1 before having had any chance to act.
         EXPECT_EQ(Client(s, "P1").InactiveTurns, 1);
         // The fixture's turn time of 30 seconds counted from 1000. A finished round uses the 5
         // seconds of TimeBetweenRounds instead, which gives the 1005 expected further down.
         EXPECT_DOUBLE_EQ(s.EndOfCurrentTurnServerTimeSec, 1030);
         for (const Card& card : s.Cards) EXPECT_EQ(card.MoveType, Card::MovmentType::Auto);
       }});
  add({"NumberBySameNumber", {.hands = {{Num(B, 5), Num(G, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, Num(B, 5)), true)},
       [](const MavoGameData& s) { EXPECT_EQ(s.CurrentColor, B); }});
  add({"ActionOfSameKindInAnyColour", {.players = 3, .hands = {{StopCard(B), Num(G, 3)}, {Num(G, 4)}, {Num(G, 5)}}, .board = {Num(R, 5), StopCard(R)}},
       {Ok(Play(0, StopCard(B)), true)},
       [](const MavoGameData& s) { EXPECT_EQ(s.CurrentColor, B); }});
  add({"NumberOfOtherColourAndNumberIsRefused", {.hands = {{Num(B, 3), Num(G, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {No(Play(0, Num(B, 3)), kCannot)}, nullptr});
  // Three places a card can be besides the own hand: another player's hand, neither hand nor
  // board, and the board itself. All three get the same answer, so the text does not tell the
  // player where the card is.
  add({"CardsOutsideTheOwnHandAreRefused", {.hands = {{Num(R, 7)}, {Num(R, 8)}}, .board = {Num(R, 5)}},
       {No(Play(0, Num(R, 8)), kNotInHand), No(Play(0, Num(R, 9)), kNotInHand), No(Play(0, Num(R, 5)), kNotInHand)},
       nullptr});
  // The second step comes from the seat whose turn it is, with a card that fits, but with hasTime
  // false. Running out of time is reported with the same text as moving out of turn.
  add({"MovesOutOfTurnAreRefused", {.hands = {{Num(R, 7)}, {Num(R, 8)}}, .board = {Num(R, 5)}},
       {No(Play(1, Num(R, 8)), "Move out of turn (and not rack movement)"),
        {Play(0, Num(R, 7)), false, false, "Move out of turn (and not rack movement)", false, false}},
       nullptr});
  // Seat 1 is not on turn either, yet it gets the text about the game state. That fixes the order
  // of the checks: the state of the game is looked at before the turn.
  add({"MovesOutsideARunningGameAreRefused",
       {.hands = {{Num(R, 7)}, {Num(R, 8)}}, .board = {Num(R, 5)}, .state = GameState::EndOfRound},
       {No(Play(0, Num(R, 7)), "Game is not ongoing"), No(Play(1, Num(R, 8)), "Game is not ongoing")}, nullptr});
  add({"UndoAndAIMovesAreRefusedWithoutText", {.hands = {{Num(R, 7)}, {Num(R, 8)}}, .board = {Num(R, 5)}},
       {No(OfKind(MoveType::UndoMove, 0), ""), No(OfKind(MoveType::AI, 0), "")}, nullptr});

  // TwoPlus chains.
  add({"TwoPlusChainAnsweredThenTaken",
       {.hands = {{TwoPlus(R), Num(B, 3), Num(G, 3)}, {TwoPlus(G), Num(G, 4), Num(Y, 4)}},
        .board = {Num(R, 5)},
        .stackTop = {Num(Y, 9), Num(Y, 8), Num(Y, 7), Num(Y, 6), Num(Y, 5)}},
       {Ok(Play(0, TwoPlus(R)), true), No(Play(1, Num(G, 4)), kCannot), No(Play(1, Num(R, 8)), kNotInHand),
        Ok(Play(1, TwoPlus(G)), true), Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // A take costs two cards per link of the chain: two TwoPlus cards make a length of 2, so
         // P0 draws four, Y9 down to Y6, and Y5 becomes the front of the stack.
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3), Num(G, 3), Num(Y, 6), Num(Y, 7), Num(Y, 8), Num(Y, 9)}));
         EXPECT_EQ(s.TwoPlusCurrentSeqLen, 0);
         EXPECT_EQ(s.CurrentSeat, 1);
         // Three accepted moves ended a turn, 5 to 8. The two refused ones in between do not
         // count.
         EXPECT_EQ(s.CurrentTurnNum, 8);
         EXPECT_TRUE(s.MustPlayCard);
         EXPECT_EQ(StackIdsByPosition(s).front(), Num(Y, 5));
       }});
  // The first card drawn is the lowest on the stack; the next ones follow the order of the deck array.
  add({"FurtherDrawsFollowTheDeckOrder",
       {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), TwoPlus(R)}, .stackTop = {Num(Y, 9), Num(Y, 8), Num(Y, 7)},
        .chain = 1},
       {Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // Y7 has the lowest position and is drawn first. The second card is Y9 although Y8 has
         // the lower position, because after the first draw PositionInSeq no longer decides.
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3), Num(Y, 7), Num(Y, 9)}));
       },
       [](MavoGameData& s) {
         s.CardByID(Num(Y, 7))->PositionInSeq = -2;
         s.CardByID(Num(Y, 8))->PositionInSeq = -1;
       }});
  add({"ATakeWithoutChainDrawsOne", {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .stackTop = {Num(Y, 9)}},
       {Ok(Take(0), true)},
       [](const MavoGameData& s) { EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3), Num(Y, 9)})); }});
  add({"KingAnswersAChainAndAnyCardFitsAfterIt",
       {.hands = {{King(), Num(R, 7), Num(B, 3)}, {Num(G, 4), Num(Y, 6)}}, .board = {Num(R, 5), TwoPlus(R)}, .chain = 1},
       {No(Play(0, Num(R, 7)), kCannot), Ok(Play(0, King()), false), No(Take(0), "not waiting for cards"),
        Ok(Pass(0), true), Ok(Play(1, Num(G, 4)), true)},
       [](const MavoGameData& s) {
         // The King settles the chain without any card being drawn and leaves no colour behind, so
         // G4 fits for seat 1 and makes green the current colour. The take after the King is
         // refused because the King already met the duty to play.
         EXPECT_EQ(s.TwoPlusCurrentSeqLen, 0);
         EXPECT_EQ(s.CurrentColor, G);
         EXPECT_EQ(s.CurrentSeat, 0);
       }});
  add({"KingKeepsTheTurnOpen", {.hands = {{King(), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, King()), false)},
       [](const MavoGameData& s) {
         // A colour of -1 means that no colour is set. With CardAdditionAvalible true and
         // MustPlayCard false the player may add a card or pass, but need not do either at once.
         EXPECT_EQ(s.CurrentColor, -1);
         EXPECT_TRUE(s.CardAdditionAvalible);
         EXPECT_FALSE(s.MustPlayCard);
         EXPECT_EQ(s.CurrentSeat, 0);
         EXPECT_EQ(Client(s, "P0").CurrentMoveNum, 1);
       }});
  add({"TwoPlusInsideARunCountsOnce",
       {.hands = {{MavoCard(R), TwoPlus(R), TwoPlus(R, 1), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, MavoCard(R)), false), Ok(Play(0, TwoPlus(R)), false), Ok(Play(0, TwoPlus(R, 1)), true)},
       [](const MavoGameData& s) {
         // Both TwoPlus cards fell in one turn, so the chain grows by 1 and seat 1 would owe two
         // cards, not four. The second one ends the turn by itself because the B3 left in hand
         // does not fit.
         EXPECT_EQ(s.TwoPlusCurrentSeqLen, 1);
         EXPECT_FALSE(s.ActiveMavo);
         EXPECT_EQ(s.CurrentSeat, 1);
       }});

  // Plus.
  add({"PlusMustBeFollowedByACardOrATake",
       {.hands = {{PlusCard(R), Num(R, 7), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .stackTop = {Num(Y, 9)}},
       {Ok(Play(0, PlusCard(R)), false), No(Pass(0), "must play card", true), Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // The hand was dealt as Plus, R7, B3, yet B3 is expected first: the list does not follow
         // the order of the deal. Write expected hands in the same order as the other cases do.
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3), Num(R, 7), Num(Y, 9)}));
         EXPECT_EQ(s.CurrentSeat, 1);
       }});
  add({"PlusThenAnotherCard", {.hands = {{PlusCard(R), Num(R, 7), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, PlusCard(R)), false), Ok(Play(0, Num(R, 7)), true)},
       [](const MavoGameData& s) { EXPECT_EQ(s.CurrentSeat, 1); }});
  add({"PlusAsTheLastCardForcesATake", {.hands = {{PlusCard(R)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .stackTop = {Num(Y, 9)}},
       {Ok(Play(0, PlusCard(R)), false), No(Pass(0), "must play card", true), Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // The hand was empty after the Plus, but the round must not end while the player still
         // owes a card or a take. The take then fills the hand again and play goes on.
         EXPECT_EQ(s.State, GameState::Ongoing);
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(Y, 9)}));
       }});

  // Stop and SwitchDirection.
  add({"StopSkipsTheNextSeat", {.players = 4, .hands = {{StopCard(R), Num(B, 3)}, {Num(G, 4)}, {Num(G, 5)}, {Num(G, 6)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, StopCard(R)), true)},
       [](const MavoGameData& s) {
         // From seat 0 the turn jumps over seat 1 to seat 2. The skipped player gets no turn, so
         // the inactivity count of P1 stays at 0 and a Stop does not bring anyone nearer to being
         // removed.
         EXPECT_EQ(s.CurrentSeat, 2);
         EXPECT_EQ(Client(s, "P2").InactiveTurns, 1);
         EXPECT_EQ(Client(s, "P1").InactiveTurns, 0);
       }});
  add({"StopWithTwoPlayersGivesTheSamePlayerAnotherTurn", {.hands = {{StopCard(R), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, StopCard(R)), true)},
       [](const MavoGameData& s) {
         // Two seats on from 0 in a table of two is seat 0 again. The turn number rises by 1, not
         // by 2, because the skipped seat has no turn of its own.
         EXPECT_EQ(s.CurrentSeat, 0);
         EXPECT_EQ(s.CurrentTurnNum, 6);
       }});
  add({"StopEndingARunByPassSkips",
       {.players = 4, .hands = {{MavoCard(R), StopCard(R), Num(R, 7), Num(B, 3)}, {Num(G, 4)}, {Num(G, 5)}, {Num(G, 6)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, MavoCard(R)), false), Ok(Play(0, StopCard(R)), false), Ok(Pass(0), true)},
       [](const MavoGameData& s) {
         // The pass is what ends the turn, but the Stop was laid in that same turn and lies on
         // top, so it still skips seat 1.
         EXPECT_EQ(s.CurrentSeat, 2);
         EXPECT_FALSE(s.ActiveMavo);
       }});
  // The Stop on top was there before this turn began. A take must not set it off again, so the
  // turn goes to seat 1 and not to seat 2.
  add({"StopOfAnEarlierTurnDoesNotSkip",
       {.players = 4, .hands = {{Num(B, 3)}, {Num(G, 4)}, {Num(G, 5)}, {Num(G, 6)}}, .board = {Num(R, 5), StopCard(R)}, .stackTop = {Num(Y, 9)}},
       {Ok(Take(0), true)}, [](const MavoGameData& s) { EXPECT_EQ(s.CurrentSeat, 1); }});
  add({"SwitchDirectionTurnsTheOrder", {.players = 3, .hands = {{Direction(R), Num(B, 3)}, {Num(G, 4)}, {Num(G, 5)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, Direction(R)), true)},
       [](const MavoGameData& s) {
         // With three players one step counter-clockwise from seat 0 is seat 2. The direction
         // changes before the next seat is worked out; the other order would give seat 1.
         EXPECT_EQ(s.TurnOrder, Order::CCW);
         EXPECT_EQ(s.CurrentSeat, 2);
       }});
  add({"SwitchDirectionInsideARunClosedByPassDoesNotTurn",
       {.players = 3, .hands = {{MavoCard(R), Direction(R), Num(R, 7), Num(B, 3)}, {Num(G, 4)}, {Num(G, 5)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, MavoCard(R)), false), Ok(Play(0, Direction(R)), false), Ok(Pass(0), true)},
       [](const MavoGameData& s) {
         // Unlike a Stop, a direction card on top has no effect when the run is closed by a pass:
         // the order stays clockwise and seat 1 follows.
         EXPECT_EQ(s.TurnOrder, Order::CW);
         EXPECT_EQ(s.CurrentSeat, 1);
       }});

  // Mavo runs.
  add({"MavoRunGoesOnWhileTheColourLasts",
       {.hands = {{MavoCard(R), Num(R, 7), Num(R, 8), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, MavoCard(R)), false), No(Play(0, Num(B, 3)), kCannot), Ok(Play(0, Num(R, 7)), false),
        Ok(Play(0, Num(R, 8)), true)},
       [](const MavoGameData& s) {
         EXPECT_EQ(BoardIds(s), (std::vector<int>{Num(R, 5), MavoCard(R), Num(R, 7), Num(R, 8)}));
         // Positions on the board run from 0 at the bottom without gaps, so each card's position
         // equals its index in the list.
         for (int k = 0; k < 4; ++k) EXPECT_EQ(s.CardByID(BoardIds(s)[static_cast<std::size_t>(k)])->PositionInSeq, k);
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3)}));
         EXPECT_FALSE(s.ActiveMavo);
         EXPECT_EQ(s.CurrentSeat, 1);
         // Three cards were accepted. The refused B3 between them does not raise the move number.
         EXPECT_EQ(Client(s, "P0").CurrentMoveNum, 3);
       }});
  add({"MavoRunEndsEarlierByPass", {.hands = {{MavoCard(R), Num(R, 7), Num(R, 8), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, MavoCard(R)), false), Ok(Play(0, Num(R, 7)), false), Ok(Pass(0), true)},
       [](const MavoGameData& s) {
         // A pass closes the run here because a card already lies on the Mavo. When the Mavo or
         // SuperMavo is itself the last card laid, the run stays active for the next player.
         EXPECT_FALSE(s.ActiveMavo);
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3), Num(R, 8)}));
       }});
  // No red card is left, but SwitchColor would still fit, so the turn stays open after the Mavo.
  // B3 is refused all the same, and the player has to pass to end the turn.
  add({"MavoRunGoesOnWithAJoker", {.hands = {{MavoCard(R), Num(B, 3), SwitchColor()}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, MavoCard(R)), false), No(Play(0, Num(B, 3)), kCannot), Ok(Pass(0), true)}, nullptr});
  add({"AMavoEndingTheTurnHandsTheRunOn",
       {.hands = {{MavoCard(R), Num(B, 3)}, {Num(R, 7), Num(R, 8), Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, MavoCard(R)), true), Ok(Play(1, Num(R, 7)), false), No(Play(1, Num(G, 4)), kCannot),
        Ok(Play(1, Num(R, 8)), true)},
       [](const MavoGameData& s) {
         // P0 had nothing to put on the Mavo, so its turn ended with the run still active. Seat 1
         // therefore keeps the turn after R7 and closes the run with R8, when only G4 is left.
         EXPECT_FALSE(s.ActiveMavo);
         EXPECT_EQ(s.CurrentSeat, 0);
       }});
  // B5 is allowed because it shares its number with R5, but it leaves the colour of the run. That
  // closes the run and ends the turn, although the B7 still in hand would fit on B5.
  add({"AnInheritedRunClosesWithAnotherColour",
       {.hands = {{Num(B, 5), Num(B, 7)}, {Num(G, 4)}}, .board = {Num(R, 3), MavoCard(R), Num(R, 5)}, .activeMavo = true},
       {Ok(Play(0, Num(B, 5)), true)}, [](const MavoGameData& s) { EXPECT_FALSE(s.ActiveMavo); }});
  add({"AMavoFitsOnASuperMavo",
       {.hands = {{MavoCard(G), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), SuperMavo()}, .color = R, .activeMavo = true},
       {No(Play(0, Num(B, 3)), kCannot), Ok(Play(0, MavoCard(G)), true)},
       [](const MavoGameData& s) {
         // The Mavo is accepted despite its colour because it meets a SuperMavo, and green
         // replaces red. The turn ends since B3 does not fit, and the run passes on with the new
         // Mavo on top.
         EXPECT_EQ(s.CurrentColor, G);
         EXPECT_TRUE(s.ActiveMavo);
       }});

  // Colour choices.
  add({"SwitchColorOwesAColour", {.hands = {{SwitchColor(), Num(B, 3), Num(G, 7)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, SwitchColor()), false, true), No(Pass(0), "select color first", true), No(ChooseColor(0, 4), kCannot),
        No(ChooseColor(0, -1), kCannot), Ok(ChooseColor(0, Y), true, false, "color play colorselection"),
        No(ChooseColor(1, G), kCannot)},
       [](const MavoGameData& s) {
         // Colours run from 0 to 3, so 4 and -1 are refused at both ends and the debt stays until
         // a valid choice. That choice ends the turn, which is why the later one from seat 1 finds
         // nothing owed.
         EXPECT_EQ(s.CurrentColor, Y);
         EXPECT_FALSE(s.MustSelectColorToEndTurn);
         EXPECT_FALSE(s.ActiveMavo);
         EXPECT_EQ(s.CurrentSeat, 1);
         EXPECT_EQ(BoardIds(s).back(), SwitchColor());
         // The card and the colour choice count as one move each.
         EXPECT_EQ(Client(s, "P0").CurrentMoveNum, 2);
       }});
  add({"ACardOfTheOldColourSettlesTheOwedColour",
       {.hands = {{SwitchColor(), Num(R, 7), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, SwitchColor()), false, true), Ok(Play(0, Num(R, 7)), true)},
       [](const MavoGameData& s) {
         // Until a choice is made the colour on the table stays red, so R7 still fits. Playing it
         // cancels the debt and ends the turn like a normal card.
         EXPECT_FALSE(s.MustSelectColorToEndTurn);
         EXPECT_EQ(s.CurrentColor, R);
       }});
  // The King sets no colour but owes none either, so a choice is refused before it, after it, and
  // by the next player while the colour is still unset.
  add({"AColourChoiceNeedsAnOwedColour", {.hands = {{King(), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {No(ChooseColor(0, B), kCannot), Ok(Play(0, King()), false), No(ChooseColor(0, B), kCannot), Ok(Pass(0), true),
        No(ChooseColor(1, G), kCannot)},
       nullptr});
  add({"SuperMavoOnNoColourOwesAColourAndKeepsTheRun",
       {.hands = {{SuperMavo(), Num(B, 3), Num(G, 4)}, {Num(Y, 6)}}, .board = {Num(R, 5), King()}, .color = -1},
       {Ok(Play(0, SuperMavo()), false, true), No(Pass(0), "select color first", true),
        Ok(ChooseColor(0, B), false, false, "color play colorselection"), No(Play(0, Num(G, 4)), kCannot),
        Ok(Play(0, Num(B, 3)), true)},
       [](const MavoGameData& s) {
         // With no colour on the table the SuperMavo has none to take over, so one is owed.
         // Choosing blue does not end the turn because B3 fits; after B3 just G4 is left, and the
         // run closes.
         EXPECT_EQ(s.CurrentColor, B);
         EXPECT_FALSE(s.ActiveMavo);
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(G, 4)}));
       }});
  add({"SuperMavoOnAColourOpensARun", {.hands = {{SuperMavo(), Num(R, 7), Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, SuperMavo()), false), No(Play(0, Num(B, 3)), kCannot), Ok(Pass(0), true)},
       [](const MavoGameData& s) {
         // The SuperMavo takes over the red of the table, so no colour is owed and the pass is
         // accepted at once.
         EXPECT_EQ(s.CurrentColor, R);
         EXPECT_TRUE(s.ActiveMavo);  // the next player inherits the run
         EXPECT_FALSE(s.MustSelectColorToEndTurn);
       }});

  // Last cards, round ends and scoring.
  for (int joker : {SwitchColor(), SuperMavo(), King()})
    add({"ALastJokerEndsTheTurnAndTheRound" + std::to_string(joker),
         {.hands = {{joker}, {Num(R, 7), MavoCard(G)}}, .board = {Num(R, 5)}, .color = -1},
         {Ok(Play(0, joker), true)},
         [](const MavoGameData& s) {
           // The winner gets what the others still hold: 7 for R7 and 15 for the Mavo. The same
           // result must come from all three jokers, since a last card ends the turn even where it
           // would otherwise owe a colour or keep the turn open.
           EXPECT_EQ(Client(s, "P0").ScoreSheet, (std::vector<std::int32_t>{22}));
           EXPECT_EQ(Client(s, "P1").ScoreSheet, (std::vector<std::int32_t>{0}));
           EXPECT_EQ(s.State, GameState::EndOfRound);
           EXPECT_DOUBLE_EQ(s.EndOfCurrentTurnServerTimeSec, 1005);
           EXPECT_FALSE(s.ActiveMavo);
         }});
  add({"RoundPointsGoToThePlayerWhoWentOut",
       {.players = 3, .hands = {{Num(R, 7)}, {MavoCard(G), StopCard(B)}, {Num(Y, 3), Num(Y, 9)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, Num(R, 7)), true)},
       [](const MavoGameData& s) {
         // 15 for the Mavo, 10 for the Stop, and 3 and 9 at face value. The losers get an entry of
         // 0, so the sheets of the active players stay equally long.
         EXPECT_EQ(Client(s, "P0").ScoreSheet, (std::vector<std::int32_t>{37}));
         EXPECT_EQ(Client(s, "P1").ScoreSheet, (std::vector<std::int32_t>{0}));
         EXPECT_EQ(Client(s, "P2").ScoreSheet, (std::vector<std::int32_t>{0}));
         EXPECT_EQ(Client(s, "P0").EndOfGameScore, 37);
       }});
  add({"GoingOutOnATwoPlusWaitsForTheAnswer",
       {.hands = {{TwoPlus(R)}, {Num(G, 4), Num(B, 9)}}, .board = {Num(R, 5)}, .stackTop = {Num(Y, 3), Num(Y, 8)}},
       {Ok(Play(0, TwoPlus(R)), true), Ok(Take(1), true)},
       [](const MavoGameData& s) {
         // The round goes on after P0's last card so that P1 can answer the chain. The two cards
         // P1 draws count as well: 4 + 9 + 3 + 8 = 24.
         EXPECT_EQ(Client(s, "P0").ScoreSheet, (std::vector<std::int32_t>{24}));
         EXPECT_EQ(Client(s, "P1").ScoreSheet, (std::vector<std::int32_t>{0}));
         EXPECT_EQ(s.State, GameState::EndOfRound);
       }});
  add({"WhileAPlayerIsOutEveryPlacementEndsTheTurn",
       {.players = 3, .hands = {{TwoPlus(R)}, {King(), Num(G, 4)}, {Num(Y, 5)}}, .board = {Num(R, 5)}},
       {Ok(Play(0, TwoPlus(R)), true), Ok(Play(1, King()), true)},
       [](const MavoGameData& s) {
         // The King would normally keep the turn open, and G4 would fit on it. With P0 out, it
         // ends both turn and round before seat 2 moves, leaving G4 and Y5: 4 + 5 = 9.
         EXPECT_EQ(Client(s, "P0").ScoreSheet, (std::vector<std::int32_t>{9}));
         EXPECT_EQ(s.State, GameState::EndOfRound);
       }});
  add({"TheLastRoundEndsTheGame",
       {.hands = {{Num(R, 7)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .roundLimit = 2},
       {Ok(Play(0, Num(R, 7)), true)},
       [](const MavoGameData& s) {
         // The sheets start with one finished round each. The entry added now is the second, which
         // reaches the limit of 2, so the state is Ended and not EndOfRound.
         EXPECT_EQ(s.State, GameState::Ended);
         EXPECT_EQ(Client(s, "P0").ScoreSheet, (std::vector<std::int32_t>{10, 4}));
       },
       [](MavoGameData& s) {
         // The table holds its clients through the base type, while ScoreSheet belongs to
         // MavoGameClient. The cast is unchecked and relies on the table having been built with
         // that type.
         static_cast<MavoGameClient&>(*s.Clients[0]).ScoreSheet = {10};
         static_cast<MavoGameClient&>(*s.Clients[1]).ScoreSheet = {0};
       }});
  // The first client left and has a shorter sheet: the rounds are counted on the longest one.
  add({"RoundsAreCountedOnTheLongestSheet",
       {.players = 3, .hands = {{}, {Num(R, 7)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .currentSeat = 1, .roundLimit = 3},
       {Ok(Play(1, Num(R, 7)), true)},
       [](const MavoGameData& s) {
         // The absent P0 has one entry and gets no new one. P1 goes from two to three, which
         // reaches the limit; counting on the first client would give 1 and let the game run on.
         EXPECT_EQ(s.State, GameState::Ended);
         EXPECT_EQ(Client(s, "P0").ScoreSheet, (std::vector<std::int32_t>{10}));
         EXPECT_EQ(Client(s, "P1").ScoreSheet, (std::vector<std::int32_t>{0, 5, 4}));
       },
       [](MavoGameData& s) {
         s.Clients[0]->ActivityState = BaseGameClient::ClientState::Inactive;
         static_cast<MavoGameClient&>(*s.Clients[0]).ScoreSheet = {10};
         static_cast<MavoGameClient&>(*s.Clients[1]).ScoreSheet = {0, 5};
         static_cast<MavoGameClient&>(*s.Clients[2]).ScoreSheet = {5, 0};
       }});

  // Forfeits of a leaving player.
  add({"AForfeitStartsAFreshTurnForTheNextPlayer",
       {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), SwitchColor()}, .color = R, .mustPlay = false, .mustSelect = true},
       {Ok(MavoHostRules::ForfeitMove(MavoGameData{}), true), No(ChooseColor(1, G), kCannot)},
       [](const MavoGameData& s) {
         // The leaving player owed a colour, and the forfeit is accepted without one. The debt
         // goes with that player: seat 1 must play a card and may not choose a colour.
         EXPECT_EQ(s.CurrentSeat, 1);
         EXPECT_TRUE(s.MustPlayCard);
         EXPECT_FALSE(s.MustSelectColorToEndTurn);
         EXPECT_FALSE(s.ActiveMavo);
       },
       [](MavoGameData& s) { s.Clients[0]->IsPendingToLeave = true; }});
  add({"AForfeitPassesAChainOn",
       {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), TwoPlus(R)}, .chain = 1},
       {Ok(Pass(0), true)},
       [](const MavoGameData& s) {
         // The pass is accepted from a player who is about to leave even though a chain is open.
         // It draws nothing and leaves the length at 1, so seat 1 now faces the two cards.
         EXPECT_EQ(s.TwoPlusCurrentSeqLen, 1);
         EXPECT_EQ(s.CurrentSeat, 1);
       },
       [](MavoGameData& s) { s.Clients[0]->IsPendingToLeave = true; }});

  // Refills of the stack from the board.
  add({"RefillKeepsTheTopFromTheHighestMixedPair",
       {.players = 3, .hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(B, 5), Num(R, 5), Num(G, 7), Num(G, 3)}, .stackTop = {Num(Y, 9)}},
       {Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // Searching from the top, G7 and G3 share a colour and do not count. R5 and G7 are the
         // highest neighbouring numbers of different colours, so the board is kept from R5 upwards
         // and just B5 goes back.
         EXPECT_EQ(BoardIds(s), (std::vector<int>{Num(R, 5), Num(G, 7), Num(G, 3)}));
         EXPECT_EQ(s.CardByID(Num(R, 5))->PositionInSeq, 0);
         EXPECT_EQ(s.CardByID(Num(G, 3))->PositionInSeq, 2);
         // The take asked for one card and got Y9, the last one. B5 is already on the stack
         // afterwards, so the refill follows the draw that empties the stack and does not wait for
         // the next one.
         EXPECT_EQ(StackIdsByPosition(s), (std::vector<int>{Num(B, 5)}));
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3), Num(Y, 9)}));
       },
       [](MavoGameData& s) { OnlyOnStack(s, {Num(Y, 9)}); }});
  add({"RefillShufflesEverythingBelowThePair",
       {.players = 3, .hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(B, 5), Num(R, 5), StopCard(R), Num(G, 7), Num(Y, 7)}, .stackTop = {Num(Y, 9)}},
       {Ok(Take(0), true)},
       [](const MavoGameData& s) {
         EXPECT_EQ(BoardIds(s), (std::vector<int>{Num(G, 7), Num(Y, 7)}));
         std::vector<int> stack = StackIdsByPosition(s);
         // The refill shuffles, so the test checks which cards went back and not their order.
         // Sorting keeps it independent of the seed.
         std::sort(stack.begin(), stack.end());
         EXPECT_EQ(stack, (std::vector<int>{Num(B, 5), Num(R, 5), StopCard(R)}));
         for (int id : stack) EXPECT_EQ(s.CardByID(id)->LocationAtStart, Card::CardLocation::Stack);
       },
       [](MavoGameData& s) { OnlyOnStack(s, {Num(Y, 9)}); }});
  add({"RefillWithOnlyTheBottomPairKeepsTheTop",
       {.players = 3, .hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(B, 5), Num(R, 5), StopCard(G)}, .stackTop = {Num(Y, 9)}},
       {Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // The pair B5 and R5 lies at the very bottom, so keeping everything from there up would
         // free no card. The board is cut down to its top card instead, and the two others go to
         // the stack.
         EXPECT_EQ(BoardIds(s), (std::vector<int>{StopCard(G)}));
         EXPECT_EQ(s.CardByID(StopCard(G))->PositionInSeq, 0);
         EXPECT_EQ(StackIdsByPosition(s).size(), 2u);
       },
       [](MavoGameData& s) { OnlyOnStack(s, {Num(Y, 9)}); }});
  add({"RefillWithoutPairKeepsTheTop",
       {.players = 3, .hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {PlusCard(R), StopCard(R), StopCard(G)}, .stackTop = {Num(Y, 9)}},
       {Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // Two Stops of different colours lie next to each other, but just number cards make a
         // pair. Without one, the top card alone stays.
         EXPECT_EQ(BoardIds(s), (std::vector<int>{StopCard(G)}));
         EXPECT_EQ(StackIdsByPosition(s).size(), 2u);
       },
       [](MavoGameData& s) { OnlyOnStack(s, {Num(Y, 9)}); }});
  add({"RefillInTheMiddleOfATake",
       {.players = 3, .hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(B, 5), Num(R, 5), Num(G, 7), TwoPlus(G)}, .stackTop = {Num(Y, 9)}, .chain = 1},
       {Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // Y9, then B5 from the first refill; the second refill finds only the bottom pair and keeps the top.
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3), Num(B, 5), Num(Y, 9)}));
         EXPECT_EQ(BoardIds(s), (std::vector<int>{TwoPlus(G)}));
         std::vector<int> stack = StackIdsByPosition(s);
         std::sort(stack.begin(), stack.end());
         EXPECT_EQ(stack, (std::vector<int>{Num(G, 7), Num(R, 5)}));
         EXPECT_EQ(s.TwoPlusCurrentSeqLen, 0);
       },
       [](MavoGameData& s) { OnlyOnStack(s, {Num(Y, 9)}); }});
  add({"ATakeWithNothingLeftStillEndsTheTurn",
       {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), TwoPlus(R)}, .chain = 2},
       {Ok(Take(0), true)},
       [](const MavoGameData& s) {
         // A chain of 2 asks for four cards and none can be drawn. The take still settles the
         // chain and hands the turn on, so the game cannot get stuck.
         EXPECT_EQ(HandIds(s, "P0"), (std::vector<int>{Num(B, 3)}));
         EXPECT_EQ(s.TwoPlusCurrentSeqLen, 0);
         EXPECT_EQ(s.CurrentSeat, 1);
       },
       [](MavoGameData& s) { OnlyOnStack(s, {}); }});
  return cases;
}

// gtest builds a new fixture for each case, so clock, settings and random source start from the
// same point and the cases do not depend on their order.
class RuleCasesTest : public RulesFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleCasesTest, MovesGetTheirVerdictsAndResults) {
  const RuleCase& rule = GetParam();
  std::unique_ptr<MavoGameData> state = MakeTable(rule.table);
  // Has to run before the first snapshot is taken below, or its changes would look like the effect
  // of a move.
  if (rule.prepare) rule.prepare(*state);
  for (std::size_t i = 0; i < rule.steps.size(); ++i) {
    const Step& step = rule.steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + ": " + step.move.ToString());
    MavoMovesData move = step.move;
    // A negative seat stands for whoever is on turn. The forfeit step needs this kind of help,
    // since its move is built from a default state and not from the table of the case. The change
    // is made on a copy because the parameter is const.
    if (move.MoveMakingSeat < 0) move.MoveMakingSeat = state->CurrentSeat;
    // Taken anew for each step, because an accepted move before it has rightly changed the state.
    const std::string before = BothForms(*state);
    MavoMoveValidationState verdict = Manipulator.ValidateAndApplyMove(*state, move, step.hasTime);
    EXPECT_EQ(verdict.IsValid, step.valid);
    EXPECT_EQ(verdict.IsTurnEndingMove, step.turnEnding);
    EXPECT_EQ(verdict.DebugError, step.error);
    EXPECT_EQ(verdict.ColorSelectionShouldPop, step.pop);
    EXPECT_FALSE(verdict.IsRackOnlyMove);
    // Goes by the verdict given, not the one expected, so a move that is refused by mistake is
    // still checked for traces it left.
    if (!verdict.IsValid) {
      EXPECT_EQ(BothForms(*state), before) << "a refused move changed the state";
    }
    EXPECT_EQ(InvariantProblems(*state), "");
  }
  if (rule.expect) rule.expect(*state);
  // Comes after all the moves, so the serialised forms are tried on states reached by play and not
  // just on freshly built tables.
  EXPECT_EQ(RoundTripProblems(*state), "");
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleCasesTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Moves that cannot be judged as play at all. These raise GameDataError where a move against the
// rules would get a refusing verdict.
class MalformedMovesTest : public RulesFixture {};

TEST_F(MalformedMovesTest, ThrowTheTypedErrorAndChangeNothing) {
  std::unique_ptr<MavoGameData> state = MakeTable({.hands = {{Num(R, 7)}, {Num(G, 4)}}, .board = {Num(R, 5)}});
  const std::string before = BothForms(*state);
  struct Bad {
    MavoMovesData move;
    std::string message;
  };
  // In the last entry -5 counts as a chosen card although no card has that number, and the answer
  // is about choosing both, not about the deck. The check also covers passes, not just player
  // actions.
  const Bad bad[] = {
      {Play(3, Num(R, 7)), "move from seat 3 which holds no player"},
      {Play(-1, Num(R, 7)), "move from seat -1 which holds no player"},
      {Play(0, 112), "move names card 112 which is not in the deck"},
      {Play(0, 100000), "move names card 100000 which is not in the deck"},
      {OfKind(MoveType::PlayerAction, 0, Num(R, 7), B), "you can select a card or color in a single move, but not both"},
      {OfKind(MoveType::PassMove, 0, -5, 2), "you can select a card or color in a single move, but not both"},
  };
  for (const Bad& entry : bad) {
    SCOPED_TRACE(entry.move.ToString());
    // Written out by hand because the message is compared too, which EXPECT_THROW does not do. Any
    // other exception type leaves the loop and fails the test.
    try {
      Manipulator.ValidateAndApplyMove(*state, entry.move, true);
      ADD_FAILURE() << "no error";
    } catch (const GameDataError& error) {
      EXPECT_EQ(std::string(error.what()), entry.message);
    }
    // One state serves all entries, so each error has to be raised before anything is changed, or
    // the later entries would start from a damaged table.
    EXPECT_EQ(BothForms(*state), before);
    EXPECT_EQ(InvariantProblems(*state), "");
  }
}

TEST_F(MalformedMovesTest, TheFactoryFormRefusesOtherGamesRecords) {
  std::unique_ptr<MavoGameData> state = MakeTable({.hands = {{Num(R, 7)}, {Num(G, 4)}}, .board = {Num(R, 5)}});
  struct OtherMove : BaseMovesData {
    std::unique_ptr<BaseMovesData> Clone() const override { return nullptr; }
    std::string ToJsonText() const override { return ""; }
    void OverwriteFromJsonText(std::string_view) override {}
  } other;
  // Seat 0 is on turn and occupied. Without a valid seat the same exception type could come from
  // the seat check, and the test would pass without looking at the type of the record.
  other.MoveMakingSeat = 0;
  EXPECT_THROW(Manipulator.ValidateAndApplyMove(static_cast<BaseGameData&>(*state), other, true), GameDataError);
  std::unique_ptr<BaseMoveValidationState> verdict =
      Manipulator.ValidateAndApplyMove(static_cast<BaseGameData&>(*state), Play(0, Num(R, 7)), true);
  // The base form returns its verdict through the base type. The cast shows that the object behind
  // it is the full Mavo verdict, and ASSERT stops before a null pointer is used.
  auto* mavo = dynamic_cast<MavoMoveValidationState*>(verdict.get());
  ASSERT_NE(mavo, nullptr);
  EXPECT_TRUE(mavo->IsValid);
  EXPECT_TRUE(mavo->IsTurnEndingMove);
}

// Not a row of the table above, because the loop there demands that a refused move changes
// nothing. Here the verdict is invalid, yet the game goes to Ended.
TEST_F(MalformedMovesTest, AForfeitOnAnEmptyHandEndsTheGameAndIsRefused) {
  std::unique_ptr<MavoGameData> state = MakeTable({.hands = {{}, {Num(G, 4)}}, .board = {Num(R, 5)}});
  state->Clients[0]->IsPendingToLeave = true;
  MavoMoveValidationState verdict = Manipulator.ValidateAndApplyMove(*state, Pass(0), true);
  EXPECT_FALSE(verdict.IsValid);
  // The move counts as ending the turn, but seat and turn number stay as they were: with the game
  // over, no next turn is started.
  EXPECT_TRUE(verdict.IsTurnEndingMove);
  EXPECT_EQ(state->State, GameState::Ended);
  EXPECT_EQ(state->CurrentSeat, 0);
  EXPECT_EQ(state->CurrentTurnNum, 5);
}

}  // namespace
}  // namespace rules_test
