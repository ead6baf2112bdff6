/*
 * Connects game, social and view events to the head-to-head lines held by the manager in
 * CompDBRef. GameStarted notes the opponent's id, and GameEnded uses it to count the result, so
 * the two must come in that order. Fetches run asynchronously: RefreshRequested starts one, and
 * the manager's ERefreshed leads to OnRefreshed, which hands the lines to the view. The
 * collaborators are checked for null before use, so the controller also runs with some of them
 * unset.
 */
#include "backend/competitions/PvPSingleCompetitionController.h"

#include "session/ports/IPvPCompetitionView.h"
#include "backend/social/SocialMaster.h"
#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/PlayerData.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "platform/base/Log.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/FacebookMaster.h"

namespace backend {

namespace {
// Without settings the database id counts as the way to connect.
bool ConnectUsingDatabaseID() { return !BaseGameSettings::Instance || BaseGameSettings::Instance->ConnectUsingDatabaseID; }
}  // namespace

// Call once, after the references are set: one that is null here is never subscribed to, and a
// second call would make the handlers run twice. The lambdas hold this, so the controller must
// outlive the events' use of them.
void PvPSingleCompetitionController::Init() {
  if (CompDBRef) CompDBRef->ERefreshed.Subscribe([this] { OnRefreshed(); });
  if (ViewRef) ViewRef->ERefreshRequested.Subscribe([this] { RefreshRequested(); });
  if (SocialMasterRef)
    SocialMasterRef->EPrivateGameAccepted.Subscribe([this](const std::string& creator) { CreatePvPCompetition(creator); });
  if (MultiplayerMasterRef)
    MultiplayerMasterRef->EPlayerConnected.Subscribe([this](std::shared_ptr<BaseGameClient> client) {
      if (client) PlayerJoined(*client);
    });
  // Comes last so that a refresh the view asks for during its own Init already finds a subscriber.
  if (ViewRef) ViewRef->Init();
}

// Looked up on each call, so a player who signs in later is picked up. Empty when there is no
// database or no player yet.
std::string PvPSingleCompetitionController::MyUserID() const {
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  return player ? player->DatabaseID : std::string();
}

std::string PvPSingleCompetitionController::OpponentID() const {
  return LocalStorageRef ? LocalStorageRef->GetSetting<std::string>(OPPONENT_ID_KEY, "") : _opponentIDWithoutStorage;
}

// Must choose between storage and member exactly as OpponentID does, or the id written would not
// be the one read back.
void PvPSingleCompetitionController::SetOpponentID(const std::string& id) {
  if (LocalStorageRef) {
    LocalStorageRef->SetSetting<std::string>(OPPONENT_ID_KEY, id);
  } else {
    _opponentIDWithoutStorage = id;
  }
}

bool PvPSingleCompetitionController::GameStarted(const BaseGameData& gameData, const std::string& playerID) {
  // Cleared first, so a game without exactly two active clients cannot leave the previous opponent
  // in place for GameEnded.
  SetOpponentID("");
  const std::vector<BaseGameClient*> active = gameData.ActiveGameClients();
  if (active.size() == 2) {
    // With clients A and B and playerID B, the first comparison fails and active[0], A, is the
    // opponent.
    const BaseGameClient* opponent = active[0]->IDKey() == playerID ? active[1] : active[0];
    SetOpponentID(opponent->IDKey());
  }
  if (ViewRef) ViewRef->GameStarted();
  return true;
}

bool PvPSingleCompetitionController::GameEnded(const BaseGameData& gameData, const std::string& playerID) {
  using PT = BaseGameData::GamePlayersType;
  // Games of other types leave the scores alone, but the view is still told that the game ended.
  if (gameData.PlayersType == PT::Private || gameData.PlayersType == PT::Invitational) {
    const std::vector<BaseGameClient*> active = gameData.ActiveGameClients();
    if (active.size() == 2) {
      const BaseGameClient* me = active[0]->IDKey() == playerID ? active[0] : active[1];
      // me falls back to active[1] when the first id does not match, so the id is compared again
      // before a win is granted. Rank 0 is the winning place.
      const bool iWon = me->IDKey() == playerID && me->EndOfGameRank == 0;
      const std::string opponent = OpponentID();
      if (!opponent.empty() && CompDBRef) CompDBRef->UpdateEndGame(MyUserID(), opponent, iWon);
      // Shows the score UpdateEndGame has just changed locally, without waiting for the backend to
      // answer.
      OnRefreshed();
    } else {
      platform::Log::Info("cant register tounament result, more than 2 players in room!");
    }
  }
  if (ViewRef) ViewRef->GameEnded();
  return true;
}

void PvPSingleCompetitionController::PlayerJoined(const BaseGameClient& client) {
  // The player's own connection must not become a line against themselves.
  if (client.IDKey() == InfrMultiplayer::BaseMultiplayerMaster::PlayerInGameID()) return;
  if (CompDBRef) CompDBRef->AddPvPDataToLocalOnly(MyUserID(), client.IDKey());
}

// Starts a fetch only when none is under way and the player can be identified: by database id, or
// else by a FacebookId on the record together with a signed-in Facebook user.
void PvPSingleCompetitionController::RefreshRequested() {
  if (_isRefreshing) return;
  if (ConnectUsingDatabaseID()) {
    if (MyUserID().empty()) return;
  } else {
    const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
    if (!player || player->FacebookId.empty() || !FacebookMasterRef || FacebookMasterRef->UserID().empty()) return;
  }
  // Set before the fetch starts, since OnRefreshed clears it; set afterwards, it could stay on if
  // the fetch ended within the call.
  _isRefreshing = true;
  if (BaseGameSettings::Instance && BaseGameSettings::Instance->EnableFriendsList && CompDBRef) CompDBRef->GetPvPDatas(MyUserID());
}

void PvPSingleCompetitionController::OnRefreshed() {
  _isRefreshing = false;
  if (ViewRef && CompDBRef)
    ViewRef->FillPvPCompetitionData({CompDBRef->PvPCompetitionDatas.begin(), CompDBRef->PvPCompetitionDatas.end()});
}

void PvPSingleCompetitionController::CreatePvPCompetition(const std::string& opponentUserID) {
  if (CompDBRef) CompDBRef->CreatePvPCompetition(MyUserID(), opponentUserID);
}

// Fetches directly, without the checks of RefreshRequested and without touching _isRefreshing.
void PvPSingleCompetitionController::GetFriendsList() {
  if (CompDBRef) CompDBRef->GetPvPDatas(MyUserID());
}

void PvPSingleCompetitionController::StopGetFriendsOnlineStatus() {
  if (CompDBRef) CompDBRef->StopGetFriendsOnlineStatus();
}

// Starts a separate delete for each row, so the manager raises EFriendRemoved once per friend and
// not once for the whole list.
void PvPSingleCompetitionController::RemoveFriendsFromFriendsList(const std::vector<FriendStatus>& friends) {
  if (!CompDBRef) return;
  for (const FriendStatus& row : friends)
    CompDBRef->DeletePvPCompetition(MyUserID(), row.ID, row.Status == FriendsOnlineStatus::IncompatibleVersion);
}

void PvPSingleCompetitionController::DeletePvPDataLocalOnly(const std::string& opponentID) {
  if (CompDBRef) CompDBRef->DeletePvPDataLocalOnly(opponentID);
}

// The pointer leads into the manager's own vector and is good only until lines are added, removed
// or fetched again.
PvPCompetitionData* PvPSingleCompetitionController::GetPvPCompetitionDataByOpponentID(const std::string& opponentID) {
  return CompDBRef ? CompDBRef->GetPvPCompetitionDataByOpponentID(opponentID) : nullptr;
}

}  // namespace backend
