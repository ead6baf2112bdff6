#include <gtest/gtest.h>

#include "HeadlessPlayer.h"
#include "ProgramWorld.h"
#include "backend/account/DatabaseMaster.h"
#include "SnapshotCheck.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/MavoGameData.h"
#include "platform/engine/Engine.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoMovesData.h"
#include "platform/toolkit/Node.h"
#include "session/MavoSlaveClient.h"
#include "table/tween/PeltoTweener.h"
#include "table/view3d/MavoGameView3D.h"
#include "ui/screens/MavoMenuView.h"

namespace program_testing {
namespace {

using GameState = BaseGameData::GameState;
using State = BaseFlowMaster::FlowState;

// From the main menu's practice button into a one-round game against a computer player.
void StartSinglePlayerGame(ProgramWorld& world) {
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
  ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/MainMenu/SinglePlayButton"));
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
}

// Plays turns until the game is over or stop() holds; false when neither came within the limit.
bool PlayUntil(ProgramWorld& world, HeadlessPlayer& player, const std::function<bool()>& stop) {
  for (int frame = 0; frame < 60 * 60 * 20; ++frame) {
    const MavoGameData* game = world.Shown();
    if (game && game->State == GameState::Ended) return true;
    if (stop && stop()) return true;
    player.Act();
    world.Step();
  }
  return false;
}

TEST(ProgramSinglePlayer, AGameFromTheMenuPlayedToItsEndAndBack) {
  ProgramWorld world;
  const int coinsBefore = 2000;
  StartSinglePlayerGame(world);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(world.Shown()->PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(world.Shown()->ClientsByIDs.size(), 2u);

  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return player.MyTurnAtRest() && player.Flicks + player.Takes == 2; }));
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "single-player-table", world.Draw(), 60, 0.02);
  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  ASSERT_TRUE(world.Shown());
  ASSERT_EQ(world.Shown()->State, GameState::Ended) << "flicks " << player.Flicks << ", takes " << player.Takes;
  EXPECT_GT(player.Flicks, 0);
  EXPECT_GE(world.Game->GameScreens.RoundOvers, 1);  // the game-over screen was asked for

  // The game-over screen's way home: back to the main menu.
  world.RunUntil([] { return false; }, 3);
  world.Game->GameScreens.ELeaveRequested(false);
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->Main.Flow->State() == State::Menu; }, 10));
  EXPECT_EQ(world.Game->Main.Menu.Menu->CurrentScreen, BaseMenuView::MenuScreenName::MainMenu);
  EXPECT_FALSE(world.Game->Main.Storage->SavedGameData());
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->TotalGamesPlayed, 0);  // counts online games only
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->TotalSingleGamesPlayed, 1);
  EXPECT_EQ(world.Game->Main.Backend.Database->Player()->GoldCoins, coinsBefore);  // two seats: no entry fee
}

TEST(ProgramSinglePlayer, LosingFocusMidGameAndComingBackPlaysOn) {
  ProgramWorld world;
  StartSinglePlayerGame(world);
  ASSERT_FALSE(HasFatalFailure());
  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return player.Flicks + player.Takes == 3; }));
  const int turn = world.Shown()->CurrentTurnNum;
  platform::Application& app = world.Runner.GetEngine().App();
  app.DispatchFocus(false);
  app.DispatchPause(true);
  world.RunUntil([] { return false; }, 20);  // away for a while
  EXPECT_TRUE(world.InGame());
  EXPECT_EQ(world.Shown()->CurrentTurnNum, turn) << "nothing moves while the app is away";
  app.DispatchPause(false);
  app.DispatchFocus(true);
  world.Step();
  EXPECT_TRUE(world.InGame());
  world.Game->Main.Flow->PauseClicked(false);  // the pause screen's resume button
  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  EXPECT_EQ(world.Shown()->State, GameState::Ended);
  EXPECT_GT(world.Shown()->CurrentTurnNum, turn);
}

}  // namespace
}  // namespace program_testing
