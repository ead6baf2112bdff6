// Invitations and joining: rooms created for a private or invitational game, rooms joined by an
// invitation or a room code, the answers to a received invitation, and play again in the same room.
#include <utility>

#include "core/BaseGameSettings.h"
#include "core/BaseLocalStorage.h"
#include "core/PlayerData.h"
#include "core/flow/BaseFlowMaster.h"
#include "game/BaseGameData.h"
#include "game/BasePreGameData.h"
#include "platform/base/Log.h"
#include "platform/phone/ShareSheet.h"
#include "session/BaseMultiplayerMaster.h"
#include "session/BaseSlaveClient.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/FacebookMaster.h"
#include "session/ports/FirebaseNetworkMessageMaster.h"
#include "session/ports/SocialMaster.h"
#include "table/view2d/BaseGameView2D.h"
#include "ui/friends/PendingPrivateGamesPopupView.h"
#include "ui/setup/BaseCustomGameViewInvitational.h"
#include "ui/setup/BaseCustomGameViewPrivate.h"

using PlayersType = BaseGameData::GamePlayersType;
using PreGameType = BasePreGameData::PreGameDataTypes;
using StartType = BaseAnalyticsMaster::UIGameStartEventType;

// The private and the invitational setup views share one handler, CreateEmptyGame, which tells
// them apart by the request's PlayersType. Joining goes a separate way, through SocialMasterRef
// and JoinGame.
void BaseFlowMaster::WireJoiningEvents() {
  if (CustomGameViewPrivateRef)
    CustomGameViewPrivateRef->EStartGame.Subscribe([this](std::shared_ptr<BasePreGameData> request) { CreateEmptyGame(std::move(request)); });
  if (CustomGameViewInvitationalRef) {
    CustomGameViewInvitationalRef->EStartGame.Subscribe(
        [this](std::shared_ptr<BasePreGameData> request) { CreateEmptyGame(std::move(request)); });
    CustomGameViewInvitationalRef->EJoinInvitationalGameClicked.Subscribe([this](const std::string& code) { FindInvitationalGame(code); });
  }
  if (SocialMasterRef) {
    SocialMasterRef->EJoinRoom.Subscribe([this](std::shared_ptr<BasePreGameData> request, std::int32_t seat, const std::string& inviter) {
      JoinGame(std::move(request), seat, inviter);
    });
    SocialMasterRef->EInvitationalGameDataUpdated.Subscribe([this] { StopFailSafeMenuReturnFromSocialMaster(); });
    SocialMasterRef->EPrivateGameDataUpdated.Subscribe([this] { StopFailSafeMenuReturnFromSocialMaster(); });
  }
  if (FirebaseNetworkMessageMasterRef)
    FirebaseNetworkMessageMasterRef->EPrivateGameInviteSent.Subscribe([this](const std::string& inviter) { PushNotificationReceived(inviter); });
  if (PendingPrivateGamesPopupViewRef) {
    PendingPrivateGamesPopupViewRef->EGameInvitationAccepted.Subscribe([this] { PrivateGameInvitationAcceptedPressed(); });
    PendingPrivateGamesPopupViewRef->EGameInvitationDeclined.Subscribe([this] { PrivateGameInvitationDeclinedPressed(); });
    PendingPrivateGamesPopupViewRef->EInvitationalGameAccept.Subscribe([this] { InvitationalGameAcceptedPressed(); });
  }
  // Here GameSettingsRef is used without a test, so it must be set before wiring whenever a 2D
  // game view exists. The invite button is wired only if invitational games are allowed at that
  // moment.
  if (GameView2DViewRef && GameSettingsRef->AllowInvitationalGame)
    GameView2DViewRef->ESendInvitationalGameInvite.Subscribe([this] { SendInvitationalGameInvite(); });
}

// Picks the id by which players are invited: the DatabaseID where the game connects by it,
// otherwise the Facebook user id. The result is empty when the source is absent, and callers get
// no other sign of that.
std::string BaseFlowMaster::PlayerIDForInvitations() const {
  if (GameSettingsRef->ConnectUsingDatabaseID) {
    const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
    return player ? player->DatabaseID : std::string();
  }
  return FacebookMasterRef ? FacebookMasterRef->UserID() : std::string();
}

