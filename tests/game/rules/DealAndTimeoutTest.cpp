// The deal of a round and the host's time-out and forfeit moves.
#include <set>

#include "RulesFixture.h"
#include "game/MavoHostRules.h"

namespace rules_test {
namespace {

using GameState = BaseGameData::GameState;
using MoveType = BaseMovesData::MoveType;
using PlayersType = BaseGameData::GamePlayersType;

class DealTest : public RulesFixture {
protected:
  // A table as the class factory makes it for a request: blank cards, clients seated.
  std::unique_ptr<MavoGameData> Fresh(int players, PlayersType type = PlayersType::Multiplayer) {
    auto state = std::make_unique<MavoGameData>();
    state->PlayersType = type;
    state->Cards.assign(112, Card{});
    for (int i = 0; i < players; ++i) {
      auto client = std::make_unique<MavoGameClient>();
      client->ID = "P" + std::to_string(i);
      client->Seat = i;
      // Deliberately stale values: a deal that forgets to reset a counter or the score sheet
      // leaves 3, 4 or {9} behind for a test to find.
      client->InactiveTurns = 3;
      client->CurrentMoveNum = 4;
      client->ScoreSheet = {9};
      state->Clients.push_back(std::move(client));
    }
    state->FinalizeAction();
    return state;
  }
  // Moves the cards with these ids to the given places of Cards (the tutorial's hook works this way).
  static void PutAt(MavoGameData& state, std::size_t index, int id) {
    // Cards are found by id, so the ids must be set before the AfterShuffle hook runs, and the id
    // must exist, since swapping with end() is undefined. A swap, unlike a plain assignment, keeps
    // the deck complete. Different ids put at different indexes do not disturb each other.
    auto found = std::find_if(state.Cards.begin(), state.Cards.end(), [&](const Card& c) { return c.CardID == id; });
    std::iter_swap(found, state.Cards.begin() + static_cast<std::ptrdiff_t>(index));
  }
  static std::size_t Count(const MavoGameData& state, Card::CardLocation where) {
    return static_cast<std::size_t>(
        std::count_if(state.Cards.begin(), state.Cards.end(), [&](const Card& c) { return c.Location == where; }));
  }
};

TEST_F(DealTest, FourPlayersGetEightCardsEachAndTheBoardOneNumberCard) {
  auto state = Fresh(4);
  MavoDealOptions options;
  // Four hands of eight use up indexes 0 to 31, so index 32 is the first card after the hands and
  // the first candidate for the board.
  options.AfterShuffle = [](MavoGameData& s) { PutAt(s, 32, Num(G, 6)); };
  MavoHostRules::Deal(*state, Manipulator, true, options);
  EXPECT_EQ(Count(*state, Card::CardLocation::Player), 32u);
  EXPECT_EQ(Count(*state, Card::CardLocation::Board), 1u);
  EXPECT_EQ(Count(*state, Card::CardLocation::Stack), 79u);
  EXPECT_EQ(BoardIds(*state), (std::vector<int>{Num(G, 6)}));
  EXPECT_EQ(state->CurrentColor, G);
  EXPECT_EQ(state->CardByID(Num(G, 6))->MoveType, Card::MovmentType::Deal);
  for (const auto& client : state->Clients) {
    std::vector<int> hand = HandIds(*state, client->IDKey());
    ASSERT_EQ(hand.size(), 8u);
    std::vector<Card*> sorted;
    for (int id : hand) sorted.push_back(state->CardByID(id));
    // is_sorted needs a strict "less than", so the three-way result is turned into one with < 0.
    // Cards that compare equal may then stand in either order.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const Card* a, const Card* b) {
      return MavoGameDataManipulator::SortJokersColorNumeric(a, b) < 0;
    }));
    for (std::size_t k = 0; k < hand.size(); ++k) {
      const Card& card = *state->CardByID(hand[k]);
      EXPECT_EQ(card.PositionInSeq, static_cast<int>(k));
      EXPECT_EQ(card.LocationAtStart, Card::CardLocation::Player);
      EXPECT_EQ(card.MoveType, Card::MovmentType::Deal);
    }
    EXPECT_EQ(client->InactiveTurns, 0);
    EXPECT_EQ(client->CurrentMoveNum, 0);
    EXPECT_TRUE(static_cast<const MavoGameClient&>(*client).ScoreSheet.empty());
  }
  EXPECT_EQ(state->LastCardPlacedTurn, -2);
  EXPECT_EQ(InvariantProblems(*state), "");
}

