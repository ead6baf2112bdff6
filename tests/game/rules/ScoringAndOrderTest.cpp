// Final scoring, the game-over test, the hand order and the shuffles.
#include <map>

#include "RulesFixture.h"

namespace rules_test {
namespace {

using GameState = BaseGameData::GameState;

// Fixes the stake, the commission and the single-player payouts, so that the coin amounts in the
// tests can be worked out by hand.
class ScoringTest : public RulesFixture {
protected:
  ScoringTest() {
    // With a single stake in the list, each multiplayer table here is played for 100 unless a test
    // replaces the list.
    Registry.Settings.GameValuesLowToHigh = {100};
    Registry.Settings.HouseCommission = 0.1f;
    Registry.Settings.SinglePlayerGameCost = 20;
    Registry.Settings.SinglePlayer1on1GameWin = 30;
  }
  // Makes one player for each score sheet, with no hands dealt. The sheets are written after the
  // table is built, so MakeTable plays no part in the scores.
  std::unique_ptr<MavoGameData> Ended(const std::vector<std::vector<std::int32_t>>& sheets) {
    auto state = MakeTable({.players = static_cast<int>(sheets.size()), .board = {Num(R, 5)}, .state = GameState::Ended});
    for (std::size_t i = 0; i < sheets.size(); ++i) static_cast<MavoGameClient&>(*state->Clients[i]).ScoreSheet = sheets[i];
    return state;
  }
  // Keyed by player id because scoring reorders Clients. The values are score, rank and coins, in
  // that order.
  static std::map<std::string, std::vector<int>> Results(const MavoGameData& state) {
    std::map<std::string, std::vector<int>> results;
    for (const auto& c : state.Clients) results[c->IDKey()] = {c->EndOfGameScore, c->EndOfGameRank, c->EndOfGameCoins};
    return results;
  }
};

TEST_F(ScoringTest, RanksCountTheScoresThatDifferFromTheLeader) {
  // Four players at stake 100 with 10 % commission: 360 coins for the winner.
  auto state = Ended({{50}, {60, 40}, {80}, {30, 50}});
  // The sheets add up to 50, 100, 80 and 80. The pot is 4 * 100 less 40. Rank goes up by one for
  // each player below the leader's score, so the two players with 80 get ranks 1 and 2 rather than
  // sharing one.
  Manipulator.CalculateGameEndingScoring(*state);
  EXPECT_EQ(state->Clients[0]->ID, "P1");  // Clients itself is sorted, ties in list order
  EXPECT_EQ(state->Clients[1]->ID, "P2");
  EXPECT_EQ(state->Clients[2]->ID, "P3");
  EXPECT_EQ(state->Clients[3]->ID, "P0");
  EXPECT_EQ(Results(*state), (std::map<std::string, std::vector<int>>{
                                 {"P1", {100, 0, 360}}, {"P2", {80, 1, 0}}, {"P3", {80, 2, 0}}, {"P0", {50, 3, 0}}}));
}

TEST_F(ScoringTest, TiedWinnersShareThePrize) {
  // Three players: 270 coins, two winners of 135.
  auto state = Ended({{100}, {80}, {60, 40}});
  // The pot is 3 * 100 less 30, halved between P0 and P2. Both have rank 0 and the next player has
  // rank 1, so a shared win leaves no gap in the ranks.
  Manipulator.CalculateGameEndingScoring(*state);
  EXPECT_EQ(Results(*state), (std::map<std::string, std::vector<int>>{
                                 {"P0", {100, 0, 135}}, {"P2", {100, 0, 135}}, {"P1", {80, 1, 0}}}));
  // Scoring has reordered Clients, so this checks that the cards and the derived piles still fit
  // the state.
  EXPECT_EQ(InvariantProblems(*state), "");
}

TEST_F(ScoringTest, TheShareIsRoundedDown) {
  Registry.Settings.HouseCommission = 0;
  Registry.Settings.GameValuesLowToHigh = {50};
  auto state = Ended({{10}, {10}, {10}, {5}});  // 200 coins for three
  Manipulator.CalculateGameEndingScoring(*state);
  // 200 / 3 is 66.67, so each winner gets 66 and the remaining 2 coins go to nobody.
  for (const auto& c : state->Clients) EXPECT_EQ(c->EndOfGameCoins, c->EndOfGameRank == 0 ? 66 : 0);
}

TEST_F(ScoringTest, ASinglePlayerLeftTakesThePayout) {
  auto state = Ended({{10}});
  state->PlayersType = BaseGameData::GamePlayersType::Single;
  Manipulator.CalculateGameEndingScoring(*state);
  EXPECT_EQ(state->Clients[0]->EndOfGameRank, 0);
  // Alone at the table the player gets SinglePlayerGameCost, here 20; the stake of 100 and the
  // commission play no part.
  EXPECT_EQ(state->Clients[0]->EndOfGameCoins, 20);
  auto oneOnOne = Ended({{10}, {20}});
  oneOnOne->PlayersType = BaseGameData::GamePlayersType::Single;
  Manipulator.CalculateGameEndingScoring(*oneOnOne);
  // Against one opponent the winner gets SinglePlayer1on1GameWin instead. The lookup goes by id,
  // since P1 won and the list may have been reordered.
  EXPECT_EQ(Client(*oneOnOne, "P1").EndOfGameCoins, 30);
  EXPECT_EQ(Client(*oneOnOne, "P0").EndOfGameCoins, 0);
}

TEST_F(ScoringTest, TheGameOverTestHoldsOnlyInARunningGame) {
  struct Case {
    GameState state;
    int chain;
    bool handEmpty;
    GameState expected;
  };
  // Only the first case ends the game: it is running, no TwoPlus chain is open and the hand of the
  // current player is empty. Each other case changes one of these conditions and must leave the
  // state as it was.
  for (Case c : {Case{GameState::Ongoing, 0, true, GameState::Ended}, Case{GameState::Ongoing, 1, true, GameState::Ongoing},
                 Case{GameState::Ongoing, 0, false, GameState::Ongoing},
                 Case{GameState::EndOfRound, 0, true, GameState::EndOfRound},
                 Case{GameState::WaitingForReturningPlayers, 0, true, GameState::WaitingForReturningPlayers}}) {
    auto state = MakeTable({.hands = {c.handEmpty ? std::vector<int>{} : std::vector<int>{Num(B, 3)}, {Num(G, 4)}},
                            .board = {Num(R, 5)}, .chain = c.chain, .state = c.state});
    Manipulator.CheckGameOverAndFinalizeGameData(*state);
    EXPECT_EQ(state->State, c.expected);
  }
  // Seat 3 does not exist at a table of two. The full check accepts that and changes nothing,
  // while the direct question about the current player throws.
  auto state = MakeTable({.hands = {{}, {Num(G, 4)}}, .board = {Num(R, 5)}, .currentSeat = 3});
  Manipulator.CheckGameOverAndFinalizeGameData(*state);  // nobody at the seat
  EXPECT_EQ(state->State, GameState::Ongoing);
  EXPECT_THROW(Manipulator.IsGameOverForCurrentPlayer(*state), std::logic_error);
}

class OrderTest : public RulesFixture {};

TEST_F(OrderTest, HandsSortJokersFirstThenByColourAndNumber) {
  auto state = MakeTable({.hands = {{Num(R, 3), King(), MavoCard(B), Num(B, 1), SwitchColor()}, {Num(G, 4)}}, .board = {Num(R, 5)}});
  // MakeTable has already sorted the hand. Jokers come first although their ids, 104 and 110, are
  // the highest in it; after them blue comes before red, and within blue index 0 before index 12.
  EXPECT_EQ(HandIds(*state, "P0"), (std::vector<int>{SwitchColor(), King(), Num(B, 1), MavoCard(B), Num(R, 3)}));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(state->CardByID(HandIds(*state, "P0")[static_cast<std::size_t>(k)])->PositionInSeq, k);

  // Checks ties and all special faces of one colour. The two blue threes have ids 2 and 54 yet end
  // up side by side, so plain id order would not pass.
  auto second = MakeTable({.hands = {{Num(B, 9), TwoPlus(B), Num(B, 1), PlusCard(B), StopCard(B), Direction(B), Num(B, 3),
                                      King(1), SuperMavo(), King(0), Num(B, 3, 1)},
                                     {Num(G, 4)}},
                           .board = {Num(R, 5)}});
  EXPECT_EQ(HandIds(*second, "P0"), (std::vector<int>{SuperMavo(), King(0), King(1), Num(B, 1), TwoPlus(B), Num(B, 3),
                                                      Num(B, 3, 1), Num(B, 9), PlusCard(B), StopCard(B), Direction(B)}));
  Card card;
  // A null card sorts behind a real one from either side, and two nulls are equal, which keeps the
  // comparison consistent.
  EXPECT_GT(MavoGameDataManipulator::SortJokersColorNumeric(nullptr, &card), 0);
  EXPECT_LT(MavoGameDataManipulator::SortJokersColorNumeric(&card, nullptr), 0);
  EXPECT_EQ(MavoGameDataManipulator::SortJokersColorNumeric(nullptr, nullptr), 0);
}

TEST_F(OrderTest, ShuffleByOrderPlacesTheNamedFacesFirst) {
  const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(0);
  auto face = [&](int id) {
    Card card;
    card.SetID(id, rules);
    return card;
  };
  std::vector<Card> cards = {face(Num(G, 7)), face(Num(R, 5)), face(Num(R, 5, 1)), face(Num(B, 1))};
  // Marks one card, to show that the other fields travel with it when it is moved.
  cards[1].OwnerPlayerID = "kept";
  cards[1].MoveType = Card::MovmentType::Deal;
  // The order names faces, not ids, so both red fives match. Each entry uses up one card: the
  // first takes id 30, the third takes the copy with id 82, and the green seven, which is not
  // named, comes last.
  Manipulator.ShuffleByOrder(cards, {face(Num(R, 5)).Value, face(Num(B, 1)).Value, face(Num(R, 5)).Value});
  std::vector<int> ids, positions;
  for (const Card& card : cards) {
    ids.push_back(card.CardID);
    positions.push_back(card.PositionInSeq);
    EXPECT_EQ(card.Location, Card::CardLocation::Stack);
    EXPECT_EQ(card.LocationAtStart, Card::CardLocation::Stack);
  }
  EXPECT_EQ(ids, (std::vector<int>{Num(R, 5), Num(B, 1), Num(R, 5, 1), Num(G, 7)}));
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(cards[0].OwnerPlayerID, "kept");
  EXPECT_EQ(cards[0].MoveType, Card::MovmentType::Deal);
}

TEST_F(OrderTest, ShuffleListDrawsAUniformInsertionPermutation) {
  // The permutation of three cards is built by inserting 0, 1, 2 at a random index up to i: all six orders
  // come up, each about as often.
  const MavoRulesSet& rules = MavoGameRulesProxy::RulesOf(0);
  std::map<std::vector<int>, int> seen;
  for (int round = 0; round < 6000; ++round) {
    std::vector<Card> cards(3);
    for (int i = 0; i < 3; ++i) cards[static_cast<std::size_t>(i)].SetID(i, rules);
    Manipulator.ShuffleList(cards);
    std::vector<int> ids;
    for (int k = 0; k < 3; ++k) {
      ids.push_back(cards[static_cast<std::size_t>(k)].CardID);
      EXPECT_EQ(cards[static_cast<std::size_t>(k)].PositionInSeq, k);
    }
    ++seen[ids];
  }
  EXPECT_EQ(seen.size(), 6u);
  // 6000 rounds over six orders give 1000 each on average. The standard deviation is about 29, so
  // a margin of 150 is roughly five of them and a fair shuffle practically never fails.
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150);

  // The draws are fixed by the seed: insertion indexes 0, then Range(0, 2), then Range(0, 3).
  platform::SeededRandom replay(99), source(99);
  // Two generators with the same seed: one feeds the shuffle, the other repeats its draws below.
  // This works only while the shuffle makes exactly the same calls in the same order.
  Manipulator.RandomSourceRef = &source;
  std::vector<Card> cards(3);
  for (int i = 0; i < 3; ++i) cards[static_cast<std::size_t>(i)].SetID(i, rules);
  Manipulator.ShuffleList(cards);
  std::vector<int> permutation;
  // The upper bound is exclusive, so i can also go to the end. Draws of 0, 0 and 1 build 0, then 1
  // 0, then 1 2 0.
  for (int i = 0; i < 3; ++i) permutation.insert(permutation.begin() + replay.Range(0, i + 1), i);
  // The permutation is read as card to position: with 1 2 0, card 0 goes to position 1, card 1 to
  // position 2 and card 2 to position 0.
  for (const Card& card : cards) EXPECT_EQ(card.PositionInSeq, permutation[static_cast<std::size_t>(card.CardID)]);
}

}  // namespace
}  // namespace rules_test
