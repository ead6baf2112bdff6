// Player clients playing whole games through the room session on the loopback server, with the host on the
// first device and computer players in the seats no human took.
#include <gtest/gtest.h>

#include "ClientWorld.h"

namespace {

using namespace client_test;
using GameState = BaseGameData::GameState;

struct TableCase {
  int humans;
  int seats;
  int pot;  // the winners' coins: the stake of 100 per seat, less the 10 % commission
};

class WholeGameTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(WholeGameTest, EveryClientPaysOnceIsPaidOnceAndSeesTheEnd) {
  const TableCase table = GetParam();
  World world;
  for (int i = 0; i < table.humans; ++i) world.AddDevice("PL_h" + std::to_string(i));
  world.StartGame(table.seats);
  ASSERT_EQ(world.Devices.front()->Shown()->Clients.size(), static_cast<std::size_t>(table.seats));

  ASSERT_TRUE(world.RunUntil([&] { return world.AllShow(GameState::Ended); }, 900)) << "the game never ended";
  world.Step();

  const int entryFee = 100;
  // Every device scored the same final state: the pot goes to the players ranked first, in equal shares.
  const MavoGameData& final = *world.Devices.front()->Shown();
  int winners = 0;
  for (const auto& client : final.Clients) winners += client->EndOfGameRank == 0 ? 1 : 0;
  ASSERT_GE(winners, 1);
  for (const auto& client : final.Clients)
    EXPECT_EQ(client->EndOfGameCoins, client->EndOfGameRank == 0 ? table.pot / winners : 0) << client->IDKey();
  for (auto& device : world.Devices) {
    SCOPED_TRACE(device->Id);
    device->Use();
    EXPECT_GT(device->MovesMade, 0);
    EXPECT_EQ(device->Database.Fees, std::vector<int>{entryFee});
    ASSERT_EQ(device->Database.Rewards.size(), 1u);
    EXPECT_EQ(std::get<2>(device->Database.Rewards.front()), device->Me()->EndOfGameCoins);
    EXPECT_EQ(device->Database.Record.GoldCoins, 5000 - entryFee + device->Me()->EndOfGameCoins);
    EXPECT_EQ(device->Database.PlayedGames, 1);
    EXPECT_EQ(device->RateUs.Value, 9);
    EXPECT_EQ(device->Storage->GetSetting<std::string>("LastRewardedRoomName", std::string()), World::kRoomName);
    EXPECT_TRUE(device->Leaves.empty());
    EXPECT_EQ(device->Analytics.Count("Client_Start"), 1);
    EXPECT_EQ(device->Analytics.Count("Client_Win") + device->Analytics.Count("Client_Loss"), 1);
    EXPECT_GE(device->View2D.RoundOvers, 1);
    // The table never went back to a state that had not counted the player's own moves.
    EXPECT_TRUE(std::is_sorted(device->View2D.ArrangedMyMoves.begin(), device->View2D.ArrangedMyMoves.end()));
  }

  // The final state handled again (a repeated publication, a re-entry without a previous state) pays nothing.
  for (auto& device : world.Devices) {
    device->Use();
    device->Client->GameDataChangedHandlerFromNetwork();
    device->Client->ResetSlaveClient(false);
    device->Client->GameDataChangedHandlerFromNetwork();
    EXPECT_EQ(device->Database.Rewards.size(), 1u) << device->Id;
    EXPECT_EQ(device->Database.Fees.size(), 1u) << device->Id;
    EXPECT_EQ(device->Analytics.CountStartingWith("EndGameHack"), 1) << device->Id;
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, WholeGameTest,
                         ::testing::Values(TableCase{2, 2, 180}, TableCase{2, 4, 360}, TableCase{3, 4, 360},
                                           TableCase{4, 4, 360}),
                         [](const auto& info) {
                           return std::to_string(info.param.humans) + "HumansAt" + std::to_string(info.param.seats);
                         });

}  // namespace
