/*
 * Runs the friends list, the invitations to private games and the rooms joined by code, standing
 * between the backend and the popups. Init subscribes to the backend's events; their handlers
 * update _friendsList, _pendingGameInvitations, CurrentInvitation and CurrentInvitationalGame,
 * then refresh the views. User actions go the other way: they change this state, call the backend
 * and raise events such as EJoinRoom. Changes to the pending list mostly end in
 * UpdatePrivateGameInviteNotificationCount, which also sets the rooms being followed.
 * MavoSocialMaster joins a room found by code without asking again.
 */
#include "backend/social/SocialMaster.h"

#include <algorithm>

#include "backend/competitions/BaseCompetitionMaster.h"
#include "backend/social/PrivateGamesFirebaseManager.h"
#include "backend/social/SocialViews.h"
#include "session/ports/IAppInviteFriendsView.h"
#include "core/BaseGameSettings.h"
#include "core/PlayerData.h"
#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "platform/base/Log.h"
#include "platform/phone/ShareSheet.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/ISoundPlayer.h"
#include "ui/widgets/NotificationIconView.h"

namespace backend {

namespace {
// Describes the room to join. Private and invitational games both use CustomGame and differ only
// in playersType. The result is null when there is no class factory to create the record.
std::shared_ptr<BasePreGameData> JoinRequest(std::int32_t gameValueIndex, std::int32_t turnTimeIndex, const std::string& roomName,
                                             BaseGameData::GamePlayersType playersType) {
  if (!BaseGlobalClassFactory::Instance) return nullptr;
  std::shared_ptr<BasePreGameData> request = BaseGlobalClassFactory::Instance->CreatePreGameData();
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  request->GameValueIndex = gameValueIndex;
  request->TurnTimeIndex = turnTimeIndex;
  request->Name = roomName;
  request->PlayersType = playersType;
  return request;
}

void SendPrivateGameEvent(BaseAnalyticsMaster::PrivateGameEventType type) {
  if (BaseAnalyticsMaster::Instance) BaseAnalyticsMaster::Instance->SendPrivateGameEvent(type, 0);
}
}  // namespace

// A reference set on the object wins over the shared instance. Both may be absent, so callers test
// the result.
BaseGameSettings* SocialMaster::Settings() const { return BaseGameSettingsRef ? BaseGameSettingsRef : BaseGameSettings::Instance; }

// Subscriptions are chosen from the settings and references present at this moment; one that is
// set afterwards is not picked up. Set them all before calling.
void SocialMaster::Init() {
  _friendsList.clear();
  BaseGameSettings* settings = Settings();
  if (settings && settings->AllowPrivateGame && PrivateGamesRef) {
    PrivateGamesRef->EPrivateGameFound.Subscribe([this](const PrivateGamesData& data) { PrivateGameFoundOnServer(data); });
    PrivateGamesRef->EPrivateGameCreated.Subscribe([this](std::shared_ptr<const PrivateSingleGameData> data) { PrivateGameCreated(data); });
    PrivateGamesRef->EPlayerRemovedFromPrivateRoom.Subscribe([this](const std::string& room) { RemoveRoomFromPendingInvitations(room); });
    // Nested under AllowPrivateGame: with private games off, the friends list events stay
    // unconnected even if EnableFriendsList is on.
    if (settings->EnableFriendsList) {
      if (CompetitionMasterRef) {
        CompetitionMasterRef->EGotFriendsList.Subscribe([this](std::vector<PvPCompetitionData>& lines) { FriendsListReceived(lines); });
        CompetitionMasterRef->EFriendOnlineStateChanged.Subscribe(
            [this](const std::string& id, bool online, bool deleted) { FriendOnlineStatusChanged(id, online, deleted); });
      }
      if (PrivateGameInviteFriendsViewRef) {
        PrivateGameInviteFriendsViewRef->EFriendClicked.Subscribe([this](const std::string& id) { PrivateGameInviteSelectedFriendByID(id); });
        PrivateGameInviteFriendsViewRef->ERemoveFriendClicked.Subscribe([this](const FriendStatus& row) { RemoveFriendFromFriendListPressed(row); });
      }
    }
  }
  // Independent of AllowPrivateGame, so rooms joined by code can work with private invitations
  // turned off.
  if (settings && settings->AllowInvitationalGame && PrivateGamesRef) {
    PrivateGamesRef->EInvitationalGameFound.Subscribe([this](std::shared_ptr<const InvitationalGame> game) { InvitationalGameFound(game); });
    PrivateGamesRef->EInvitationalGameCreated.Subscribe([this](std::shared_ptr<const InvitationalGame> game) { InvitationalGameCreated(game); });
  }
  CurrentInvitationalGame.reset();
}

// ---- the friends list -----------------------------------------------------------------------------------

platform::RoutineHandle SocialMaster::GetFriendsForPrivateGameInvite(bool userIsWaitingOnFriendsScreen) {
  // The flag is sticky: once a caller passes true, later calls with false still fetch. Before
  // that, a call with false does nothing. A fetch already under way is not started again, and the
  // returned handle is then empty.
  _userIsWaitingOnFriendsScreen = _userIsWaitingOnFriendsScreen || userIsWaitingOnFriendsScreen;
  if (!_userIsWaitingOnFriendsScreen || _gettingFriendsForPrivateGame) return {};
  return StartRoutine(GetFriendsForPrivateGameInviteCR());
}

platform::Routine SocialMaster::GetFriendsForPrivateGameInviteCR() {
  // Stays set until FriendsListReceived clears it, not merely until this routine ends, so it
  // covers the time spent waiting for the list.
  _gettingFriendsForPrivateGame = true;
  if (PrivateGameInviteFriendsViewRef) PrivateGameInviteFriendsViewRef->SetLoading();
  BaseGameSettings* settings = Settings();
  // Without settings the routine takes the cautious path and waits for the database too. The
  // lambda checks the reference on every poll, so a DatabaseMasterRef assigned during the wait is
  // noticed.
  if (!settings || settings->ConnectUsingDatabaseID)
    co_await platform::WaitUntil{[this] { return DatabaseMasterRef && DatabaseMasterRef->DatabaseConnected(); }};
  // The rows come back through EGotFriendsList, which Init connects to FriendsListReceived.
  if (CompetitionMasterRef) CompetitionMasterRef->GetFriendsList();
  ShowFirstGameInvitation();
}

// Sorts the caller's own vector in place, most recent interaction first, then makes one row per
// line. The sort is stable, so ties keep their order: times 300, 900, 300 become 900 followed by
// the two 300s as they stood.
std::vector<FriendStatus> SocialMaster::PvPCompetitionDatasToFriendStatus(std::vector<PvPCompetitionData>* lines) {
  std::vector<FriendStatus> rows;
  if (!lines) return rows;
  std::stable_sort(lines->begin(), lines->end(), [](const PvPCompetitionData& a, const PvPCompetitionData& b) {
    return a.LastInteractedWithTimeInSeconds > b.LastInteractedWithTimeInSeconds;
  });
  for (const PvPCompetitionData& line : *lines) {
    // A line without opponent data is treated as an empty user. It still produces a row, with an
    // empty ID and the status IncompatibleVersion.
    const BaseUserData user = line.OpponentUserData.value_or(BaseUserData{});
    FriendStatus row;
    row.Name = user.PlayerName;
    row.ImageURL = user.PlayerImageURL;
    row.CoinsText = user.GoldCoins;
    row.Score = user.Score;
    row.XP = user.XP;
    // A user without an objectId can be named only by Facebook ID. Such a row is marked
    // IncompatibleVersion, and CanInviteFriends turns it down, which leads to the share sheet
    // instead of an invitation.
    if (user.objectId.empty()) {
      row.ID = user.PlayerFaceBookId;
      row.Status = FriendsOnlineStatus::IncompatibleVersion;
    } else {
      row.ID = user.objectId;
      row.Status = FriendsOnlineStatus::Offline;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void SocialMaster::FriendsListReceived(std::vector<PvPCompetitionData>& lines) {
  // The old rows are set aside for their statuses. A moved-from vector has no guaranteed contents,
  // hence the explicit clear that follows.
  const std::vector<FriendStatus> before = std::move(_friendsList);
  _friendsList.clear();
  if (!lines.empty()) _friendsList = PvPCompetitionDatasToFriendStatus(&lines);
  // New rows know only Offline or IncompatibleVersion. Carrying the status over by ID keeps a
  // friend shown as InLobby from dropping to Offline on every refresh until the next status event.
  for (FriendStatus& row : _friendsList) {
    const auto old = std::find_if(before.begin(), before.end(), [&](const FriendStatus& b) { return b.ID == row.ID; });
    if (old != before.end()) row.Status = old->Status;
  }
  if (PrivateGameInviteFriendsViewRef) PrivateGameInviteFriendsViewRef->Fill(_friendsList, false);
  _gettingFriendsForPrivateGame = false;
}

// IDs that are not in the list are ignored. On deletion the method returns straight after the
// erase, because row no longer points at a valid element.
void SocialMaster::FriendOnlineStatusChanged(const std::string& userID, bool online, bool userDeleted) {
  const auto row = std::find_if(_friendsList.begin(), _friendsList.end(), [&](const FriendStatus& r) { return r.ID == userID; });
  if (row == _friendsList.end()) return;
  if (userDeleted) {
    _friendsList.erase(row);
    return;
  }
  row->Status = online ? FriendsOnlineStatus::InLobby : FriendsOnlineStatus::Offline;
  if (PrivateGameInviteFriendsViewRef) PrivateGameInviteFriendsViewRef->UpdateOneFriend(*row);
}

// Invites one friend directly from the row, regardless of what is selected in the view.
void SocialMaster::PrivateGameInviteSelectedFriendByID(const std::string& friendID) {
  const std::vector<std::string> ids{friendID};
  if (CanInviteFriends(&ids)) {
    EInviteFriendsSelected(ids);
  } else {
    SendGameDownloadShare();
  }
}

// Invites everyone selected in the view. With no view or no selection the list is empty,
// CanInviteFriends says no and the share sheet opens.
void SocialMaster::PrivateGameInviteSelectedFriends() {
  std::vector<std::string> ids;
  if (PrivateGameInviteFriendsViewRef)
    for (const FriendStatus& row : PrivateGameInviteFriendsViewRef->GetSelectedFriends()) ids.push_back(row.ID);
  if (CanInviteFriends(&ids)) {
    EInviteFriendsSelected(ids);
  } else {
    SendGameDownloadShare();
  }
}

// All or nothing: one IncompatibleVersion friend among the IDs blocks the whole group, so of three
// chosen friends none is invited if one cannot be. An ID that matches no row does not block. A
// null or empty list gives false.
bool SocialMaster::CanInviteFriends(const std::vector<std::string>* ids) const {
  if (!ids || ids->empty()) return false;
  for (const FriendStatus& row : _friendsList)
    if (row.Status == FriendsOnlineStatus::IncompatibleVersion && std::find(ids->begin(), ids->end(), row.ID) != ids->end())
      return false;
  return true;
}

// The fallback when friends cannot be invited inside the game: it offers the store links through
// the phone's share sheet. Without settings the text is sent with the links left blank.
void SocialMaster::SendGameDownloadShare() {
  BaseGameSettings* settings = Settings();
  platform::ShareRequest share;
  share.body = "Let's play Pelto!\n\nAndroid: " + (settings ? settings->GoogleStoreURL : std::string()) +
               "\n\niOS: " + (settings ? settings->iOSStoreURL : std::string());
  share.subject = "Pelto";
  share.mimeType = "text/html";
  share.chooser = false;
  share.chooserTitle = "Select sharing app";
  platform::ShareSheet::Share(std::move(share));
  platform::Log::Info("!@# Invited friends incompatible with this version of the game.");
}

void SocialMaster::ShowRemoveFriendPopup(std::function<void()> remove) {
  auto request = std::make_shared<PopupData>();
  request->AnalyticsName = "RemoveFriendConfirm";
  request->TitleKey = "removefriends";
  request->ContentKey = "areyousuretitle";
  request->ConfirmBtnTextKey = "confirm";
  request->DenyBtnTextKey = "cancel";
  // The action is stored inside the popup data it needs to close. Capturing the shared pointer
  // would make the object own itself and never be freed, so the action holds a weak one.
  std::weak_ptr<PopupData> self = request;
  request->ConfirmAction = [self, remove = std::move(remove)] {
    // The popup is closed before the removal runs, and only if it still exists. The removal goes
    // ahead either way.
    if (auto popup = self.lock(); popup && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*popup);
    remove();
  };
  ShowPopupRequest(request);
}

// Captures a copy of the row, because the view or the list may have changed by the time the player
// confirms.
void SocialMaster::RemoveFriendFromFriendListPressed(const FriendStatus& row) {
  ShowRemoveFriendPopup([this, row] { RemoveFriendFromFriendList(row); });
}

// Captures no rows: the selection is read when the player confirms, not when the button is
// pressed.
void SocialMaster::RemoveFriendFromFriendListPressed() {
  ShowRemoveFriendPopup([this] { RemoveFriendFromFriendList(); });
}

// Goes from the back so that an erase does not shift rows still to be visited, and removes every
// row with the ID, duplicates included. For three rows i takes 2, 1, 0; for an empty list the test
// fails at once. The ID must not refer to a string inside _friendsList, as erasing would change it
// during the loop.
void SocialMaster::RemoveRows(const std::string& id) {
  for (auto i = _friendsList.size(); i-- > 0;)
    if (_friendsList[i].ID == id) _friendsList.erase(_friendsList.begin() + static_cast<std::ptrdiff_t>(i));
}

// The competition master is told before the refresh, so the list is asked for again only after the
// removal has been handed over.
void SocialMaster::RemoveFriends(const std::vector<FriendStatus>& friends) {
  for (const FriendStatus& row : friends) RemoveRows(row.ID);
  if (CompetitionMasterRef) CompetitionMasterRef->RemoveFriendsFromFriendsList(friends);
  RefreshFriendList();
}

// The braces build a vector holding a copy, so RemoveFriends works on a row outside _friendsList
// even if the caller passed one from inside it.
void SocialMaster::RemoveFriendFromFriendList(const FriendStatus& row) { RemoveFriends({row}); }

void SocialMaster::RemoveFriendFromFriendList() {
  if (!PrivateGameInviteFriendsViewRef) return;
  // Taken as a copy because RefreshFriendList clears the view's selection later on.
  const std::vector<FriendStatus> selected = PrivateGameInviteFriendsViewRef->GetSelectedFriends();
  if (selected.empty()) return;
  RemoveFriends(selected);
}

// Handles a removal made by the other player. Unlike RemoveFriends, it goes through
// DeletePvPDataLocalOnly instead of asking for the friend to be removed.
void SocialMaster::RemoveFriendMessegeRecieved(const std::string& removedPlayer) {
  RemoveRows(removedPlayer);
  if (CompetitionMasterRef) CompetitionMasterRef->DeletePvPDataLocalOnly(removedPlayer);
  RefreshFriendList();
}

// Clears the selection, which may name rows that are gone, and then fetches again. Passing the
// flag's own value leaves it unchanged, so nothing is fetched unless a screen has asked for
// friends before.
void SocialMaster::RefreshFriendList() {
  if (PrivateGameInviteFriendsViewRef) {
    PrivateGameInviteFriendsViewRef->SetLoading();
    PrivateGameInviteFriendsViewRef->SelectNone();
  }
  GetFriendsForPrivateGameInvite(_userIsWaitingOnFriendsScreen);
}

void SocialMaster::StopGetFriendsOnlineState() {
  if (CompetitionMasterRef) CompetitionMasterRef->StopGetFriendsOnlineStatus();
}

// ---- pending invitations --------------------------------------------------------------------------------

void SocialMaster::PrivateGameFoundOnServer(const PrivateGamesData& data) {
  // The player may be absent. No game then counts as the player's own, and all of them are kept.
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // Rebuilt from scratch on each answer, so games the server no longer lists disappear. The
  // entries are new objects, even for rooms that were already pending.
  _pendingGameInvitations.clear();
  for (const PrivateSingleGameData& game : data.MyGames) {
    // The inviter may be given by either of the player's IDs. Empty ones are left out of the
    // comparison; otherwise a player without a Facebook ID would seem to own any game whose
    // InviterID is empty.
    const bool own = player && ((!player->FacebookId.empty() && game.InviterID == player->FacebookId) ||
                                (!player->DatabaseID.empty() && game.InviterID == player->DatabaseID));
    if (!own) _pendingGameInvitations.push_back(std::make_shared<const PrivateSingleGameData>(game));
  }
  UpdatePrivateGameInviteNotificationCount();
}

// Brings everything that depends on the pending list up to date: sound, badges, popup, followed
// rooms and the count event.
void SocialMaster::UpdatePrivateGameInviteNotificationCount() {
  const auto n = static_cast<std::int32_t>(_pendingGameInvitations.size());
  // Plays only when the number grows: going from 1 to 3 sounds, 3 to 3 or 3 to 2 is silent. The
  // old count must therefore be replaced after this test.
  if (n > _lastInvitationCount && SoundRef) SoundRef->PlayNamedSound(ISoundPlayer::SoundName::Notification);
  for (NotificationIconView* badge : PrivateGameNotifications)
    if (badge) badge->UpdateNotification(n);
  if (PendingPrivateGamesPopupViewRef) PendingPrivateGamesPopupViewRef->PrivateGameInviteNotificationCountUpdated(n);
  _lastInvitationCount = n;
  // Hands over the full pending list, not just the changes; the manager works out which rooms to
  // start or stop following.
  if (PrivateGamesRef) {
    std::vector<PrivateSingleGameData> pending;
    for (const auto& game : _pendingGameInvitations) pending.push_back(*game);
    PrivateGamesRef->SetPrivateGameDBListeners(pending);
  }
  EPrivateGameInviteNotificationCountUpdated(n);
}

// Compares room names, so an invitation held from before a rebuild still counts as pending if its
// room is listed again.
bool SocialMaster::IsPending(const std::string& roomName) const {
  return std::any_of(_pendingGameInvitations.begin(), _pendingGameInvitations.end(),
                     [&](const auto& game) { return game->RoomName == roomName; });
}

// Compares pointers, not room names. An invitation that is not in the list, null included, gives
// 0, the same as the first entry; use IsPending to tell the two apart.
std::int32_t SocialMaster::IndexOf(const std::shared_ptr<const PrivateSingleGameData>& invitation) const {
  const auto found = std::find(_pendingGameInvitations.begin(), _pendingGameInvitations.end(), invitation);
  return found == _pendingGameInvitations.end() ? 0 : static_cast<std::int32_t>(found - _pendingGameInvitations.begin());
}

// Used both when the server reports a room gone and when the player answers an invitation. The
// update runs even if nothing matched.
void SocialMaster::RemoveRoomFromPendingInvitations(const std::string& roomName) {
  const std::string room = roomName;  // may be the name inside an invitation about to go
  std::erase_if(_pendingGameInvitations, [&](const auto& game) { return game->RoomName == room; });
  UpdatePrivateGameInviteNotificationCount();
}

void SocialMaster::DeletePrivateGameInvitation(const std::string& roomName) {
  const std::string room = roomName;  // may be the name inside the invitation removed below
  if (PrivateGamesRef) PrivateGamesRef->DeletePrivateGame(room);
  const auto found = std::find_if(_pendingGameInvitations.begin(), _pendingGameInvitations.end(),
                                  [&](const auto& game) { return game->RoomName == room; });
  if (found != _pendingGameInvitations.end()) _pendingGameInvitations.erase(found);
}

void SocialMaster::DeleteInvitationalGameInvitation(const std::string& roomName) {
  if (PrivateGamesRef) PrivateGamesRef->DeleteInvitationalGame(roomName);
}

// Pending invitations are searched first, then CurrentInvitation. The second step finds a game
// this player has just created, since PrivateGameFoundOnServer leaves the player's own games out
// of the pending list.
std::shared_ptr<const PrivateSingleGameData> SocialMaster::GetPrivateGameStatusByRoomName(const std::string& roomName) const {
  for (const auto& game : _pendingGameInvitations)
    if (game->RoomName == roomName) return game;
  if (CurrentInvitation && CurrentInvitation->RoomName == roomName) return CurrentInvitation;
  return nullptr;
}

// A failed creation arrives as null: it clears CurrentInvitation and raises no event.
void SocialMaster::PrivateGameCreated(std::shared_ptr<const PrivateSingleGameData> data) {
  CurrentInvitation = std::move(data);
  if (CurrentInvitation) EPrivateGameDataUpdated();
}

void SocialMaster::UpdatePendingPrivateGameLobbyStatus(const PrivateSingleGameData& invitation) {
  CurrentInvitationPreGameData = JoinRequest(invitation.GameValueIndex, invitation.TurnTimeIndex, invitation.RoomName,
                                             BaseGameData::GamePlayersType::Private);
}

void SocialMaster::ShowPopupRequest(std::shared_ptr<PopupData> request) {
  if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(std::move(request), false);
}

void SocialMaster::CloseInvitationalPopup() {
  if (PendingInvitationalGamePopupViewRef && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*PendingInvitationalGamePopupViewRef);
}

// Used in two steps: first with loading, to open the popup at once, then without it just before
// the game data is filled in.
void SocialMaster::ShowPendingPopup(bool loading) {
  if (!PendingPrivateGamesPopupViewRef) return;
  if (loading) PendingPrivateGamesPopupViewRef->SetLoading();
  if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*PendingPrivateGamesPopupViewRef, false);
}

void SocialMaster::ShowUnavailableInvitationPopup() {
  auto request = std::make_shared<PopupData>();
  request->AnalyticsName = "PrivateGameUnavailable";
  request->TitleKey = "gameunavailable";
  request->ContentKey = "yourhosthaslefthetable";
  request->ConfirmBtnTextKey = "ok";
  ShowPopupRequest(request);
}

void SocialMaster::ShowGameNotFoundPopup() {
  auto request = std::make_shared<PopupData>();
  request->AnalyticsName = "GameAlreadyStarted";
  request->TitleKey = "tryagain";
  request->ContentKey = "gamealreadyinprogress";
  request->ContentAfterKey = "pleasetryagain";
  request->ConfirmBtnTextKey = "ok";
  ShowPopupRequest(request);
}

// Null when nothing is pending, which ShowPendingGameInvitations takes as the signal to close the
// popup.
void SocialMaster::ShowFirstGameInvitation() {
  CurrentInvitation = _pendingGameInvitations.empty() ? nullptr : _pendingGameInvitations.front();
  ShowPendingGameInvitations();
}

void SocialMaster::ShowNextGameInvitation(bool up) {
  const auto n = static_cast<std::int32_t>(_pendingGameInvitations.size());
  // Also guards the remainders below, which would divide by zero for an empty list.
  if (n == 0) return;
  const std::int32_t i = IndexOf(CurrentInvitation);
  // Wraps round at both ends. With three invitations, up from index 2 gives 3 % 3 = 0, and down
  // from index 0 gives 2 % 3 = 2. Adding n first keeps the left side from going negative.
  CurrentInvitation = _pendingGameInvitations[static_cast<std::size_t>(up ? (i + 1) % n : (i + n - 1) % n)];
  ShowPendingGameInvitations();
}

// Shows CurrentInvitation in one of three ways. With none, the popup is closed and the join
// request dropped; if its room is still pending, the popup gets its data and position; if the room
// has gone, the invitation is deleted and forgotten.
void SocialMaster::ShowPendingGameInvitations() {
  const bool loadingNeeded = !_pendingGameInvitations.empty();
  if (loadingNeeded) ShowPendingPopup(true);
  if (!CurrentInvitation) {
    CurrentInvitationPreGameData.reset();
    CloseInvitationalPopup();
    return;
  }
  UpdatePendingPrivateGameLobbyStatus(*CurrentInvitation);
  if (IsPending(CurrentInvitation->RoomName)) {
    ShowPendingPopup(false);
    if (PendingPrivateGamesPopupViewRef)
      PendingPrivateGamesPopupViewRef->SetGameData(CurrentInvitation->ToInvitation(), IndexOf(CurrentInvitation),
                                                   static_cast<std::int32_t>(_pendingGameInvitations.size()));
    return;
  }
  // The player is told that the game is unavailable only if the loading popup was opened above;
  // with an empty list the stale invitation is dropped silently.
  if (loadingNeeded) {
    CloseInvitationalPopup();
    ShowUnavailableInvitationPopup();
  }
  // The name lives inside CurrentInvitation, so the delete has to come before the reset.
  DeletePrivateGameInvitation(CurrentInvitation->RoomName);
  CurrentInvitation.reset();
  CurrentInvitationPreGameData.reset();
}

// Joins the room of the shown invitation if it is still pending. The check is repeated here
// because the room may have been removed while the popup was open.
void SocialMaster::InvitationAccepted() {
  if (PendingPrivateGamesPopupViewRef) PendingPrivateGamesPopupViewRef->SetLoading();
  if (!CurrentInvitation) {
    platform::Log::Warning("!@! An invitation was accepted while none is shown");
    return;
  }
  UpdatePendingPrivateGameLobbyStatus(*CurrentInvitation);
  if (!IsPending(CurrentInvitation->RoomName)) {
    CloseInvitationalPopup();
    ShowUnavailableInvitationPopup();
    return;
  }
  CloseInvitationalPopup();
  // Keeps the invitation alive and fixed: handlers of EJoinRoom may replace or clear
  // CurrentInvitation, and its inviter and room name are still needed.
  const std::shared_ptr<const PrivateSingleGameData> invitation = CurrentInvitation;
  EJoinRoom(CurrentInvitationPreGameData, 0, invitation->InviterID);
  DeleteUserFromGameInvitation(invitation->RoomName);
  SendPrivateGameEvent(BaseAnalyticsMaster::PrivateGameEventType::InviteAccepted);
}

// The popup closes in any case, but the server and analytics hear of a refusal only when an
// invitation was there to refuse.
void SocialMaster::InvitationDeclined() {
  CloseInvitationalPopup();
  if (!_pendingGameInvitations.empty() && CurrentInvitation) {
    DeleteUserFromGameInvitation(CurrentInvitation->RoomName);
    SendPrivateGameEvent(BaseAnalyticsMaster::PrivateGameEventType::InviteRejected);
  }
}

// Takes the player off an invitation, whether accepted or declined. Without a manager or player no
// message is sent, but the room still leaves the local list and the counts are refreshed.
void SocialMaster::DeleteUserFromGameInvitation(const std::string& roomName) {
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  if (PrivateGamesRef && player) PrivateGamesRef->PrivateGameInvitationDeclined(roomName, player->DatabaseID);
  RemoveRoomFromPendingInvitations(roomName);
}

// ---- invitational games ---------------------------------------------------------------------------------

void SocialMaster::InvitationalGameCreated(std::shared_ptr<const InvitationalGame> game) {
  // Null after a failed creation, which clears the current game without raising the update event.
  CurrentInvitationalGame = std::move(game);
  if (CurrentInvitationalGame) EInvitationalGameDataUpdated();
}

// Opens the popup in its loading state first; the answer comes later through
// InvitationalGameFound, which fills or closes it.
void SocialMaster::FindInvitationalGame(const std::string& roomCode) {
  if (PendingPrivateGamesPopupViewRef) PendingPrivateGamesPopupViewRef->SetLoading();
  if (PendingInvitationalGamePopupViewRef && IPopupManager::Instance)
    IPopupManager::Instance->ShowPopup(*PendingInvitationalGamePopupViewRef, false);
  if (PrivateGamesRef) PrivateGamesRef->GetInvitationalGameByRoomCode(roomCode);
}

// A null game means the lookup found nothing usable. The previous game is cleared too, so that a
// later accept cannot join it by mistake.
void SocialMaster::InvitationalGameFound(std::shared_ptr<const InvitationalGame> game) {
  if (!game) {
    ClearCurrentInvitationalGame();
    CloseInvitationalPopup();
    ShowGameNotFoundPopup();
    return;
  }
  CurrentInvitationalGame = std::move(game);
  EInvitationalGameDataUpdated();
  if (PendingPrivateGamesPopupViewRef) PendingPrivateGamesPopupViewRef->SetGameData(*CurrentInvitationalGame);
}

void SocialMaster::InvitationalGameAccepted() {
  if (PendingPrivateGamesPopupViewRef) PendingPrivateGamesPopupViewRef->SetLoading();
  CloseInvitationalPopup();
  if (!CurrentInvitationalGame) {
    platform::Log::Warning("!@! An invitational game was accepted while none is current");
    return;
  }
  std::shared_ptr<BasePreGameData> request =
      JoinRequest(CurrentInvitationalGame->GameValueIndex, CurrentInvitationalGame->TurnTimeIndex, CurrentInvitationalGame->RoomName,
                  BaseGameData::GamePlayersType::Invitational);
  // The creator's ID travels in this event, ahead of the join. EJoinRoom itself gets an empty
  // inviter, whereas InvitationAccepted passes the inviter's ID there.
  EPrivateGameAccepted(CurrentInvitationalGame->CreatorUserData.DatabaseID);
  EJoinRoom(request, 0, std::string());
}

void MavoSocialMaster::FindInvitationalGame(const std::string& roomCode) {
  // A found game is joined at once, so the popup only shows (loading) when the lookup is slow.
  if (PendingPrivateGamesPopupViewRef) PendingPrivateGamesPopupViewRef->SetLoading();
  // Cancelling first restarts the delay for a second search, so a timer left from the previous one
  // cannot open the popup early.
  CancelInvoke("ShowPendingInvitationalGamePopup");
  Invoke("ShowPendingInvitationalGamePopup", ShowPendingInvitationalGamePopupDelay, [this] { ShowPendingInvitationalGamePopup(); });
  if (PrivateGamesRef) PrivateGamesRef->GetInvitationalGameByRoomCode(roomCode);
}

// A found game is accepted straight away, with no further tap by the player. A failed lookup shows
// a wrong-code message in place of the base class's "already in progress" one.
void MavoSocialMaster::InvitationalGameFound(std::shared_ptr<const InvitationalGame> game) {
  if (!game) {
    // Without this the loading popup would open over the wrong-code popup.
    CancelInvoke("ShowPendingInvitationalGamePopup");
    ClearCurrentInvitationalGame();
    CloseInvitationalPopup();
    auto request = std::make_shared<PopupData>();
    request->TitleKey = "roomcode";
    request->ContentKey = "youenteredawrongroomcodepleasetryagain";
    request->ConfirmBtnTextKey = "ok";
    ShowPopupRequest(request);
    return;
  }
  // Must be set before InvitationalGameAccepted, which takes the room to join from here and does
  // nothing but warn if it is null.
  CurrentInvitationalGame = std::move(game);
  EInvitationalGameDataUpdated();
  if (PendingPrivateGamesPopupViewRef) PendingPrivateGamesPopupViewRef->SetGameData(*CurrentInvitationalGame);
  // If the answer came before the delay ran out, the timer is still pending and would open the
  // loading popup after the join had begun.
  CancelInvoke("ShowPendingInvitationalGamePopup");
  InvitationalGameAccepted();
}

// Runs when the delay ends before a lookup has been answered.
void MavoSocialMaster::ShowPendingInvitationalGamePopup() {
  if (MavoPendingPrivateGamesPopupViewRef && IPopupManager::Instance)
    IPopupManager::Instance->ShowPopup(*MavoPendingPrivateGamesPopupViewRef, false);
}

}  // namespace backend
