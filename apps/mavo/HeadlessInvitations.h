#pragma once
// The headless program's ways into a game with people it knows, for `mavo --headless --play` and the
// program's tests: "invite:ID" sets up a private game with that player invited, "invited" accepts the
// first invitation that arrives and "decline" declines it, "invited-on-go" accepts it once a file "go"
// appears in the data folder, "invitational" sets up a game joinable by its code and "join:CODE" joins
// one. Each prints the lines the tests wait on ("player id ...",
// "room code ...", "invitation shown", ...).
#include <functional>
#include <string>

class GameScenes;
namespace platform::toolkit {
class HeadlessDriver;
}

namespace headless_invitations {

// True for the --play values above.
bool IsInvitationPlay(const std::string& play);
// Runs frames (each of frame()) until the game is entered; false when it could not be, or for "decline"
// once the invitation is declined (there is no game to play then).
bool EnterGame(GameScenes& game, platform::toolkit::HeadlessDriver& pointer, const std::string& play,
               const std::function<bool(const std::function<bool()>&, double)>& runUntil);
// Once a frame during the game: the host of a private or invitational room starts it as soon as a second
// person has joined (the waiting room's start button); every new toast and titled popup is printed
// ("toast: TEXT", "popup: TITLEKEY").
void StartWhenJoined(GameScenes& game);
void PrintNewPopups(GameScenes& game);

}  // namespace headless_invitations
