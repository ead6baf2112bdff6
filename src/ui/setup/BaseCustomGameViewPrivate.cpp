/*
 * Starts a private game from the friends picked through SocialMasterRef, whose selection event
 * leads to StartAndInviteFriends, CreatePreGameData and then EStartGame. The time and value
 * overrides point the base class's click and refresh flow at the private preferences, so choices
 * made here leave the custom table's alone. Invitation count updates from the same object drive
 * the sliding button.
 */
#include "ui/setup/BaseCustomGameViewPrivate.h"

#include "core/BaseGameSettings.h"
#include "game/BasePreGameData.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/SocialMaster.h"
#include "ui/widgets/SlidingButtonView.h"

void BaseCustomGameViewPrivate::Init() {
  // SocialMasterRef must be set before Init; one assigned later would not be listened to.
  if (SocialMasterRef) {
    _friendsSelected = SocialMasterRef->EInviteFriendsSelected.Attach(
        [this](const std::vector<std::string>& ids) { StartAndInviteFriends(ids); });
    _inviteCountUpdated = SocialMasterRef->EPrivateGameInviteNotificationCountUpdated.Attach(
        [this](std::int32_t count) { PrivateGameInviteNotificationCountUpdated(count); });
  }
  BaseCustomGameView::Init();
}

void BaseCustomGameViewPrivate::InitLocal() {
  BaseCustomGameView::InitLocal();
  if (SlidingButtonRef) SlidingButtonRef->Init();
}

// The base refresh calls this virtually, which is how the private values reach the shared labels.
void BaseCustomGameViewPrivate::UpdateButtonTexts() {
  BaseGameSettings& settings = Settings();
  WriteButtonTexts(settings.PrivateTurnTimeIndex(), settings.PrivateGameValueIndex());
}

void BaseCustomGameViewPrivate::TurnTimeClicked() {
  BaseGameSettings& settings = Settings();
  // The same private list must be used here and in SetTurnTimeIndex, since a position means
  // nothing in another list.
  const std::int32_t position =
      NextAllowedPosition(settings.AllowedPrivateGameTimeIndexes, settings.PrivateTurnTimeIndex());
  if (position >= 0) SetTurnTimeIndex(position);
  UpdateCoinTextsAndSprites();
}

void BaseCustomGameViewPrivate::SetTurnTimeIndex(std::int32_t position) {
  const auto& allowed = Settings().AllowedPrivateGameTimeIndexes;
  if (position < 0 || position >= static_cast<std::int32_t>(allowed.size())) return;
  Settings().SetPrivateTurnTimeIndex(allowed[static_cast<std::size_t>(position)]);
}

void BaseCustomGameViewPrivate::SetGameValueIndex() {
  Settings().SetPrivateGameValueIndex(NextGameValueIndex(Settings().PrivateGameValueIndex()));
}

std::shared_ptr<BasePreGameData> BaseCustomGameViewPrivate::CreatePreGameData(const std::vector<std::string>& inviteesFB) {
  auto request = BaseCustomGameView::CreatePreGameData(inviteesFB);
  BaseGameSettings& settings = Settings();
  request->Difficulty = 1;
  request->TurnTimeIndex = settings.PrivateTurnTimeIndex();
  // Outside the coin economy the index is fixed at 0 and the stored choice is ignored.
  request->GameValueIndex = IsCoinEconomy() ? settings.PrivateGameValueIndex() : 0;
  request->PreGameDataType = BasePreGameData::PreGameDataTypes::CustomGame;
  request->PlayersType = BaseGameData::GamePlayersType::Private;
  request->TargetPlayersNum = settings.AvailableSeats;
  return request;
}

// An empty list is not refused: it is counted as 0 invitations and the game is still requested.
void BaseCustomGameViewPrivate::StartAndInviteFriends(const std::vector<std::string>& inviteesIDs) {
  auto request = CreatePreGameData(inviteesIDs);
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendPrivateGameEvent(BaseAnalyticsMaster::PrivateGameEventType::InvitenSent,
                                                        static_cast<std::int32_t>(inviteesIDs.size()));
  EStartGame.Raise(std::move(request));
}

void BaseCustomGameViewPrivate::PrivateGameInviteNotificationCountUpdated(std::int32_t inviteCount) {
  if (SlidingButtonRef) SlidingButtonRef->PlaySlideAnimation(inviteCount > 0);
}

void BaseCustomGameViewPrivate::FriendsInvitationsButtonClicked() {
  if (SocialMasterRef) SocialMasterRef->ShowFirstGameInvitation();
}

void BaseCustomGameViewPrivate::OnDisable() {
  // Disabling stops the friends' online-state work but leaves both event subscriptions attached.
  if (SocialMasterRef) SocialMasterRef->StopGetFriendsOnlineState();
}
