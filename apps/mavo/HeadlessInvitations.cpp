#include "HeadlessInvitations.h"

#include <iostream>
#include <string>

#include "GameScenes.h"
#include "backend/account/DatabaseMaster.h"
#include "backend/social/SocialMaster.h"
#include "game/BaseGameClient.h"
#include "game/MavoGameData.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "session/MavoMultiplayerMaster.h"
#include "session/MavoSlaveClient.h"
#include "table/view2d/MavoGameView2D.h"
#include "ui/friends/MavoPendingPrivateGamesPopupView.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"

namespace headless_invitations {

namespace {
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

bool IsInvitationPlay(const std::string& play) {
  return StartsWith(play, "invite:") || play == "invited" || play == "decline" || play == "invitational" ||
         StartsWith(play, "join:");
}

bool EnterGame(GameScenes& game, platform::toolkit::HeadlessDriver& pointer, const std::string& play,
               const std::function<bool(const std::function<bool()>&, double)>& runUntil) {
  MainScene& m = game.Main;
  backend::DatabaseMaster& database = *m.Backend.Database;
  backend::MavoSocialMaster& social = *m.Social.Social;
  if (!runUntil([&] { return database.DatabaseConnected() && !database.IsSyncingPrivateData() && database.Player(); }, 300))
    return false;
  std::cout << "player id " << database.Player()->DatabaseID << std::endl;

  if (StartsWith(play, "invite:")) {
    social.PlayWithSelectedFriends({play.substr(7)});
    return runUntil([&] { return social.CurrentInvitation != nullptr; }, 120);
  }
  if (play == "invitational") {
    m.Setup.Invitational->PlayInvitationalGameClicked();
    if (!runUntil([&] { return social.CurrentInvitationalRoomCode().has_value(); }, 120)) return false;
    std::cout << "room code " << *social.CurrentInvitationalRoomCode() << std::endl;
    return true;
  }
  if (StartsWith(play, "join:")) {
    m.Setup.Invitational->JoinInvitationalGameClicked(play.substr(5));
    return true;
  }
  // "invited" and "decline": the private screen's invitations button, then the popup's answer.
  if (!runUntil([&] { return social.HasPendingInvitations(); }, 300)) return false;
  social.ShowFirstGameInvitation();
  MavoPendingPrivateGamesPopupView& popup = *m.PendingPopup.View;
  if (!runUntil([&] { return popup.IsOpen && social.CurrentInvitationPreGameData != nullptr; }, 120)) return false;
  std::cout << "invitation shown from " << social.CurrentInviterID() << std::endl;
  if (play == "decline") {
    if (!pointer.Tap(*m.PendingPopup.Buttons.at("DeclineButton"))) return false;
    std::cout << "invitation declined" << std::endl;
    return false;
  }
  return pointer.Tap(*m.PendingPopup.Buttons.at("AcceptButton"));
}

void StartWhenJoined(GameScenes& game) {
  MainScene& m = game.Main;
  const auto* shown = dynamic_cast<const MavoGameData*>(m.Client->GameData().get());
  if (!shown || shown->State != BaseGameData::GameState::WaitingForPlayer || !m.Room->IsMasterClient()) return;
  if (shown->PlayersType != BaseGameData::GamePlayersType::Private && shown->PlayersType != BaseGameData::GamePlayersType::Invitational)
    return;
  int people = 0;
  for (const auto& client : shown->Clients)
    if (client->ActivityState == BaseGameClient::ClientState::ActiveHuman) ++people;
  // One press per room, as a person would press the button once.
  static std::string startedRoom;
  const std::string room = m.Room->GetRoomName().value_or("");
  if (people >= 2 && room != startedRoom) {
    startedRoom = room;
    m.Hud.View->SendStartGameEvent();
  }
}

}  // namespace headless_invitations
