// The player-data master's private and invitational game operations: forwarders to the invitation
// calls, which live on the backend facade's object, and their events passed on under the same names.
#include "backend/account/DatabaseMaster.h"
#include "backend/social/PrivateGamesFirebaseManager.h"
#include "platform/base/Log.h"

namespace backend {

namespace {
// The forwarders below ask for this object at each call instead of keeping a pointer, and treat
// null as nothing to do.
PrivateGamesFirebaseManager* PrivateGames(BaseFirebaseManager* facade) { return PrivateGamesFirebaseManager::BesideFacade(facade); }
}  // namespace

void DatabaseMaster::InitPrivateGameEvents() {
  PrivateGamesFirebaseManager* games = PrivateGames(FirebaseManagerRef);
  if (!games) {
    // Logged once at set-up, because the forwarders below return silently when the object is
    // absent.
    platform::Log::Warning("!@! No invitation calls beside the backend facade: private and invitational games are off");
    return;
  }
  // The port's event takes the game itself, not a pointer, so a null result cannot be passed on
  // and raises no event.
  games->EPrivateGameCreated.Subscribe([this](std::shared_ptr<const PrivateSingleGameData> data) {
    if (data) EPrivateGameCreated(*data);
  });
  // The data arrives as a reference. It is copied into a shared object so that a listener can keep
  // it after this call returns.
  games->EPrivateGameFound.Subscribe(
      [this](const PrivateGamesData& data) { EPrivateGameFound(std::make_shared<const PrivateGamesData>(data)); });
  games->EPlayerRemovedFromPrivateRoom.Subscribe([this](const std::string& room) { EPlayerRemovedFromPrivateRoom(room); });
  // Unlike EPrivateGameCreated above, null goes through here and in the next subscription, because
  // listeners read it as an answer.
  games->EInvitationalGameFound.Subscribe([this](std::shared_ptr<const InvitationalGame> game) { EInvitationalGameFound(game); });
  games->EInvitationalGameCreated.Subscribe([this](std::shared_ptr<const InvitationalGame> game) { EInvitationalGameCreated(game); });
}

void DatabaseMaster::CreatePrivateGameInvitation(const std::string& roomName, const std::vector<std::string>& invitees,
                                                 const std::string& inviterID, const std::string& playerName,
                                                 std::int32_t gameValueIndex, std::int32_t turnTimeIndex) {
  if (auto* games = PrivateGames(FirebaseManagerRef))
    games->CreatePrivateGameInvitation(roomName, invitees, inviterID, playerName, gameValueIndex, turnTimeIndex);
}

void DatabaseMaster::CreateInvitationalGame(const std::string& roomName, std::int32_t gameValueIndex, std::int32_t turnTimeIndex) {
  auto* games = PrivateGames(FirebaseManagerRef);
  // The record supplies both the DatabaseID and the player data sent with the game. Before it is
  // loaded the request is dropped, and no EInvitationalGameCreated is raised from here to say so.
  if (!games || !_player) return;
  games->CreateInvitationalGame(_player->DatabaseID, roomName, gameValueIndex, turnTimeIndex, *_player);
}

void DatabaseMaster::FindInvitationalGame(const std::string& roomCode) {
  if (auto* games = PrivateGames(FirebaseManagerRef)) games->GetInvitationalGameByRoomCode(roomCode);
}

void DatabaseMaster::DeleteGameInvitation(const std::string& roomName, BaseGameData::GamePlayersType gameType) {
  auto* games = PrivateGames(FirebaseManagerRef);
  if (!games) return;
  // The two kinds of game have separate delete calls, so the caller must pass the type the room
  // was created with: a Private room passed as Invitational would go to the wrong call.
  if (gameType == BaseGameData::GamePlayersType::Private) games->DeletePrivateGame(roomName);
  if (gameType == BaseGameData::GamePlayersType::Invitational) games->DeleteInvitationalGame(roomName);
}

void DatabaseMaster::PrivateGameInvitationDeclined(const std::string& roomName, const std::string& rejecterID) {
  if (auto* games = PrivateGames(FirebaseManagerRef)) games->PrivateGameInvitationDeclined(roomName, rejecterID);
}

void DatabaseMaster::CheckPrivateGameInvitations() {
  if (auto* games = PrivateGames(FirebaseManagerRef)) games->FindMyPrivateGames();
}

void DatabaseMaster::SetPrivateGameDBListeners(const std::vector<PrivateSingleGameData>& pendingGames) {
  if (auto* games = PrivateGames(FirebaseManagerRef)) games->SetPrivateGameDBListeners(pendingGames);
}

}  // namespace backend