TEST_F(DealTest, ActionCardsAndJokersAfterTheHandsStayOnTheStack) {
  auto state = Fresh(2);
  MavoDealOptions options;
  // Two hands of eight use indexes 0 to 15. The King at 16 and the TwoPlus at 17 have to be passed
  // over, so the Red 5 at 18 opens the board, while the two skipped cards remain in the stack: 112
  // - 16 - 1 = 95 cards.
  options.AfterShuffle = [](MavoGameData& s) {
    PutAt(s, 16, King());
    PutAt(s, 17, TwoPlus(B));
    PutAt(s, 18, Num(R, 5));
  };
  MavoHostRules::Deal(*state, Manipulator, true, options);
  EXPECT_EQ(BoardIds(*state), (std::vector<int>{Num(R, 5)}));
  EXPECT_EQ(state->CurrentColor, R);
  EXPECT_EQ(state->CardByID(King())->Location, Card::CardLocation::Stack);
  EXPECT_EQ(state->CardByID(TwoPlus(B))->Location, Card::CardLocation::Stack);
  EXPECT_EQ(Count(*state, Card::CardLocation::Stack), 112u - 16u - 1u);
}

TEST_F(DealTest, TheFirstSeat) {
  auto single = Fresh(4, PlayersType::Single);
  // A stale seat, so the check for 0 shows that the deal sets the seat in a single-player game and
  // does not merely leave it alone.
  single->CurrentSeat = 3;
  MavoHostRules::Deal(*single, Manipulator, true);
  EXPECT_EQ(single->CurrentSeat, 0);

  std::set<int> seats;
  // The first seat is drawn at random, so it takes many deals to see every possible one. If seats
  // 0 and 2 are equally likely, 40 deals miss one of them with a chance of 2 in 2^40. Seat 1 is
  // inactive and must not turn up at all.
  for (int round = 0; round < 40; ++round) {
    auto state = Fresh(3);
    state->Clients[1]->ActivityState = BaseGameClient::ClientState::Inactive;
    MavoHostRules::Deal(*state, Manipulator, true);
    seats.insert(state->CurrentSeat);
    EXPECT_TRUE(HandIds(*state, "P1").empty());  // not qualified: no cards
  }
  EXPECT_EQ(seats, (std::set<int>{0, 2}));
}

