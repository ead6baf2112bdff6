#include "ProgramGames.h"

#include <gtest/gtest.h>

#include "core/MavoGameSettings.h"
#include "game/MavoGameData.h"

namespace program_testing {

using GameState = BaseGameData::GameState;

void ReachMainMenuLoggedIn(ProgramWorld& world) {
  ASSERT_TRUE(world.RunUntil([&] { return world.Game->InMainMenu(); }, 10));
  ASSERT_TRUE(world.RunUntil([&] { return world.LoggedIn(); }, 60)) << "the record merged with the account's";
}

void StartSinglePlayerGame(ProgramWorld& world) {
  ReachMainMenuLoggedIn(world);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  world.Game->Main.Settings->RoundStructure = BaseGameSettings::GameRoundStructure::SingleRound;
  ASSERT_TRUE(world.Pointer->Tap("Menu/Screens/MainMenu/SinglePlayButton"));
  ASSERT_TRUE(world.RunUntil([&] { return world.InGame() && world.Shown() && world.Shown()->State == GameState::Ongoing; }, 20));
}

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

}  // namespace program_testing
