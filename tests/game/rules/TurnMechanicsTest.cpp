// The generic turn mechanics: ending a turn, the inactive-player rule, the next-seat search, removing a
// player, ending a round and the turn clock.
#include "RulesFixture.h"

namespace rules_test {
namespace {

using GameState = BaseGameData::GameState;
using ClientState = BaseGameClient::ClientState;
using PlayersType = BaseGameData::GamePlayersType;
using Structure = BaseGameSettings::GameRoundStructure;

class TurnMechanicsTest : public RulesFixture {
protected:
  // Gives each player a single blue card, P0 the three, P1 the four and so on, so a test can
  // follow one player's hand by one id. Faces end at 9, which allows up to seven players. All are
  // computer players, and P0 is to move in turn 5.
  std::unique_ptr<MavoGameData> Table(int players, PlayersType type = PlayersType::Multiplayer) {
    TableSpec spec{.players = players, .board = {Num(R, 5)}, .type = type};
    for (int i = 0; i < players; ++i) spec.hands.push_back({Num(B, 3 + i)});
    return MakeTable(spec);
  }
};

TEST_F(TurnMechanicsTest, TheEndOfTheDealPhaseStartsTurnZeroAtTheSameSeat) {
  auto state = Table(3);
  // Turn -1 is the deal phase. Ending it brings turn 0 but does not move on to the next seat.
  state->CurrentTurnNum = -1;
  state->CurrentSeat = 2;
  for (auto& client : state->Clients) client->InactiveTurns = 7;
  EXPECT_FALSE(Manipulator.EndTurn(*state));
  EXPECT_EQ(state->CurrentSeat, 2);
  EXPECT_EQ(state->CurrentTurnNum, 0);
  // All counts stood at 7. They are cleared, and the player whose turn now begins, at seat 2, is
  // counted once.
  EXPECT_EQ(Client(*state, "P0").InactiveTurns, 0);
  EXPECT_EQ(Client(*state, "P2").InactiveTurns, 1);
  // The clock stands at 1000 and a turn lasts 30 seconds.
  EXPECT_DOUBLE_EQ(state->EndOfCurrentTurnServerTimeSec, 1030);
}

TEST_F(TurnMechanicsTest, AnInactiveHumanOfAPublicGameBecomesAComputerPlayer) {
  auto state = Table(3);
  state->Clients[0]->ActivityState = ClientState::ActiveHuman;
  state->Clients[0]->InactiveTurns = 1;
  EXPECT_FALSE(Manipulator.EndTurn(*state));  // below the limit of 2
  EXPECT_EQ(state->Clients[0]->ActivityState, ClientState::ActiveHuman);
  // The first call moved the turn on to the next seat, so it is put back to have P0 judged again,
  // this time at the limit.
  state->CurrentSeat = 0;
  state->Clients[0]->InactiveTurns = 2;
  // The result is true when a human is replaced by a computer player; in the private games of the
  // next test, where the player is removed, it is false.
  EXPECT_TRUE(Manipulator.EndTurn(*state));
  EXPECT_EQ(state->Clients[0]->ActivityState, ClientState::ActiveAI);
  EXPECT_EQ(state->CurrentSeat, 1);
}

TEST_F(TurnMechanicsTest, AnInactiveHumanOfAPrivateGameIsRemovedAndTheLastOneLeftWins) {
  for (PlayersType type : {PlayersType::Private, PlayersType::Invitational}) {
    auto state = Table(3, type);
    state->Clients[0]->ActivityState = ClientState::ActiveHuman;
    state->Clients[0]->InactiveTurns = 2;
    EXPECT_FALSE(Manipulator.EndTurn(*state));
    EXPECT_EQ(state->Clients.size(), 3u);  // still listed during play
    EXPECT_EQ(state->Clients[0]->ActivityState, ClientState::Inactive);
    EXPECT_TRUE(state->Clients[0]->IsPendingToLeave);
    // The removed player's only card goes back to the stack, so the deck stays complete although
    // the client is still listed.
    EXPECT_EQ(state->CardByID(Num(B, 3))->Location, Card::CardLocation::Stack);
    EXPECT_EQ(state->State, GameState::Ongoing);
    EXPECT_EQ(state->CurrentSeat, 1);

    // Seat 1 is now to move. Removing P1 as well leaves P2 as the only active player, and that
    // ends the game.
    state->Clients[1]->ActivityState = ClientState::ActiveHuman;
    state->Clients[1]->InactiveTurns = 5;
    Manipulator.EndTurn(*state);
    EXPECT_EQ(state->State, GameState::Ended);
    EXPECT_EQ(InvariantProblems(*state), "");
  }
}

TEST_F(TurnMechanicsTest, AnInactiveHumanOfASinglePlayerGameStays) {
  auto state = Table(2, PlayersType::Single);
  state->Clients[0]->ActivityState = ClientState::ActiveHuman;
  // Far above the limit of 2, so it is the game type that protects the player and not the count.
  state->Clients[0]->InactiveTurns = 9;
  EXPECT_FALSE(Manipulator.EndTurn(*state));
  EXPECT_EQ(state->Clients[0]->ActivityState, ClientState::ActiveHuman);
  EXPECT_DOUBLE_EQ(state->EndOfCurrentTurnServerTimeSec, 1030);  // the clock reads the same either way here
}

TEST_F(TurnMechanicsTest, TheSeatSearchSkipsEmptyInactiveAndDisqualifiedSeats) {
  struct Case {
    BaseGameData::TurnOrderType order;
    int from;
    int expected;
  };
  // Seats 0, 1, 2 and 4 of five; seat 3 empty, seat 2 inactive, seat 4 disqualified.
  Registry.Settings.AvailableSeats = 5;
  // CCW from 0 passes 4, 3 and 2 before it stops at 1, and CW from 1 passes 2, 3 and 4 before it
  // stops at 0, so both long ways meet all three kinds of unusable seat. The other two cases find
  // their seat at once.
  for (Case c : {Case{BaseGameData::TurnOrderType::CCW, 0, 1}, Case{BaseGameData::TurnOrderType::CW, 1, 0},
                 Case{BaseGameData::TurnOrderType::CW, 0, 1}, Case{BaseGameData::TurnOrderType::CCW, 1, 0}}) {
    auto state = MakeTable({.players = 4, .seats = {0, 1, 2, 4}, .hands = {{Num(B, 3)}, {Num(B, 4)}, {}, {Num(B, 6)}},
                            .board = {Num(R, 5)}, .currentSeat = c.from, .order = c.order});
    state->Clients[2]->ActivityState = ClientState::Inactive;
    state->Clients[3]->Disqualified = true;
    Manipulator.EndTurn(*state);
    EXPECT_EQ(state->CurrentSeat, c.expected) << "from " << c.from;
  }
}

TEST_F(TurnMechanicsTest, CounterClockwiseFromSeatZeroGoesToSeatThree) {
  auto state = Table(4);
  state->TurnOrder = BaseGameData::TurnOrderType::CCW;
  Manipulator.EndTurn(*state);
  // One step down from seat 0 has to wrap to the highest seat and not give -1.
  EXPECT_EQ(state->CurrentSeat, 3);
}

TEST_F(TurnMechanicsTest, TheSeatSearchEndsWhenNoSeatQualifies) {
  auto state = Table(2);
  for (auto& client : state->Clients) client->ActivityState = ClientState::Inactive;
  state->CurrentSeat = 1;
  Manipulator.EndTurn(*state);
  // With nobody active the search gives up after going round and keeps the seat, but the turn is
  // still counted, from 5 to 6.
  EXPECT_EQ(state->CurrentSeat, 1);
  EXPECT_EQ(state->CurrentTurnNum, 6);
  state->CurrentSeat = 9;  // outside the table
  // With no seats at all there is nowhere to search, so even a seat outside the table stays
  // unchanged.
  Registry.Settings.AvailableSeats = 0;
  Manipulator.EndTurn(*state);
  EXPECT_EQ(state->CurrentSeat, 9);
}

TEST_F(TurnMechanicsTest, RemovingAPlayer) {
  {
    auto state = Table(2);
    // True means that this removal ended the game: only P0 is left active. The client stays
    // listed, marked as inactive.
    EXPECT_TRUE(Manipulator.RemoveClientFromGame(*state, "P1"));
    EXPECT_EQ(state->State, GameState::Ended);
    EXPECT_EQ(state->Clients.size(), 2u);
    EXPECT_EQ(state->Clients[1]->ActivityState, ClientState::Inactive);
    EXPECT_EQ(state->CardByID(Num(B, 4))->Location, Card::CardLocation::Stack);
    EXPECT_EQ(InvariantProblems(*state), "");
  }
  // Before or between games the client is really taken out of the list and of the index by id, and
  // the state does not change, even with two players left.
  for (GameState waiting : {GameState::WaitingForPlayer, GameState::WaitingForReturningPlayers}) {
    auto state = Table(3);
    state->State = waiting;
    state->Clients[1]->IsPendingToPlayAgain = true;
    EXPECT_FALSE(Manipulator.RemoveClientFromGame(*state, "P1"));
    // An ASSERT, because the lines below index the list and rely on its new length.
    ASSERT_EQ(state->Clients.size(), 2u);
    EXPECT_EQ(state->ClientsByIDs.count("P1"), 0u);
    EXPECT_EQ(state->Clients[1]->ID, "P2");
    EXPECT_EQ(state->State, waiting);
  }
  {
    auto state = Table(3);
    state->State = GameState::Ended;
    EXPECT_FALSE(Manipulator.RemoveClientFromGame(*state, "P1"));  // it did not end the game: it was over
    EXPECT_FALSE(state->Clients[1]->IsPendingToLeave);
    EXPECT_EQ(state->CardByID(Num(B, 4))->Location, Card::CardLocation::Player);  // a finished table is kept
    // For an unknown id the result depends on the state: true at this finished table, false at the
    // running one in the next block.
    EXPECT_TRUE(Manipulator.RemoveClientFromGame(*state, "nobody"));
  }
  {
    auto state = Table(3);
    const std::string before = BothForms(*state);
    EXPECT_FALSE(Manipulator.RemoveClientFromGame(*state, "nobody"));
    // Comparing both serialised forms shows that a failed lookup left no trace in any saved field.
    EXPECT_EQ(BothForms(*state), before);
  }
  {
    // Both others gone in one step: the table must still end.
    auto state = Table(3);
    // Removing P0 leaves no active player at all, so the end condition has to cover zero as well
    // as one.
    state->Clients[1]->ActivityState = ClientState::Inactive;
    state->Clients[2]->ActivityState = ClientState::Inactive;
    EXPECT_TRUE(Manipulator.RemoveClientFromGame(*state, "P0"));
    EXPECT_EQ(state->State, GameState::Ended);
  }
}

TEST_F(TurnMechanicsTest, RoundStructures) {
  {
    Registry.Settings.RoundStructure = Structure::SingleRound;
    auto state = MakeTable({.hands = {{Num(R, 7)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .activeMavo = false, .roundLimit = 5});
    Manipulator.ValidateAndApplyMove(*state, Play(0, Num(R, 7)), true);
    EXPECT_EQ(state->State, GameState::Ended);
    // P0 plays the last card and scores the green four still in the hand of P1. The game ends
    // after this round although the limit is 5, since a single-round game takes no notice of it.
    EXPECT_EQ(Client(*state, "P0").ScoreSheet, (std::vector<std::int32_t>{4}));
  }
  {
    Registry.Settings.RoundStructure = Structure::Multiround;
    Manipulator.TimeAdditionIsRelativeToPreviousTurn = true;
    auto state = MakeTable({.hands = {{Num(R, 7)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .roundLimit = 5});
    state->EndOfCurrentTurnServerTimeSec = 500;
    Manipulator.ValidateAndApplyMove(*state, Play(0, Num(R, 7)), true);
    // The first round of five is over, so the game pauses between rounds instead of ending.
    EXPECT_EQ(state->State, GameState::EndOfRound);
    // Five seconds are added to the previous end time of 500. Had the clock been used, the result
    // would be 1005.
    EXPECT_DOUBLE_EQ(state->EndOfCurrentTurnServerTimeSec, 505);
  }
  {
    // A multi-round limit of 0 or less ends the game after the first round.
    Manipulator.TimeAdditionIsRelativeToPreviousTurn = false;
    auto state = MakeTable({.hands = {{Num(R, 7)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .roundLimit = 0});
    Manipulator.ValidateAndApplyMove(*state, Play(0, Num(R, 7)), true);
    EXPECT_EQ(state->State, GameState::Ended);
  }
}

TEST_F(TurnMechanicsTest, TurnEndTime) {
  auto state = Table(2, PlayersType::Single);
  // An index outside the list falls back to the first entry, 30 seconds, so the first end time is
  // 50 + 30 = 80.
  state->TurnTimeIndex = 3;  // outside the table of one: entry 0
  Clock.Now = 50;
  Manipulator.SetTurnEndTime(*state, -1);
  EXPECT_DOUBLE_EQ(state->EndOfCurrentTurnServerTimeSec, 80);
  // A duration of zero or more would be needed to replace the listed one; here 2.5 does, while -1
  // asks for the list.
  Manipulator.SetTurnEndTime(*state, 2.5f);
  EXPECT_DOUBLE_EQ(state->EndOfCurrentTurnServerTimeSec, 52.5);
  Manipulator.TimeAdditionIsRelativeToPreviousTurn = true;
  Manipulator.SetTurnEndTime(*state, -1);
  // Counted from the previous end, 52.5 + 30, and not from the clock, which still says 50.
  EXPECT_DOUBLE_EQ(state->EndOfCurrentTurnServerTimeSec, 82.5);
  Manipulator.TimeAdditionIsRelativeToPreviousTurn = false;
  Registry.Settings.GameTimesLowToHigh.clear();
  // Without a clock and without listed times both parts count as 0, and the call must still work.
  Manipulator.RoomClockRef = nullptr;
  Manipulator.SetTurnEndTime(*state, -1);
  EXPECT_DOUBLE_EQ(state->EndOfCurrentTurnServerTimeSec, 0);
}

TEST_F(TurnMechanicsTest, TheClockIsLocalOnlyInSinglePlayerGames) {
  struct RecordingClock : IRoomClock {
    // Mutable because the clock is asked through a const method that has to record the question.
    mutable std::vector<bool> asked;
    double GetServerTimeSec(bool useLocalTime) const override {
      asked.push_back(useLocalTime);
      return 0;
    }
  } clock;
  Manipulator.RoomClockRef = &clock;
  for (PlayersType type : {PlayersType::Single, PlayersType::Multiplayer, PlayersType::Private}) {
    auto state = Table(2, type);
    Manipulator.SetTurnEndTime(*state, -1);
  }
  // Exactly three entries also show that each call asks the clock once and that building a table
  // does not ask it.
  EXPECT_EQ(clock.asked, (std::vector<bool>{true, false, false}));
}

// A private game: the player who went out on a TwoPlus is left alone when the other is removed for being
// inactive in the very turn that ends the round. The game is over and must stay over.
TEST_F(TurnMechanicsTest, ARoundEndDoesNotReopenAGameEndedByARemoval) {
  auto state = MakeTable({.hands = {{TwoPlus(R)}, {Num(G, 4)}}, .board = {Num(R, 5)}, .type = PlayersType::Private});
  state->Clients[1]->ActivityState = ClientState::ActiveHuman;
  Manipulator.ValidateAndApplyMove(*state, Play(0, TwoPlus(R)), true);
  // P0 has no cards left, but the open TwoPlus chain keeps the round going until P1 has answered
  // it.
  ASSERT_EQ(state->CurrentSeat, 1);
  state->Clients[1]->InactiveTurns = 2;
  // Taking the cards closes the chain, which ends the round, and ends the turn of P1, who is over
  // the inactivity limit. The move itself still counts as valid although its player is removed by
  // it.
  MavoMoveValidationState verdict = Manipulator.ValidateAndApplyMove(*state, Take(1), true);
  EXPECT_TRUE(verdict.IsValid);
  EXPECT_EQ(state->State, GameState::Ended);
  EXPECT_EQ(state->Clients[1]->ActivityState, ClientState::Inactive);
  EXPECT_EQ(InvariantProblems(*state), "");
}

}  // namespace
}  // namespace rules_test
