// The player client fed its states directly (no room): the automatic take after an opponent went out on a
// TwoPlus, refused own moves, and what leaving forgets.
#include <gtest/gtest.h>

#include "ClientWorld.h"
#include "TableBuilder.h"
#include "game/MavoMovesData.h"
#include "session/BaseGameDataComparer.h"

namespace {

using namespace client_test;
using GameState = BaseGameData::GameState;
using ClientState = BaseGameClient::ClientState;

constexpr const char* kMe = "PL_me";

// The opponent at seat 1 has just gone out with a TwoPlus against me; it is my turn. The third seat is a
// player who left long ago (Inactive, no cards).
struct TakeSetup {
  std::shared_ptr<MavoGameData> before;  // the opponent's turn
  std::shared_ptr<MavoGameData> now;     // my turn
};

// Builds two states one move apart for the client to compare: in `before` the opponent still holds
// TwoPlus R on turn 5, in `now` that card lies on the board and turn 6 is mine. With opponentOut
// false the opponent also holds 3 G, so the same TwoPlus leaves it one card and nobody has gone
// out.
TakeSetup OpponentWentOutOnTwoPlus(const std::vector<std::string>& myHand, bool opponentOut = true) {
  const std::vector<SeatSpec> seats = {{kMe, 0, 4}, {"PL_op", 1, 6}, {"PL_gone", 2, 1, ClientState::Inactive}};
  TakeSetup setup;
  setup.before = MakeTable(GameState::Ongoing, seats, 5, 1);
  setup.before->TurnTimeIndex = 0;
  for (const std::string& face : myHand) GiveCard(*setup.before, kMe, face);
  GiveCard(*setup.before, "PL_op", "TwoPlus R");
  if (!opponentOut) GiveCard(*setup.before, "PL_op", "3 G");
  PlaceOnBoard(*setup.before, "4 R");
  setup.before->CurrentColor = 2;
  // Copied only once the hands and the board are set, so the two states differ in nothing but the
  // opponent's move made below.
  setup.now = Copy(*setup.before);
  for (Card& card : setup.now->Cards)
    if (card.OwnerPlayerID == "PL_op" && card.ToString() == "TwoPlus R") {
      card.Location = Card::CardLocation::Board;
      card.OwnerPlayerID.clear();
      // PlaceOnBoard gave the 4 R position 1000 on the empty board, so 5000 puts the TwoPlus above
      // it.
      card.PositionInSeq = 5000;
    }
  setup.now->TwoPlusCurrentSeqLen = 1;
  setup.now->LastCardPlacedTurn = 5;
  setup.now->CurrentTurnNum = 6;
  setup.now->CurrentSeat = 0;
  // Seat 1 started at 6 moves; the card it just placed makes 7, in step with the turn going from 5
  // to 6.
  Client(*setup.now, "PL_op").CurrentMoveNum = 7;
  // The card was edited in place, so the piles derived from Cards are stale until this runs; it
  // has to come after the last card edit.
  setup.now->FinalizeAction();
  return setup;
}

// Counts my cards in the state the device shows now, with 0 when the map has no entry for me. A
// state must already be shown, as the pointer is used unchecked.
std::size_t MyHand(const Device& device) {
  const MavoGameData* shown = device.Shown();
  const auto hand = shown->CardsByPlayerID.find(kMe);
  return hand == shown->CardsByPlayerID.end() ? 0 : hand->second.size();
}

TEST(LocalClientTest, TheCardsAreTakenForMeOnlyWhenIHaveNoAnswer) {
  struct Case {
    const char* name;
    std::vector<std::string> hand;
    bool opponentOut;
    bool taken;
  };
  // The last row repeats the hand of the first and changes only the opponent, so it ties the take
  // to somebody going out. PL_gone has an empty hand in every row and must not count as that
  // somebody, being Inactive.
  const Case cases[] = {
      {"no answer in hand", {"5 B", "7 G"}, true, true},
      {"a TwoPlus continues the run", {"5 B", "TwoPlus G"}, true, false},
      {"a King answers the run too", {"5 B", "King"}, true, false},
      {"nobody went out (the player who left has no cards either)", {"5 B", "7 G"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Device& me = world.AddDevice(kMe);
    me.AutoPlay = false;
    const TakeSetup setup = OpponentWentOutOnTwoPlus(c.hand, c.opponentOut);
    me.Use();
    // The order matters: the client has to know the opponent's turn first, so that the second
    // state reads as the move that went out.
    me.Client->GameDataChangedHandler(setup.before);
    me.Client->GameDataChangedHandler(setup.now);
    EXPECT_EQ(me.Client->IsInvoking(MavoSlaveClient::TAKE_CARDS_AND_END_THE_GAME), c.taken);
    const std::size_t handBefore = MyHand(me);
    // The predicate never holds, so RunUntil uses up its whole time. The hand must be unchanged
    // after 0.9 s and settled after 1.1 s, which brackets the delay of the take; for {5 B, 7 G} it
    // goes from 2 cards to 4.
    world.RunUntil([] { return false; }, 0.9);
    EXPECT_EQ(MyHand(me), handBefore);
    world.RunUntil([] { return false; }, 0.2);
    // Two cards for the TwoPlus; the round then ends, an opponent being out.
    EXPECT_EQ(MyHand(me), c.taken ? handBefore + 2 : handBefore);
    if (c.taken) {
      EXPECT_NE(me.Shown()->CurrentSeat, 0);
    }
  }
}

TEST(LocalClientTest, ALateTakeTimerDoesNothingOnceTheTurnMovedOnOrTheGameWasLeft) {
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "left the game" : "the turn moved on");
    World world;
    Device& me = world.AddDevice(kMe);
    me.AutoPlay = false;
    const TakeSetup setup = OpponentWentOutOnTwoPlus({"5 B", "7 G"});
    me.Use();
    me.Client->GameDataChangedHandler(setup.before);
    me.Client->GameDataChangedHandler(setup.now);
    ASSERT_TRUE(me.Client->IsInvoking(MavoSlaveClient::TAKE_CARDS_AND_END_THE_GAME));
    if (leave) {
      me.Client->LeaveGame(false);
    } else {
      // A fresh copy rather than an edit of setup.now, which the client has already been handed.
      std::shared_ptr<MavoGameData> later = Copy(*setup.now);
      later->CurrentTurnNum = 7;
      later->CurrentSeat = 1;
      me.Client->GameDataChangedHandler(later);
    }
    // Read after the leave or the later state, so it is the null or the table that must still be
    // there when the timer's moment has passed. Comparing pointers catches a replaced state even
    // if its contents look alike.
    const std::shared_ptr<const BaseGameData> shown = me.Client->GameData();
    // Longer than the 1.1 s within which the test above sees the take happen.
    world.RunUntil([] { return false; }, 1.2);
    EXPECT_EQ(me.Client->GameData(), shown);  // no move was made
  }
}

TEST(LocalClientTest, ARefusedMovePutsTheCardsBackWithTheNoticeUnlessAColourIsOwed) {
  for (const bool colourOwed : {false, true}) {
    SCOPED_TRACE(colourOwed ? "colour owed" : "plain refusal");
    World world;
    Device& me = world.AddDevice(kMe);
    me.AutoPlay = false;
    auto game = MakeTable(GameState::Ongoing, {{kMe, 0, 4}, {"PL_op", 1, 6}}, 5, 0);
    game->TurnTimeIndex = 0;
    GiveCard(*game, kMe, "5 B");
    GiveCard(*game, "PL_op", "3 G");
    PlaceOnBoard(*game, "8 R");
    game->CurrentColor = 2;
    // The only difference between the two runs. The move is refused in both and the table
    // rearranged in both; just the illegal-move notice depends on it.
    game->MustSelectColorToEndTurn = colourOwed;
    me.Use();
    me.Client->GameDataChangedHandler(game);
    // Counted after the state was fed, so the one extra arrangement expected below belongs to the
    // refused move alone.
    const int arrangementsBefore = me.View3D.Arrangements;

    MavoMovesData move;
    move.TakeCardID = game->CardsByPlayerID.at(kMe).front()->CardID;  // 5 B on a red 8: refused
    auto verdict = me.Client->PlayerMoveHandler(move);
    ASSERT_TRUE(verdict);
    EXPECT_FALSE(verdict->IsValid);
    EXPECT_EQ(me.View2D.IllegalMoves, colourOwed ? 0 : 1);
    EXPECT_EQ(me.View3D.Arrangements, arrangementsBefore + 1);  // the table is put back
    EXPECT_FALSE(me.Client->MoveEndedOnSlaveButNotOnMaster());
  }
}

TEST(LocalClientTest, MovesOutsideARunningGameAreIgnoredAndLeavingForgetsThePendingEcho) {
  World world;
  Device& me = world.AddDevice(kMe);
  me.AutoPlay = false;
  me.Use();
  MavoMovesData move;
  EXPECT_EQ(me.Client->PlayerMoveHandler(move), nullptr);  // no game shown
  me.View2D.EPlayAgainClicked(false);                      // a button pressed after the game was left
  EXPECT_TRUE(me.Leaves.empty());

  auto game = MakeTable(GameState::Ongoing, {{kMe, 0, 4}, {"PL_op", 1, 6}}, 5, 0);
  game->TurnTimeIndex = 0;
  GiveCard(*game, kMe, "5 R");
  // A second card in hand keeps the 5 R from being my last, so the move does not also end the
  // round.
  GiveCard(*game, kMe, "6 G");
  GiveCard(*game, "PL_op", "3 G");
  PlaceOnBoard(*game, "8 R");
  game->CurrentColor = 2;
  me.Client->GameDataChangedHandler(game);
  // Picks the 5 R by its face, so the test does not depend on the order of the hand.
  for (const Card* card : game->CardsByPlayerID.at(kMe))
    if (card->ToString() == "5 R") move.TakeCardID = card->CardID;
  auto verdict = me.Client->PlayerMoveHandler(move);
  ASSERT_TRUE(verdict && verdict->IsValid) << (verdict ? verdict->DebugError : "no verdict");
  EXPECT_TRUE(me.Client->MoveEndedOnSlaveButNotOnMaster());
  // The local copy counts the move at once.
  EXPECT_EQ(me.Me()->CurrentMoveNum, 5);

  me.Client->LeaveGame(false);
  EXPECT_EQ(me.Client->GameData(), nullptr);
  EXPECT_FALSE(me.Client->MoveEndedOnSlaveButNotOnMaster());
  ASSERT_EQ(me.Leaves.size(), 1u);
  EXPECT_EQ(me.Leaves.front(), std::make_tuple(true, true, true));
}

}  // namespace

