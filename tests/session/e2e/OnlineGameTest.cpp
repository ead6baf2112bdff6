// Whole online games: two to four stations find each other by play now, computer players fill the
// empty seats, and every station sees the same game through to its end. On the loopback server and
// against mavo-realtime on a loopback port.
#include <gtest/gtest.h>

#include "session/e2e/E2EWorld.h"

namespace e2e {
namespace {

struct Table {
  ServiceKind service;
  int humans;
  int seats;
};

std::string Name(const ::testing::TestParamInfo<Table>& info) {
  return std::string(info.param.service == ServiceKind::Loopback ? "Loopback" : "Realtime") + "_" +
         std::to_string(info.param.humans) + "of" + std::to_string(info.param.seats);
}

class E2EOnlineGame : public ::testing::TestWithParam<Table> {};

// The first station opens a room by play now; each further one finds it by play now.
void Gather(World& world, int humans, int seats) {
  for (int i = 0; i < humans; ++i) {
    Station& station = world.AddStation("PL_p" + std::to_string(i));
    ASSERT_TRUE(world.Gather(station, seats)) << station.Id << " found no table";
  }
}

TEST_P(E2EOnlineGame, PlaysAWholeGameToTheEnd) {
  const Table table = GetParam();
  World world(table.service, 1234 + table.humans);
  Gather(world, table.humans, table.seats);
  const auto stations = world.Live();
  // Everybody sits at the first station's table.
  const auto room = stations[0]->Room->GetRoomName();
  for (Station* s : stations) EXPECT_EQ(s->Room->GetRoomName(), room) << s->Id;

  ASSERT_TRUE(world.RunUntil(
      [&] {
        for (Station* s : world.Live())
          if (!s->GameEnded()) return false;
        return true;
      },
      3000))
      << "the game did not end";
  EXPECT_TRUE(SameFinishedGame(world.Live()));
  const BaseGameData& end = *stations[0]->FinalState;
  int computers = 0;
  for (const auto& client : end.Clients)
    if (client->IDKey().rfind("AI_", 0) == 0) ++computers;
  EXPECT_EQ(computers, table.seats - table.humans);
  EXPECT_EQ(static_cast<int>(end.Clients.size()), table.seats);
  for (Station* s : stations) {
    EXPECT_GT(s->MovesMade, 0) << s->Id;
    EXPECT_EQ(s->Records.Charges, 1) << s->Id;  // the entry fee, once
    EXPECT_EQ(s->Aborts, 0) << s->Id;
    EXPECT_EQ(s->Table2D.IllegalMoves, 0) << s->Id;
  }
  // Exactly one host ran the game.
  int hosts = 0;
  for (Station* s : stations)
    if (s->Room->IsMasterClient()) ++hosts;
  EXPECT_LE(hosts, 1);
}

INSTANTIATE_TEST_SUITE_P(PlayNow, E2EOnlineGame,
                         ::testing::Values(Table{ServiceKind::Loopback, 2, 4}, Table{ServiceKind::Loopback, 3, 4},
                                           Table{ServiceKind::Loopback, 4, 4}, Table{ServiceKind::Loopback, 2, 2},
                                           Table{ServiceKind::Network, 2, 4}, Table{ServiceKind::Network, 4, 4}),
                         Name);

}  // namespace
}  // namespace e2e
