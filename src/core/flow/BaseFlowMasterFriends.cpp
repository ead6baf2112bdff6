// The flow's handlers of friends, presence and the competition listing.
#include <optional>

#include "core/BaseGameSettings.h"
#include "core/flow/BaseFlowMaster.h"
#include "session/ConnectivityMaster.h"
#include "session/ports/BaseCompetitionMaster.h"
#include "session/ports/DatabaseMaster.h"
#include "session/ports/FirebaseNetworkMessageMaster.h"
#include "session/ports/SocialMaster.h"

void BaseFlowMaster::WireFriendsEvents() {
  if (DatabaseMasterRef) DatabaseMasterRef->EDatabaseConnected.Subscribe([this] { DatabaseConnected(); });
  // EnableFriendsList is read once, while wiring. Switching it on later does not add the
  // subscription.
  if (CompetitionMasterRef && BaseGameSettings::Instance && BaseGameSettings::Instance->EnableFriendsList)
    CompetitionMasterRef->EFriendRemoved.Subscribe(
        [this](const std::optional<std::string>& friendID) { FriendRemovedFinished(friendID.value_or("")); });
  if (FirebaseNetworkMessageMasterRef)
    FirebaseNetworkMessageMasterRef->EFriendRemovedReceived.Subscribe(
        [this](const std::string& removedPlayer) { FriendRemoveReceived(removedPlayer); });
  if (ShowPlayerOnlineStateClickedRef) ShowPlayerOnlineStateClickedRef->Subscribe([this] { ShowPlayerOnlineStateChanged(); });
}

void BaseFlowMaster::DatabaseConnected() {
  if (CompetitionMasterRef) CompetitionMasterRef->GetCompetitionStatus();
  // The competition status is asked for in every state, but going online from here is left to the
  // menu side: during a game the request is not made.
  if (_state != FlowState::Game && GameSettingsRef && GameSettingsRef->RemainOnlineInMainMenu && ConnectivityMasterRef)
    ConnectivityMasterRef->RequestOnlineState(true, "Database connected", 0);
}

void BaseFlowMaster::FriendRemovedFinished(const std::string& friendID) {
  // This is the sending end of a removal; FriendRemoveReceived is the receiving end and passes the
  // message to SocialMasterRef.
  if (!friendID.empty() && FirebaseNetworkMessageMasterRef) FirebaseNetworkMessageMasterRef->SendFriendRemoved(friendID);
}

void BaseFlowMaster::FriendRemoveReceived(const std::string& removedPlayer) {
  if (SocialMasterRef) SocialMasterRef->RemoveFriendMessegeRecieved(removedPlayer);
}

void BaseFlowMaster::ShowPlayerOnlineStateChanged() {
  if (!DatabaseMasterRef || !GameSettingsRef) return;
  // The click event has no value, so the setting is read afresh and must already hold the new
  // choice when the event fires.
  if (GameSettingsRef->ShowPlayerOnlineState()) DatabaseMasterRef->SetPlayerOnlineInDB();
  else DatabaseMasterRef->SetPlayerOfflineInDB();
}
