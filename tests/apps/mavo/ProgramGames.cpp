/*
 * Drives whole games through the program's own buttons, for tests to build on. Starting a game
 * first goes through the menu and login wait, play then alternates one player action with one
 * frame, and the return trip ends when the menu can be tapped.
 */
#include "ProgramGames.h"

#include <gtest/gtest.h>

#include "core/MavoGameSettings.h"
#include "game/MavoGameData.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "platform/toolkit/Stage.h"

namespace program_testing {

using GameState = BaseGameData::GameState;

void ReachMainMenuLoggedIn(ProgramWorld& world) {
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  ASSERT_TRUE(world.RunUntil([&] { return world.LoggedIn(); }, 60)) << "the record merged with the account's";
}

void StartSinglePlayerGame(ProgramWorld& world) {
  ReachMainMenuLoggedIn(world);
  // A fatal assertion only returns from the helper it fails in, so the failure has to be looked up
  // here before going on.
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
  ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/MainMenu/SinglePlayButton"));
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
}

bool PlayUntil(ProgramWorld& world, HeadlessPlayer& player, const std::function<bool()>& stop) {
  // The limit counts frames, 72,000 of them, so a stuck game ends the loop with false.
  for (int frame = 0; frame < 60 * 60 * 20; ++frame) {
    const MavoGameData* game = world.Shown();
    if (game && game->State == GameState::Ended) return true;
    if (stop && stop()) return true;
    player.Act();
    world.Step();
  }
  return false;
}

void BackToMenuFromGameOver(ProgramWorld& world) {
  // Looks the node up afresh on each call, and needs it present, active and not out of the
  // pointer's reach.
  auto reachable = [&](const char* path) {
    const platform::toolkit::Node* node = world.Game->Stage.FindOrNull(path);
    return node && node->ActiveInHierarchy() && world.Pointer->Reaches(*node);
  };
  ASSERT_TRUE(world.RunUntil([&] { return reachable("Hud/GameOver/BottomButtons/BackToMenu"); }, 20)) << "the game-over screen";
  ASSERT_TRUE(world.Pointer->Tap("Hud/GameOver/BottomButtons/BackToMenu"));
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu() && reachable("Menu/Screens/MainMenu/SinglePlayButton"); }, 20))
      << "the main menu";
}

}  // namespace program_testing
