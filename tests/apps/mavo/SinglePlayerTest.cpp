#include <gtest/gtest.h>

#include "HeadlessPlayer.h"
#include "ProgramGames.h"
#include "ProgramWorld.h"
#include "backend/account/DatabaseMaster.h"
#include "SnapshotCheck.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/MavoGameData.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/MavoGameClient.h"
#include "game/BasePreGameData.h"
#include "platform/ads/MobileAds.h"
#include "platform/engine/Engine.h"
#include "game/MavoGameDataManipulator.h"
#include "game/MavoMovesData.h"
#include "platform/toolkit/Node.h"
#include "session/MavoSlaveClient.h"
#include "table/tween/PeltoTweener.h"
#include "platform/toolkit/Label.h"
#include "table/view2d/MavoGameSeatView.h"
#include "table/view2d/MavoGameView2D.h"
#include "table/view3d/MavoGameView3D.h"
#include "ui/screens/MavoMenuView.h"

namespace program_testing {
namespace {

using GameState = BaseGameData::GameState;
using State = BaseFlowMaster::FlowState;

TEST(ProgramSinglePlayer, AGameFromTheMenuPlayedToItsEndAndBack) {
  ProgramWorld world;
  StartSinglePlayerGame(world);
  ASSERT_FALSE(HasFatalFailure());
  const int coinsBefore = world.Game->Main.Backend.Database->Player()->GoldCoins;
  EXPECT_EQ(world.Shown()->PlayersType, BaseGameData::GamePlayersType::Single);
  EXPECT_EQ(world.Shown()->ClientsByIDs.size(), 2u);
  // The head-up display: the player at the bottom, the computer player across the table, no one beside.
  const std::vector<MavoGameSeatView*>& seats = world.Game->Main.Hud.Seats;
  ASSERT_EQ(seats.size(), 4u);
  EXPECT_EQ(seats[0]->PlayerName->Text(), world.Game->Main.Backend.Database->Player()->FullName);
  EXPECT_TRUE(seats[2]->SeatObject->ActiveSelf());
  EXPECT_FALSE(seats[2]->PlayerName->Text().empty());
  EXPECT_FALSE(seats[1]->SeatObject->ActiveSelf());
  EXPECT_FALSE(seats[3]->SeatObject->ActiveSelf());

  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return player.MyTurnAtRest() && player.Flicks + player.Takes == 2; }));
  testing_support::ExpectMatchesReferenceIn("tests/apps/mavo/reference", "single-player-table", world.Draw(), 60, 0.02);
  ASSERT_TRUE(PlayUntil(world, player, nullptr));
  ASSERT_TRUE(world.Shown());
  ASSERT_EQ(world.Shown()->State, GameState::Ended) << "flicks " << player.Flicks << ", takes " << player.Takes;
  EXPECT_GT(player.Flicks, 0);

  // The game-over screen's way home: back to the main menu.
  world.RunUntil([] { return false; }, 3);
  world.Game->Main.Hud.View->BackToMenu();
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

namespace program_testing {
namespace {

// With ads between rounds on, the end of a round shows one interstitial (the stand-in SDK's placeholder)
// and the next round starts once the player has closed it.
TEST(ProgramSinglePlayer, AnAdBetweenRoundsAndThenTheNextRound) {
  platform::ads::MobileAds::ResetForTests();
  ProgramWorld world;
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::Multiround;
  world.Game->Main.Settings->ShowAdBetweenRounds = true;
  // A game of rounds against a computer player, as the offline tournament starts one.
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Get().CreatePreGameData();
  request->PlayersType = BaseGameData::GamePlayersType::Single;
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  request->TargetPlayersNum = 2;
  request->RoundLimit = 3;
  world.Game->Main.Flow->PlayNow(request);
  ASSERT_TRUE(world.RunUntil([&] { return world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
  ASSERT_EQ(world.Shown()->RoundLimit, 3);
  EXPECT_FALSE(platform::ads::MobileAds::Showing());

  HeadlessPlayer player(*world.Game, *world.Table, *world.Pointer);
  ASSERT_TRUE(PlayUntil(world, player, [&] { return world.Shown()->State == GameState::EndOfRound; }));
  ASSERT_TRUE(world.RunUntil([] { return platform::ads::MobileAds::Showing() != nullptr; }, 30)) << "no ad after the round";
  world.RunUntil([] { return false; }, 10);  // the ad stays until it is closed; the table waits
  EXPECT_EQ(world.Shown()->State, GameState::EndOfRound);

  platform::ads::MobileAds::Showing()->Close();
  ASSERT_TRUE(world.RunUntil([&] { return world.Shown()->State == GameState::Ongoing; }, 30));
  const auto* first = dynamic_cast<const MavoGameClient*>(world.Shown()->Clients.front().get());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ScoreSheet.size(), 1u) << "the second round is dealt";
  EXPECT_FALSE(platform::ads::MobileAds::Showing());
  platform::ads::MobileAds::ResetForTests();
}

}  // namespace
}  // namespace program_testing
