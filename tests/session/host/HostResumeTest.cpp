// Becoming host of a room that already holds a game: a saved single-player game resumes paused with its
// stored turn time; a timed online game catches up the time-outs missed while no host ran.
#include <optional>

#include "HostFixture.h"

namespace host_test {
namespace {

using GameState = BaseGameData::GameState;
using PlayersType = BaseGameData::GamePlayersType;

TEST_F(HostFixture, ASavedSinglePlayerGameResumesPausedWithItsStoredTurnTime) {
  std::shared_ptr<BaseGameData> saved = DealtGame(PlayersType::Single, 2, 3);
  storage->SetSavedGameData(saved);
  storage->SetTimersDataOnSingleQuitSec(7.5f);
  OpenRoom({.playersType = PlayersType::Single, .targetPlayers = 2, .turnTimeIndex = 3});
  ASSERT_EQ(Game().State, GameState::Ongoing);
  EXPECT_TRUE(Game().IsPaused);
  EXPECT_FLOAT_EQ(Game().RemaningTimeAtStartOfPauseSec, 7.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(host->TurnTimeRemainingSec()), 7.5f);
  RunFor(60);  // paused: nothing runs out
  EXPECT_EQ(Game().CurrentTurnNum, 3);
  host->SetPauseSingle(false);
  RunFor(7.5 + settings->TurnEndGraceTime - 0.1);
  EXPECT_EQ(Game().CurrentTurnNum, 3);
  RunFor(0.2);
  EXPECT_EQ(Game().CurrentTurnNum, 4);
}

class HostCatchUp : public HostFixture {
protected:
  // The room holds a timed online game whose current turn began 3.5 turn lengths ago.
  void BecomeHostLate(int turnLengthSec) {
    settings->GameTimesLowToHigh[1] = turnLengthSec;
    storage->SetSavedGameData(std::shared_ptr<BaseGameData>(DealtGame(PlayersType::Multiplayer, 2, 1)));
    room->RoomStateOverride = [this] {
      std::unique_ptr<MavoGameData> game = DealtGame(PlayersType::Multiplayer, 2, 1);
      if (!turnEnd) turnEnd = room->GetServerTimeSec(false) - 2.5 * 12;
      game->EndOfCurrentTurnServerTimeSec = *turnEnd;
      return std::unique_ptr<BaseGameData>(std::move(game));
    };
    OpenRoom({.targetPlayers = 2, .turnTimeIndex = 1});
  }
  std::optional<double> turnEnd;
};

TEST_F(HostCatchUp, MissedTimeoutsAreAppliedAndTheNextTurnEndsOnTime) {
  BecomeHostLate(12);
  ASSERT_EQ(Game().State, GameState::Ongoing);
  EXPECT_EQ(Game().CurrentTurnNum, 6);  // three time-outs in a row
  EXPECT_NEAR(host->TurnTimeRemainingSec(), 6.0, 0.1);  // half a turn length ahead
  EXPECT_TRUE(host->IsInvoking("TurnTimeout"));
}

TEST_F(HostCatchUp, ATimedGameWithTurnsOfNoLengthDoesNotLoop) {
  platform::LogCapture log;
  BecomeHostLate(0);
  EXPECT_EQ(Game().CurrentTurnNum, 3);
  EXPECT_TRUE(log.Contains("no catch-up"));
  EXPECT_FALSE(host->IsInvoking("TurnTimeout"));
  RunFor(5);
  EXPECT_EQ(Game().CurrentTurnNum, 3);
}

}  // namespace
}  // namespace host_test
