// Queries, derived piles, text forms and the class factory.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/GameDataError.h"
#include "game/MavoMoveValidationState.h"
#include "game/MavoMovesData.h"
#include "game/MavoPreGameData.h"

namespace {

// Checks the game state's client queries, the piles and maps derived from its cards and clients,
// the exact text forms, the score totals and the records the factory makes. Most tests start from
// one fixed four-client state, edit its public fields and call FinalizeAction before reading a
// pile, the seat map or the top card, because those are rebuilt there. Counts over clients, such
// as the qualified ones, follow an edit at once. GoogleTest builds a new fixture for each test, so
// edits don't carry over.
class RecordsTest : public ::testing::Test {
protected:
  game_test::Registries registries;
};

using Cs = BaseGameClient::ClientState;

}  // namespace

TEST_F(RecordsTest, ClientQueries) {
  auto state = game_test::GoldenState();  // seats 0, 1, 3, 2; the seat-2 player is Inactive and disqualified
  EXPECT_EQ(state->ActiveGameClients().size(), 3u);
  EXPECT_EQ(state->QualifiedGameClients().size(), 3u);
  // Index is the place in the list, not the seat. No FinalizeAction is needed here, as the count
  // is taken from the clients' current flags.
  state->ClientByIndex(1)->Disqualified = true;
  EXPECT_EQ(state->QualifiedGameClients().size(), 2u);
  EXPECT_EQ(state->PlayAgainPlayersCount(), 0);
  state->ClientByIndex(2)->IsPendingToPlayAgain = true;
  EXPECT_EQ(state->PlayAgainPlayersCount(), 1);
  EXPECT_EQ(state->CurrentSeatClient()->ID, "AI_100002");
  // Seat 2 belongs to the Inactive client: inactivity doesn't free a seat.
  EXPECT_TRUE(state->IsSeatTaken(2));
  EXPECT_FALSE(state->IsSeatTaken(4));
  EXPECT_EQ(state->ClientBySeat(1)->ID, "AI_100001");
  EXPECT_EQ(state->ClientByID("PL_host")->Seat, 0);
  EXPECT_EQ(state->ClientByIndex(9), nullptr);

  EXPECT_EQ(state->LowestSeatActiveClient()->ID, "PL_host");
  state->ClientByIndex(0)->ActivityState = Cs::Inactive;
  // With the host inactive, seat 1 is the lowest active seat and is held by both index 1 and index
  // 2. The two lookups below settle the tie in opposite ways.
  state->ClientByIndex(2)->Seat = 1;  // two active clients on seat 1: the earlier in the list wins
  state->FinalizeAction();
  EXPECT_EQ(state->LowestSeatActiveClient()->ID, "AI_100001");
  EXPECT_EQ(state->ClientBySeat(1)->ID, "AI_100002") << "a later duplicate seat wins the map";
  for (const auto& client : state->Clients) client->ActivityState = Cs::Inactive;
  EXPECT_EQ(state->LowestSeatActiveClient(), nullptr);
  // After the move above, the clients sit on seats 0, 1, 1 and 2, so nobody holds seat 3. The
  // current client is then null, but the current hand still points to an empty pile and can be
  // read.
  state->CurrentSeat = 3;
  state->FinalizeAction();
  EXPECT_EQ(state->CurrentSeatClient(), nullptr);
  EXPECT_TRUE(state->CurrentPlayersHand->empty());
}

TEST_F(RecordsTest, CardOfAnOwnerWhoIsNoClientIsInNoPileButFoundById) {
  auto state = game_test::GoldenState();
  state->Cards[2].OwnerPlayerID = "PL_gone";
  state->FinalizeAction();
  // Comparing addresses shows that the lookup returns the element inside Cards, not a copy.
  EXPECT_EQ(state->CardByID(104), &state->Cards[2]);
  EXPECT_EQ(game_test::DumpPiles(*state).find("104 3 61"), std::string::npos);
  // Without this check the one above would also pass if the hand were missing: 3 and 61 must still
  // follow the owner's name directly, with 104 gone.
  EXPECT_NE(game_test::DumpPiles(*state).find("hand <PL_host> 3 61"), std::string::npos);
}

TEST_F(RecordsTest, BoardIsOrderedByPositionAndItsLastCardIsTheTop) {
  auto state = game_test::GoldenState();
  state->Cards[0].PositionInSeq = 5;  // Red 1 moves above the Green TwoPlus
  state->FinalizeAction();
  EXPECT_EQ(state->TopBoardCard->CardID, 26);
  // With no card left on the board, the rebuild has to clear the top card instead of keeping the
  // old pointer, and all twelve cards land in the stack.
  for (Card& card : state->Cards) card.Location = Card::CardLocation::Stack;
  state->FinalizeAction();
  EXPECT_EQ(state->TopBoardCard, nullptr);
  EXPECT_EQ(state->StackCards.size(), 12u);
}