namespace {

// Feeds a chain of states and checks the fee list after each stretch. RoundNumber stays 0 through
// the next round and the repeated start, so the list keeps one entry; it becomes 1 for the next
// game, and the Ongoing state after that adds the second.
TEST(LocalClientTest, TheEntryFeeIsChargedOncePerGameNotPerRoundOrRepeatedStart) {
  World world;
  Device& me = world.AddDevice(kMe);
  me.AutoPlay = false;
  me.Use();
  const std::vector<SeatSpec> seats = {{kMe, 0, 0}, {"PL_op", 1, 0}};
  // Each call builds a new table with the same seats, so only the state, turn and RoundNumber tell
  // the client where it is.
  auto feed = [&](GameState state, int turn, int roundNumber) {
    auto game = MakeTable(state, seats, turn, 0);
    game->RoundNumber = roundNumber;
    me.Client->GameDataChangedHandler(game);
  };
  // Read from the settings, so the expected list follows the configured stake.
  const int fee = me.Settings->GetGameValue(0);
  feed(GameState::WaitingForPlayer, -1, 0);
  feed(GameState::Ongoing, 0, 0);
  EXPECT_EQ(me.Database.Fees, std::vector<int>{fee});
  feed(GameState::EndOfRound, 10, 0);  // the next round of the same game
  feed(GameState::Ongoing, 11, 0);
  feed(GameState::WaitingForPlayer, -1, 0);  // a start seen twice (a hand-over's republication)
  feed(GameState::Ongoing, 0, 0);
  EXPECT_EQ(me.Database.Fees, std::vector<int>{fee});
  EXPECT_EQ(me.Database.PlayedGames, 1);
  feed(GameState::WaitingForReturningPlayers, 20, 1);  // play again: the room's next game
  feed(GameState::Ongoing, 0, 1);
  EXPECT_EQ(me.Database.Fees, (std::vector<int>{fee, fee}));
  EXPECT_EQ(me.Database.PlayedGames, 2);
}

}  // namespace
