#pragma once
// Games played through the program as a player would: from the menu's buttons, turn by turn.
#include <functional>

#include "HeadlessPlayer.h"
#include "ProgramWorld.h"

namespace program_testing {

// Waits for the main menu and the device account's login (assertions: check HasFatalFailure after).
void ReachMainMenuLoggedIn(ProgramWorld& world);
// From the main menu's practice button into a one-round game against a computer player.
void StartSinglePlayerGame(ProgramWorld& world);
// Plays turns until the game is over or stop() holds; false when neither came within the limit.
bool PlayUntil(ProgramWorld& world, HeadlessPlayer& player, const std::function<bool()>& stop);
// From a finished game's game-over screen, once its popups let the button be pressed, back to the main
// menu, and until the menu takes touches again.
void BackToMenuFromGameOver(ProgramWorld& world);

}  // namespace program_testing