TEST_F(DealTest, ANextRoundKeepsTheScoresAndResetsTheTurnFlags) {
  auto state = Fresh(2);
  state->Cards.resize(40);  // a short deck from elsewhere is made whole again
  // Each flag starts at the opposite of what a deal must leave, so a forgotten reset cannot pass
  // by luck.
  state->TwoPlusCurrentSeqLen = 2;
  state->ActiveMavo = true;
  state->MustPlayCard = false;
  state->MustSelectColorToEndTurn = true;
  state->CardAdditionAvalible = true;
  state->TurnOrder = BaseGameData::TurnOrderType::CCW;
  MavoHostRules::Deal(*state, Manipulator, false);
  EXPECT_EQ(state->Cards.size(), 112u);
  // The {9} from Fresh survives because the third argument of Deal is false here; with true, as in
  // the four-player test, the sheet is emptied.
  EXPECT_EQ(Client(*state, "P0").ScoreSheet, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(state->TwoPlusCurrentSeqLen, 0);
  EXPECT_FALSE(state->ActiveMavo);
  EXPECT_TRUE(state->MustPlayCard);
  EXPECT_FALSE(state->MustSelectColorToEndTurn);
  EXPECT_FALSE(state->CardAdditionAvalible);
  EXPECT_EQ(state->TurnOrder, BaseGameData::TurnOrderType::CW);
  EXPECT_EQ(InvariantProblems(*state), "");
}

TEST_F(DealTest, TheSameSeedDealsTheSameTable) {
  auto first = Fresh(4);
  auto second = Fresh(4);
  // Two generators with one seed, since a shared one would go on from where the first deal stopped
  // and give the second table other cards.
  platform::SeededRandom a(42), b(42);
  Manipulator.RandomSourceRef = &a;
  MavoHostRules::Deal(*first, Manipulator, true);
  Manipulator.RandomSourceRef = &b;
  MavoHostRules::Deal(*second, Manipulator, true);
  EXPECT_EQ(BothForms(*first), BothForms(*second));
}

TEST_F(DealTest, PresetTestHands) {
  auto state = Fresh(3);
  using Entry = MavoDealOptions::TestHandWithRandom;
  Card king, red5, blue3;
  const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(0);
  king.SetID(King(), rules);
  red5.SetID(Num(R, 5), rules);
  blue3.SetID(Num(B, 3), rules);
  MavoDealOptions options;
  // One list per seat. P0 gets two fixed entries and one flagged as random, three cards in all; P1
  // gets one card. P2 has no list and so gets no cards, although it is seated.
  options.TestHands = {{Entry{king.Value, false}, Entry{red5.Value, false}, Entry{red5.Value, true}},
                       {Entry{blue3.Value, false}}};
  MavoHostRules::Deal(*state, Manipulator, true, options);
  std::vector<int> first = HandIds(*state, "P0");
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(std::count_if(first.begin(), first.end(), [](int id) { return id == King() || id == King(1); }), 1);
  // At least one, not exactly one, because the random third entry may turn out to be the other Red
  // 5.
  EXPECT_EQ(std::count_if(first.begin(), first.end(), [](int id) { return id == Num(R, 5) || id == Num(R, 5, 1); }) >= 1, true);
  std::vector<int> second = HandIds(*state, "P1");
  ASSERT_EQ(second.size(), 1u);
  // The entry names a face, not an id, so either copy of the Blue 3 will do.
  EXPECT_TRUE(second[0] == Num(B, 3) || second[0] == Num(B, 3, 1));
  EXPECT_TRUE(HandIds(*state, "P2").empty());
  EXPECT_EQ(Count(*state, Card::CardLocation::Board), 1u);
  EXPECT_EQ(InvariantProblems(*state), "");
}

class TimeoutTest : public RulesFixture {
protected:
  // Changes the state when the move is accepted. The final true says that the player still had
  // time, so no refusal here can be due to lateness.
  MavoMoveValidationState Apply(MavoGameData& state, const MavoMovesData& move) {
    return Manipulator.ValidateAndApplyMove(state, move, true);
  }
};

TEST_F(TimeoutTest, TheMoveFitsTheTurn) {
  struct Case {
    std::string name;
    TableSpec table;
    MoveType kind;
    int colour;
    bool endsTheTurn = true;  // else the run goes on and the next time-out passes
  };
  // Fields left out keep the defaults of TableSpec. The two rows for SuperMavo on no colour differ
  // only in the hand: once Blue is chosen, a Blue 3 can still be played and the turn stays open,
  // while a Green 3 cannot and the turn ends.
  const Case cases[] = {
      {"nothing done yet: take", {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5)}}, MoveType::ConfirmMove, -1},
      {"right after a Plus: take", {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), PlusCard(R)}, .mustPlay = true, .addition = true},
       MoveType::ConfirmMove, -1},
      {"SwitchColor without a choice: the colour before it",
       {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), SwitchColor()}, .color = R, .mustPlay = false, .mustSelect = true},
       MoveType::PlayerAction, R},
      {"SwitchColor on no colour: Blue",
       {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), King(), SwitchColor()}, .color = -1, .mustPlay = false, .mustSelect = true},
       MoveType::PlayerAction, B},
      {"SuperMavo on no colour: Blue",
       {.hands = {{Num(G, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), King(), SuperMavo()}, .color = -1, .activeMavo = true, .mustPlay = false, .mustSelect = true, .addition = true},
       MoveType::PlayerAction, B},
      {"SuperMavo on no colour with Blue in hand: the run goes on",
       {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), King(), SuperMavo()}, .color = -1, .activeMavo = true, .mustPlay = false, .mustSelect = true, .addition = true},
       MoveType::PlayerAction, B, false},
      {"after a King: end the turn",
       {.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), King()}, .color = -1, .mustPlay = false, .addition = true},
       MoveType::PassMove, -1},
      {"SuperMavo on a colour, run open: end the turn",
       {.hands = {{Num(R, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), SuperMavo()}, .color = R, .activeMavo = true, .mustPlay = false, .addition = true},
       MoveType::PassMove, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = MakeTable(c.table);
    MavoMovesData move = MavoHostRules::TimeoutMove(*state);
    EXPECT_EQ(move.TypeOfMove, c.kind);
    EXPECT_EQ(move.SelectedColor, c.colour);
    // The time-out does not play a card for the player, even when one fits, as with the Red 3 on
    // red in the last row.
    EXPECT_EQ(move.TakeCardID, -1);
    EXPECT_EQ(move.MoveMakingSeat, 0);
    MavoMoveValidationState verdict = Apply(*state, move);
    EXPECT_TRUE(verdict.IsValid) << verdict.DebugError;
    EXPECT_EQ(verdict.IsTurnEndingMove, c.endsTheTurn);
    if (!c.endsTheTurn) {
      // The colour choice left the turn open, so a second time-out move is taken from the changed
      // state; it must now be a pass and end the turn.
      MavoMovesData again = MavoHostRules::TimeoutMove(*state);
      EXPECT_EQ(again.TypeOfMove, MoveType::PassMove);
      EXPECT_TRUE(Apply(*state, again).IsTurnEndingMove);
    }
    // With one time-out or two, play must have moved on from seat 0.
    EXPECT_EQ(state->CurrentSeat, 1);
  }
}

