/*
 * Drives a room clock through two replaceable sources, local ticks and a network time in seconds,
 * so that no test waits for real time to pass. Each test builds its own fixture, moves the local
 * ticks by hand and compares what the clock returns. The clock keeps state between reads: a read
 * that finds a valid network time becomes the base for later ones, so the order of reads inside a
 * test matters.
 */
#include <gtest/gtest.h>

#include "game/MavoGameData.h"
#include "session/RoomClock.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

struct ClockFixture {
  std::int64_t localTicks = 638'400'000'000'000'000;  // some day in the 2020s
  double networkTime = 0;
  RoomClock clock;
  ClockFixture() {
    // The lambdas hold a pointer to this fixture, so a copied fixture's clock would go on reading
    // the original's fields.
    clock.LocalTicksSource = [this] { return localTicks; };
    clock.NetworkTimeSource = [this] { return networkTime; };
  }
  void Advance(double seconds) { localTicks += static_cast<std::int64_t>(seconds * kTicksPerSecond); }
};

TEST(RoomClock, WithoutValidNetworkTimeTheRoomClockIsTheLocalClock) {
  ClockFixture f;
  const double local = f.clock.GetServerTimeSec(true);
  EXPECT_DOUBLE_EQ(f.clock.GetServerTimeSec(false), local);
  f.networkTime = 1000;  // not valid yet
  f.Advance(2.5);
  EXPECT_DOUBLE_EQ(f.clock.GetServerTimeSec(false), f.clock.GetServerTimeSec(true));
}

TEST(RoomClock, TheLastNetworkTimeIsCarriedForwardWhileItIsInvalid) {
  ClockFixture f;
  f.networkTime = 1'700'000'000.0;
  EXPECT_DOUBLE_EQ(f.clock.GetServerTimeSec(false), 1'700'000'000.0);
  f.networkTime = 0;  // lost the service
  f.Advance(4);
  EXPECT_DOUBLE_EQ(f.clock.GetServerTimeSec(false), 1'700'000'004.0);
  f.Advance(1.5);
  EXPECT_DOUBLE_EQ(f.clock.GetServerTimeSec(false), 1'700'000'005.5);
  f.networkTime = 1'700'000'010.0;  // back: the service's value wins again
  EXPECT_DOUBLE_EQ(f.clock.GetServerTimeSec(false), 1'700'000'010.0);
  // The local read stores nothing.
  f.networkTime = 0;
  f.Advance(1);
  (void)f.clock.GetServerTimeSec(true);
  // The base is still the 1'700'000'010 read earlier, plus the one second advanced since.
  EXPECT_DOUBLE_EQ(f.clock.GetServerTimeSec(false), 1'700'000'011.0);
}

TEST(RoomClock, TurnTimeRemaining) {
  ClockFixture f;
  f.networkTime = 5000;
  EXPECT_EQ(f.clock.TurnTimeRemainingSec(nullptr), 0.0f);

  MavoGameData online;
  online.PlayersType = BaseGameData::GamePlayersType::Multiplayer;
  online.EndOfCurrentTurnServerTimeSec = 5012;
  EXPECT_FLOAT_EQ(f.clock.TurnTimeRemainingSec(&online), 12.0f);
  online.IsPaused = true;  // only a single-player game pauses its clock
  EXPECT_FLOAT_EQ(f.clock.TurnTimeRemainingSec(&online), 12.0f);

  MavoGameData single;
  single.PlayersType = BaseGameData::GamePlayersType::Single;
  single.EndOfCurrentTurnServerTimeSec = f.clock.GetServerTimeSec(true) + 7;
  EXPECT_FLOAT_EQ(f.clock.TurnTimeRemainingSec(&single), 7.0f);  // the local clock, not the network's
  single.IsPaused = true;
  single.RemaningTimeAtStartOfPauseSec = 3.25f;
  // This puts the 7 second deadline 93 seconds in the past, so 3.25 can come only from the stored
  // remainder.
  f.Advance(100);
  EXPECT_FLOAT_EQ(f.clock.TurnTimeRemainingSec(&single), 3.25f);  // however long the pause lasts
}

}  // namespace
