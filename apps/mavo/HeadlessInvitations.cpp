/*
 * Turns a play value into calls on the social master, the setup screen or the popup's buttons, and
 * waits for each result through the caller's runUntil, whose false ends the attempt. Once in a
 * game, StartWhenJoined is polled and calls PrintNewPopups itself. The last printed texts and the
 * last started room are kept in function statics, so they last for the whole process and are
 * shared between GameScenes objects.
 */
#include "HeadlessInvitations.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>
#include <string>

#include "GameScenes.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/social/SocialMaster.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/BaseGameClient.h"
#include "game/MavoGameData.h"
#include "platform/base/AppPaths.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "platform/toolkit/Label.h"
#include "ui/UIFactory.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/MavoToastNotification.h"
#include "session/MavoMultiplayerMaster.h"
#include "session/MavoSlaveClient.h"
#include "table/view2d/MavoGameView2D.h"
#include "ui/friends/MavoPendingPrivateGamesPopupView.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"

namespace headless_invitations {

namespace {
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

static bool AnyTitledPopup() {
  if (!BasePopupManager::Instance) return false;
  for (const auto& open : BasePopupManager::Instance->OpenPopups())
    if (open.Data && !open.Data->TitleKey.empty()) return true;
  return false;
}

// Must accept the same values as EnterGame, where a value that matches no branch falls through to
// the end and is treated like "invited".
bool IsInvitationPlay(const std::string& play) {
  return StartsWith(play, "invite:") || play == "invited" || play == "decline" || play == "invited-on-go" || play == "invitational" ||
         StartsWith(play, "join:");
}

bool EnterGame(GameScenes& game, platform::toolkit::HeadlessDriver& pointer, const std::string& play,
               const std::function<bool(const std::function<bool()>&, double)>& runUntil) {
  MainScene& m = game.Main;
  backend::DatabaseMaster& database = *m.Backend.Database;
  backend::MavoSocialMaster& social = *m.Social.Social;
  // Player() is dereferenced just below, so the wait also requires a loaded record, with no
  // private sync still running.
  if (!runUntil([&] { return database.DatabaseConnected() && !database.IsSyncingPrivateData() && database.Player(); }, 300))
    return false;
  std::cout << "player id " << database.Player()->DatabaseID << std::endl;

  if (StartsWith(play, "invite:")) {
    // Drops the seven characters of the prefix, so "invite:42" invites the player "42".
    social.PlayWithSelectedFriends({play.substr(7)});
    return runUntil([&] { return social.CurrentInvitation != nullptr; }, 120);
  }
  if (play == "invitational") {
    m.Setup.Invitational->PlayInvitationalGameClicked();
    if (!runUntil([&] { return social.CurrentInvitationalRoomCode().has_value(); }, 120)) return false;
    std::cout << "room code " << *social.CurrentInvitationalRoomCode() << std::endl;
    return true;
  }
  // Joining is answered later: in the game, or back in the menu with a popup saying why not.
  auto joined = [&] {
    return runUntil([&] { return m.Flow->State() == BaseFlowMaster::FlowState::Game || AnyTitledPopup(); }, 120);
  };
  if (StartsWith(play, "join:")) {
    m.Setup.Invitational->JoinInvitationalGameClicked(play.substr(5));
    return joined();
  }
  // "invited" and "decline": the private screen's invitations button, then the popup's answer.
  if (!runUntil([&] { return social.HasPendingInvitations(); }, 300)) return false;
  social.ShowFirstGameInvitation();
  MavoPendingPrivateGamesPopupView& popup = *m.PendingPopup.View;
  // An open popup is not enough: the invitation's game data must be there too before a button is
  // tapped.
  if (!runUntil([&] { return popup.IsOpen && social.CurrentInvitationPreGameData != nullptr; }, 120)) return false;
  std::cout << "invitation shown from " << social.CurrentInviterID() << std::endl;
  if (play == "decline") {
    // Both outcomes return false; only the printed line tells a declined invitation from a failed
    // tap.
    if (!pointer.Tap(*m.PendingPopup.Buttons.at("DeclineButton"))) return false;
    std::cout << "invitation declined" << std::endl;
    return false;
  }
  // The invitation is already on screen when this wait starts, so the file decides only the moment
  // of accepting.
  if (play == "invited-on-go" &&
      !runUntil([] { return std::filesystem::exists(platform::AppPaths::DataDir() / "go"); }, 300))
    return false;
  return pointer.Tap(*m.PendingPopup.Buttons.at("AcceptButton")) && joined();
}

void PrintNewPopups(GameScenes& game) {
  MainScene& m = game.Main;
  static std::string lastToast;
  const std::string toast = m.Popups.Toast && m.Popups.Toast->NotificationText ? ui_factory::LabelOf(*m.Popups.Toast->NotificationText).Text() : "";
  if (!toast.empty() && toast != lastToast) std::cout << "toast: " << toast << std::endl;
  // Stored even when empty, so the same text is printed again if the toast was cleared in between.
  lastToast = toast;
  static std::vector<std::string> lastTitles;
  std::vector<std::string> titles;
  if (BasePopupManager::Instance)
    for (const auto& open : BasePopupManager::Instance->OpenPopups())
      if (open.Data) titles.push_back(open.Data->TitleKey);
  for (const std::string& title : titles)
    if (std::find(lastTitles.begin(), lastTitles.end(), title) == lastTitles.end()) std::cout << "popup: " << title << std::endl;
  // Replaced rather than added to, so a title that closes and opens again on a later call is
  // printed again.
  lastTitles = titles;
}

void StartWhenJoined(GameScenes& game) {
  MainScene& m = game.Main;
  PrintNewPopups(game);
  const auto* shown = dynamic_cast<const MavoGameData*>(m.Client->GameData().get());
  // The cast gives null when there is no game data or it has another type, so this test must come
  // before any use of shown.
  if (!shown || shown->State != BaseGameData::GameState::WaitingForPlayer || !m.Room->IsMasterClient()) return;
  if (shown->PlayersType != BaseGameData::GamePlayersType::Private && shown->PlayersType != BaseGameData::GamePlayersType::Invitational)
    return;
  int people = 0;
  // One active human among three other clients gives 1, which does not start the game.
  for (const auto& client : shown->Clients)
    if (client->ActivityState == BaseGameClient::ClientState::ActiveHuman) ++people;
  // One press per room, as a person would press the button once.
  static std::string startedRoom;
  const std::string room = m.Room->GetRoomName().value_or("");
  // With two people in room "A" the first call sends the event and the next finds the name stored;
  // a later room "B" starts again. A missing name reads as empty, equal to the initial value, so
  // nothing is sent.
  if (people >= 2 && room != startedRoom) {
    startedRoom = room;
    m.Hud.View->SendStartGameEvent();
  }
}

}  // namespace headless_invitations