void BaseFlowMaster::CreateEmptyGame(std::shared_ptr<BasePreGameData> request) {
  // Only the menu may create a room. Once the state is Game, a second press of the start button
  // ends here.
  if (_state != FlowState::Menu || !request) return;
  StartFailSafeInvitationUnsuccessful();
  // What an earlier game left behind goes first: the saved game is set to null and the slave
  // client reset before the new request is stored and its room made.
  if (LocalStorageRef) LocalStorageRef->SetSavedGameData(nullptr);
  if (SlaveClientRef) SlaveClientRef->ResetSlaveClient(false);
  if (!CheckCanJoinGame(*request)) return;
  if (LocalStorageRef) LocalStorageRef->SetSavedPreGameData(request);
  SetState(FlowState::Game);
  // The name is generated once and used both for the multiplayer room and for the database entry
  // below. The two must agree, or the entry would point players to a different room.
  const std::string roomName = MultiplayerMasterRef ? MultiplayerMasterRef->GenerateUniqueRoomName() : std::string();
  if (MultiplayerMasterRef) MultiplayerMasterRef->CreateEmptyGame(PlayerForSession(), request, roomName, true);

  const BaseGameSettings& settings = *GameSettingsRef;
  std::optional<StartType> analyticsType;
  // Only these two types get a database entry and an analytics event. For any other PlayersType
  // the room is still created, but nothing is announced.
  if (request->PlayersType == PlayersType::Invitational) {
    // The view may still hold the data of the previous invitational room, so it is cleared before
    // the new one is registered.
    if (GameView2DViewRef) GameView2DViewRef->ClearInvitationalData();
    if (DatabaseMasterRef) DatabaseMasterRef->CreateInvitationalGame(roomName, request->GameValueIndex, request->TurnTimeIndex);
    analyticsType = StartType::CreateInvitationalGame;
  } else if (request->PlayersType == PlayersType::Private) {
    // The inviter is put at the front of the list: own id "a1" with invitees "b2" and "c3" gives
    // "a1", "b2", "c3". The request is shared, so every holder of the same pointer sees the longer
    // list.
    request->Invitees.insert(request->Invitees.begin(), PlayerIDForInvitations());
    const std::vector<std::string>& invitees = request->Invitees;
    const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
    // The sender's id passed separately is the DatabaseID in both connection modes. It can
    // therefore differ from the first invitee, which is a Facebook id when ConnectUsingDatabaseID
    // is off.
    if (DatabaseMasterRef)
      DatabaseMasterRef->CreatePrivateGameInvitation(roomName, invitees, player ? player->DatabaseID : std::string(),
                                                     player ? player->FullName : std::string(), request->GameValueIndex,
                                                     request->TurnTimeIndex);
    analyticsType = StartType::CreatePrivateGame;
  }
  // The database receives the raw indexes, while analytics receives the value and the seconds
  // those indexes select in the settings.
  if (analyticsType && BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendUIGameStartEvent(*analyticsType, settings.GetGameValue(request->GameValueIndex),
                                                        settings.GetGameTimeSec(request->TurnTimeIndex), request->MatchmakingLevel);
}

// There is no test for the menu state as in CreateEmptyGame. The inviter's id is accepted to fit
// the event but not used.
void BaseFlowMaster::JoinGame(std::shared_ptr<BasePreGameData> request, std::int32_t seatNum, const std::string& /*inviterID*/) {
  if (!request || !CheckCanJoinGame(*request)) return;
  if (LocalStorageRef) LocalStorageRef->SetSavedPreGameData(request);
  // Stays empty for the other player types, which then join without an analytics event.
  std::optional<StartType> analyticsType;
  if (request->PlayersType == PlayersType::Invitational) analyticsType = StartType::JoinInvitational;
  if (request->PlayersType == PlayersType::Private) analyticsType = StartType::JoinExisting;
  if (analyticsType && BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendUIGameStartEvent(*analyticsType, GameSettingsRef->GetGameValue(request->GameValueIndex),
                                                        GameSettingsRef->GetGameTimeSec(request->TurnTimeIndex),
                                                        request->MatchmakingLevel);
  // The state changes before the join is started, so handlers that test for FlowState::Game, such
  // as those that would return to the menu, already hold back while the join is under way.
  SetState(FlowState::Game);
  if (MultiplayerMasterRef) MultiplayerMasterRef->JoinGame(request, seatNum, PlayerForSession());
}

void BaseFlowMaster::PlayAgainInSameRoomRequested(std::shared_ptr<BaseGameData> previous) {
  // The result is dereferenced below, so PlayAgainRequest has to return a request even when
  // previous is null.
  std::shared_ptr<BasePreGameData> request = PlayAgainRequest(previous.get());
  if (!SlaveClientRef) return;
  // The slave client gets an answer either way: the same room is confirmed if the player can join
  // again, otherwise the player leaves it.
  if (CheckCanJoinGame(*request)) SlaveClientRef->PlayAgainInSameRoomConfirmed();
  else SlaveClientRef->LeaveGameRequested(false);
}

void BaseFlowMaster::FindInvitationalGame(const std::string& roomCode) {
  // No room is entered here. JoinGame runs when SocialMasterRef raises EJoinRoom.
  if (_state == FlowState::Menu && SocialMasterRef) SocialMasterRef->FindInvitationalGame(roomCode);
}

void BaseFlowMaster::PrivateGameInvitationAcceptedPressed() {
  if (_state != FlowState::Game) {
    AcceptPrivateGameInvitation();
    return;
  }
  // Joining waits until the player has left the game in progress.
  _pendingPrivateGameOnLeave = true;
  if (GameView2DViewRef) GameView2DViewRef->SendLeaveRequestEvent(true);
}

void BaseFlowMaster::AcceptPrivateGameInvitation() {
  if (!SocialMasterRef) return;
  std::shared_ptr<BasePreGameData> request = SocialMasterRef->CurrentInvitationPreGameData;
  // An invitation that has gone in the meantime, leaving a null request, is treated like one the
  // player cannot join: the inviter is told and it is declined.
  if (request && CheckCanJoinGame(*request)) {
    SocialMasterRef->InvitationAccepted();
    return;
  }
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // The message needs CurrentInviterID, so it is sent before InvitationDeclined gives the
  // invitation up.
  if (FirebaseNetworkMessageMasterRef)
    FirebaseNetworkMessageMasterRef->SendPrivateGamePlayerUnableToAcceptInvitation(player ? player->FullName : std::string(),
                                                                                   SocialMasterRef->CurrentInviterID());
  SocialMasterRef->InvitationDeclined();
}

void BaseFlowMaster::PrivateGameInvitationDeclinedPressed() {
  if (!SocialMasterRef) return;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // The order is that of AcceptPrivateGameInvitation, message first and then the decline, but a
  // different message is used: here the player chose not to come, there the player was unable to.
  if (FirebaseNetworkMessageMasterRef)
    FirebaseNetworkMessageMasterRef->SendPrivateGameDecline(player ? player->FullName : std::string(), SocialMasterRef->CurrentInviterID());
  SocialMasterRef->InvitationDeclined();
}

void BaseFlowMaster::InvitationalGameAcceptedPressed() {
  // Neither the pending flag nor CheckCanJoinGame is involved at this point; a join that arrives
  // at JoinGame is checked there.
  if (SocialMasterRef) SocialMasterRef->InvitationalGameAccepted();
}

void BaseFlowMaster::StayInGamePressed() { _pendingPrivateGameOnLeave = false; }

void BaseFlowMaster::ResetFlowInvitations(bool deleteLastGameData) {
  // The argument governs only the invitational game; pending private invitations are handled below
  // whatever its value.
  if (deleteLastGameData && SocialMasterRef) SocialMasterRef->ClearCurrentInvitationalGame();
  if (_pendingPrivateGameOnLeave) {
    // Cleared before accepting, so that a further reset set off by the acceptance does not accept
    // the same invitation again.
    _pendingPrivateGameOnLeave = false;
    AcceptPrivateGameInvitation();
  } else if (SocialMasterRef && SocialMasterRef->HasPendingInvitations() && DatabaseMasterRef) {
    DatabaseMasterRef->CheckPrivateGameInvitations();
  }
}

void BaseFlowMaster::PushNotificationReceived(const std::string& /*inviterName*/) {
  // The message serves only as a signal: the invitations themselves are read from the database,
  // half a second later.
  if (GameSettingsRef->AllowPrivateGame) RecheckPrivateGameInvitationsWithDelay(0.5);
}

void BaseFlowMaster::RecheckPrivateGameInvitationsWithDelay(double delay) {
  Invoke(kRecheckPrivateGameInvitations, delay, [this] {
    // The reference is tested when the delay has run out, not when the check is scheduled, as it
    // may have changed in between.
    if (DatabaseMasterRef) DatabaseMasterRef->CheckPrivateGameInvitations();
  });
}

void BaseFlowMaster::SendInvitationalGameInvite() {
  // A missing social master and a missing room code both end as no value, and then no share sheet
  // opens.
  const std::optional<std::string> code = SocialMasterRef ? SocialMasterRef->CurrentInvitationalRoomCode() : std::nullopt;
  if (!code) return;
  const std::string text = GetInvitationalGameInviteText(*code);
  platform::Log::Info("!@! send invitational game invite: ", text);
  // The chooser flag is left at its default here, whereas ShareSyncAccountIDPressed sets it to
  // false.
  platform::ShareRequest share;
  share.body = text;
  share.mimeType = "text/html";
  share.chooserTitle = "Select sharing app";
  platform::ShareSheet::Share(std::move(share));
}
