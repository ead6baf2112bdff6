// What a player pays and is paid for a game, in coins, with the game's own settings (stakes 100, 250,
// 500, ...; a 10 % house commission; 50 coins for a game against two or three computer players, 100 for
// winning one against one): the states come from the room as the host publishes them.
#include <gtest/gtest.h>

#include "ClientWorld.h"
#include "TableBuilder.h"

namespace {

using namespace client_test;
using GameState = BaseGameData::GameState;
using PlayersType = BaseGameData::GamePlayersType;

constexpr const char* kMe = "PL_me";

struct PayoutCase {
  const char* name;
  PlayersType type;
  int stakeIndex;
  std::vector<std::vector<std::int32_t>> sheets;  // per seat; seat 0 is me
  int fee;                                        // charged when play begins
  std::vector<int> coins;                         // EndOfGameCoins per seat at the end
  int leftBeforeTheEnd = 0;                       // players gone from the final state (last seats)
};

// Builds one state of a case with the first `players` seats taken, me at seat 0. Seats are added
// in order, so the index in Clients equals the seat number, which the score loop in the test
// relies on.
std::shared_ptr<MavoGameData> Table(const PayoutCase& c, GameState state, int players) {
  std::vector<SeatSpec> seats;
  for (int seat = 0; seat < players; ++seat) seats.push_back({seat == 0 ? kMe : "PL_p" + std::to_string(seat), seat});
  auto table = MakeTable(state, seats, state == GameState::Ongoing ? 0 : 40, 0);
  table->PlayersType = c.type;
  table->GameValueIndex = c.stakeIndex;
  // Replaces the seat count set by MakeTable with the size of the whole table. In the case where
  // one of four has left, three seats remain but this stays 4, and the pot is still 400, paying
  // 360.
  table->TargetPlayersNum = static_cast<int>(c.sheets.size());
  return table;
}

TEST(PayoutTest, TheFeeIsTheStakeAndTheWinnersShareThePotLessTheCommission) {
  // The highest sheet total wins, so {20, 10} and {10, 20} tie at 30. In multiplayer and private
  // games the pot is stake times seats, less a tenth, split in whole coins: 3 x 250 = 750, less 75
  // is 675, and two winners get 337 each. Against two or three computer players the figures match
  // 50 per seat with no commission: 3 x 50 = 150, or 4 x 50 = 200 shared by two as 100.
  const PayoutCase cases[] = {
      {"two players, I win", PlayersType::Multiplayer, 0, {{30}, {0}}, 100, {180, 0}},
      {"two players, I lose", PlayersType::Multiplayer, 0, {{0}, {30}}, 100, {0, 180}},
      {"two players, both level", PlayersType::Multiplayer, 0, {{20, 10}, {10, 20}}, 100, {90, 90}},
      {"three players, I win", PlayersType::Multiplayer, 0, {{40}, {0}, {10}}, 100, {270, 0, 0}},
      {"three players, two level at the top", PlayersType::Multiplayer, 0, {{25}, {25}, {0}}, 100, {135, 135, 0}},
      {"three players at 250, an odd pot shared by two", PlayersType::Multiplayer, 1, {{5}, {0}, {5}}, 250,
       {337, 0, 337}},
      {"four players, I win", PlayersType::Multiplayer, 0, {{50}, {0}, {0}, {12}}, 100, {360, 0, 0, 0}},
      {"four players, three level at the top", PlayersType::Multiplayer, 0, {{9}, {9}, {0}, {9}}, 100,
       {120, 120, 0, 120}},
      {"four players at 500, all level", PlayersType::Multiplayer, 2, {{0}, {0}, {0}, {0}}, 500, {450, 450, 450, 450}},
      {"four players, one left before the end: the pot counts the whole table", PlayersType::Multiplayer, 0,
       {{50}, {0}, {0}, {12}}, 100, {360, 0, 0}, 1},
      {"private game of three", PlayersType::Private, 0, {{0}, {7}, {3}}, 100, {0, 270, 0}},
      {"against one computer player: free, a fixed prize", PlayersType::Single, 0, {{8}, {0}}, 0, {100, 0}},
      {"against two computer players", PlayersType::Single, 0, {{8}, {0}, {1}}, 50, {150, 0, 0}},
      {"against three computer players, two level", PlayersType::Single, 0, {{8}, {8}, {1}, {0}}, 50,
       {100, 100, 0, 0}},
  };
  for (const PayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Device& me = world.AddDevice(kMe);
    me.AutoPlay = false;
    me.Use();
    // Read before the first state is fed, because the fee is taken as soon as play begins.
    const int coinsBefore = me.Database.Record.GoldCoins;
    const int players = static_cast<int>(c.sheets.size());
    // Puts the state in the room first, then has the client fetch it through its network handler,
    // unlike the local tests, which pass the state in directly.
    auto feed = [&](std::shared_ptr<MavoGameData> state) {
      me.Room->RoomState = state;
      me.Client->GameDataChangedHandlerFromNetwork();
    };
    feed(Table(c, GameState::WaitingForPlayer, players));
    feed(Table(c, GameState::Ongoing, players));
    // A free game must leave the list empty; an entry of 0 would fail here.
    EXPECT_EQ(me.Database.Fees, c.fee ? std::vector<int>{c.fee} : std::vector<int>{});

    auto ended = Table(c, GameState::Ended, players - c.leftBeforeTheEnd);
    // Sheets go only into the final state. EndOfGameCoins is never set by the test, so the values
    // read back below were worked out on the way through the client.
    for (int seat = 0; seat < players - c.leftBeforeTheEnd; ++seat)
      Client(*ended, ended->Clients[static_cast<std::size_t>(seat)]->IDKey()).ScoreSheet = c.sheets[static_cast<std::size_t>(seat)];
    feed(ended);

    const MavoGameData* shown = me.Shown();
    ASSERT_NE(shown, nullptr);
    std::vector<int> coins;
    for (int seat = 0; seat < players - c.leftBeforeTheEnd; ++seat) coins.push_back(shown->ClientBySeat(seat)->EndOfGameCoins);
    EXPECT_EQ(coins, c.coins);
    // Losing also records one reward, of 0 coins, so the count is 1 in every case.
    ASSERT_EQ(me.Database.Rewards.size(), 1u);
    EXPECT_EQ(std::get<2>(me.Database.Rewards.front()), c.coins.front());
    // Net change over the game: a two-player win gives -100 + 180 = +80, a loss -100.
    EXPECT_EQ(me.Database.Record.GoldCoins, coinsBefore - c.fee + c.coins.front());
    // What the result screen adds to the profile strip.
    EXPECT_EQ(me.View2D.endOfGameCoins, c.coins.front());
  }
}

}  // namespace