TEST_F(TimeoutTest, APendingChainIsTakenTwicePerTwoPlus) {
  auto state = MakeTable({.hands = {{Num(B, 3)}, {Num(G, 4)}}, .board = {Num(R, 5), TwoPlus(R), TwoPlus(G)}, .chain = 2});
  EXPECT_TRUE(Apply(*state, MavoHostRules::TimeoutMove(*state)).IsValid);
  // The chain of 2 costs 2 x 2 = 4 cards, which with the Blue 3 already held makes 5.
  EXPECT_EQ(HandIds(*state, "P0").size(), 5u);
}

TEST_F(TimeoutTest, TheForfeitIsAPassForTheCurrentSeat) {
  // The last of three seats is to move, so the accepted forfeit also shows the turn wrapping round
  // from seat 2 to seat 0.
  auto state = MakeTable({.players = 3, .hands = {{Num(B, 3)}, {Num(G, 4)}, {Num(G, 5)}}, .board = {Num(R, 5)}, .currentSeat = 2});
  MavoMovesData move = MavoHostRules::ForfeitMove(*state);
  EXPECT_EQ(move.TypeOfMove, MoveType::PassMove);
  EXPECT_EQ(move.MoveMakingSeat, 2);
  // The same move and state are used again below with only the leaving flag changed, so this
  // refusal must leave the table untouched.
  EXPECT_FALSE(Apply(*state, move).IsValid);  // a player who stays cannot pass without playing
  state->Clients[2]->IsPendingToLeave = true;
  EXPECT_TRUE(Apply(*state, move).IsValid);
  EXPECT_EQ(state->CurrentSeat, 0);
}

}  // namespace
}  // namespace rules_test