TEST_F(RecordsTest, TextForms) {
  auto state = game_test::GoldenState();
  EXPECT_EQ(state->ToString(),
            "BaseGameData: State=Ongoing, PlayersType=Single, CurrentTurnNum=17, CurrentSeat=3, TargetPlayersNum=4, "
            "GameValueIndex=0, TurnTimeIndex=1, EndOfCurrentTurnServerTime=5123.25, Clients.Count=4, IsPaused=True, "
            "StartOfPause=7.3, Difficulty=1, RulesPresetIndex=0, MasterID=PL_host, ActiveGameClients.Count=3");
  EXPECT_EQ(state->ClientByIndex(1)->ToString(),
            "ID: AI_100001, seat: 1, platform: Android, name: Bob, level: 7, activityState: ActiveAI, disqualified: False, "
            "inactiveTurns: 0, currentMoveNum: 8, isPendingToLeave: False, IsPendingToPlayAgain: False");
  // Fields not set here show their defaults, for example -1 for the stake and the turn time.
  MavoPreGameData request;
  request.CompetitionListing = std::vector<std::string>{"a", "b"};
  request.Name = "RO_9";
  EXPECT_EQ(request.ToString(),
            "BasePreGameData: difficulty:0, gameValue:-1, type:Multiplayer, targetPlayersNum:0, turnTime:-1, "
            "RulesPresetIndex:0, CompetitionListing:[a, b], PreGameDataType: TotallyRandom, ForceExactParams: True, "
            "MatchmakingLevel: -1, State: WaitingForPlayer, name:RO_9");
  // A new verdict is invalid until something sets IsValid.
  MavoMoveValidationState verdict;
  verdict.DebugError = "must play card";
  verdict.ColorSelectionShouldPop = true;
  EXPECT_EQ(verdict.ToString(),
            "IsValid: False, IsRackOnlyMove: False, IsTurnEndingMove: False, DebugError: must play card, "
            "ColorSelectionShouldPop: True");
}

TEST_F(RecordsTest, ScoreTotals) {
  MavoGameClient client;
  EXPECT_EQ(client.TotalScore(), 0);
  // Round -1 on an empty sheet sums nothing and gives 0.
  EXPECT_EQ(client.TotalScoreByRound(-1), 0);
  client.ScoreSheet = {10, 0, 37};
  EXPECT_EQ(client.TotalScore(), 47);
  // The round is inclusive: round 0 gives 10, round 2 gives 10 + 0 + 37 = 47.
  EXPECT_EQ(client.TotalScoreByRound(0), 10);
  EXPECT_EQ(client.TotalScoreByRound(2), 47);
  EXPECT_EQ(client.TotalScoreByRound(5), 47) << "a shorter sheet sums what it has";
}

TEST_F(RecordsTest, FactoryMakesTheCardGamesRecords) {
  MavoGlobalClassFactory& factory = registries.Factory;
  EXPECT_NE(dynamic_cast<MavoGameData*>(factory.CreateGameData().get()), nullptr);
  EXPECT_NE(dynamic_cast<MavoGameClient*>(factory.CreateGameClient().get()), nullptr);
  EXPECT_NE(dynamic_cast<MavoMoveValidationState*>(factory.CreateMoveValidationState().get()), nullptr);
  EXPECT_EQ(factory.CreateDefaultFreeGamePreGameData()->PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(factory.CreatePlayNowPreGameData(true)->PlayersType, BaseGameData::GamePlayersType::Multiplayer);
  auto move = factory.CreateMovesData();
  // The raw pointer is valid only while move owns the record, so the result is kept in a variable.
  auto* mavoMove = dynamic_cast<MavoMovesData*>(move.get());
  ASSERT_NE(mavoMove, nullptr);
  EXPECT_EQ(mavoMove->ToString(), "TypeOfMove:PlayerAction, MoveMakingSeat: -1, TakeCardID: -1, SelectedColor: -1");
  EXPECT_EQ(factory.CreateGameComparer(), nullptr) << "no comparer registered";

  // Each field gets a different number, so that a value copied into the wrong field would show.
  MavoPreGameData request;
  request.Difficulty = 2;
  request.ScoreLimitIndex = 3;
  request.RoundLimit = 4;
  request.GameValueIndex = 5;
  auto made = factory.PreGameDataToGameData(request);
  auto* state = dynamic_cast<MavoGameData*>(made.get());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Difficulty, 2);
  EXPECT_EQ(state->ScoreLimitIndex, 3);
  EXPECT_EQ(state->RoundLimit, 4);
  EXPECT_EQ(state->GameValueIndex, 0) << "the host sets the stake";
  // The deck has the Regular rules' full size, but its cards are still blank: each has id 0 and
  // lies in the stack.
  ASSERT_EQ(state->Cards.size(), 112u);
  for (const Card& card : state->Cards) {
    EXPECT_EQ(card.CardID, 0);
    EXPECT_EQ(card.Location, Card::CardLocation::Stack);
    EXPECT_EQ(card.Value.Color, 0);
    EXPECT_EQ(card.Value.NumericValue, 0);
  }
  // Only preset 0 has rules registered, so preset 1 throws instead of giving a state without
  // rules.
  request.RulesPresetIndex = 1;
  EXPECT_THROW(factory.PreGameDataToGameData(request), GameDataError);
}
