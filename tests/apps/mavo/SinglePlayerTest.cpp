#include <gtest/gtest.h>

#include "ProgramWorld.h"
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

// The local player as a person plays: on each turn, with the cards lying still, flick the first card the
// rules accept, or tap the stack when none fits.
class Player {
public:
  explicit Player(ProgramWorld& world) : _world(world) {}

  const BaseGameClient* Me() const {
    const MavoGameData* game = _world.Shown();
    if (!game) return nullptr;
    for (const auto& [id, client] : game->ClientsByIDs)
      if (client->ActivityState == BaseGameClient::ClientState::ActiveHuman) return client;
    return nullptr;
  }

  bool MyTurnAtRest() const {
    const MavoGameData* game = _world.Shown();
    const BaseGameClient* me = Me();
    return game && me && game->State == GameState::Ongoing && game->CurrentTurnNum >= 0 && game->CurrentSeat == me->Seat &&
           !PeltoTweener::AnyTweensRunning();
  }

  int PlayableCard() const {
    const MavoGameData& game = *_world.Shown();
    for (const Card* card : *game.CurrentPlayersHand) {
      std::shared_ptr<BaseGameData> copy = game.Clone();
      MavoMovesData move;
      move.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
      move.MoveMakingSeat = Me()->Seat;
      move.TakeCardID = card->CardID;
      if (_world.Game->Rules.ValidateAndApplyMove(dynamic_cast<MavoGameData&>(*copy), move, true).IsValid) return card->CardID;
    }
    return -1;
  }

  // One turn's action; true when something was played or taken.
  bool Act() {
    if (!MyTurnAtRest()) return false;
    const MavoGameData& game = *_world.Shown();
    if (game.MustSelectColorToEndTurn) {
      _world.Game->Main.Table.View->EMoveMade(ColourMove());
      return true;
    }
    if (const int card = PlayableCard(); card >= 0 && _world.Table->FlickCard(card)) {
      ++Flicks;
      return true;
    }
    _world.Table->TapStack();
    ++Takes;
    return true;
  }

  int Flicks = 0;
  int Takes = 0;

private:
  static MavoMovesData ColourMove() {
    MavoMovesData move;
    move.TypeOfMove = BaseMovesData::MoveType::PlayerAction;
    move.TakeCardID = -1;
    move.SelectedColor = 0;
    return move;
  }
  ProgramWorld& _world;
};

// From the main menu's practice button into a one-round game against a computer player.
void StartSinglePlayerGame(ProgramWorld& world) {
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
  world.Game->Rules.Settings.RoundStructure = TurnMechanicsSettings::GameRoundStructure::SingleRound;
  ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/MainMenu/SinglePlayButton"));
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
}

// Plays turns until the game is over or stop() holds; false when neither came within the limit.
bool PlayUntil(ProgramWorld& world, Player& player, const std::function<bool()>& stop) {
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

  Player player(world);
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
  EXPECT_EQ(world.Game->Database.Record.TotalGamesPlayed, 1);
  EXPECT_EQ(world.Game->Database.Record.TotalSingleGamesPlayed, 1);
  EXPECT_EQ(world.Game->Database.Record.GoldCoins, coinsBefore);  // two seats: no entry fee
}

TEST(ProgramSinglePlayer, LosingFocusMidGameAndComingBackPlaysOn) {
  ProgramWorld world;
  StartSinglePlayerGame(world);
  ASSERT_FALSE(HasFatalFailure());
  Player player(world);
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
