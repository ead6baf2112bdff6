/*
 * Fills the invitation popup from either kind of invitation by finding the inviting player's
 * record and passing it to ShowInviter.
 */
#include "ui/friends/MavoPendingPrivateGamesPopupView.h"

#include <string>

#include "core/BaseGameSettings.h"
#include "core/TranslateUtil.h"
#include "platform/toolkit/Label.h"
#include "ui/images/ImageURLLoader.h"
#include "ui/widgets/RTLHelper.h"

void MavoPendingPrivateGamesPopupView::SetGameDataLocal(const PrivateGameInvitation& invitation) {
  // Decides which of a player's two ids InviterID is compared with. Without settings the database
  // id is used.
  const bool byDatabaseID = !BaseGameSettings::Instance || BaseGameSettings::Instance->ConnectUsingDatabaseID;
  for (const PlayerData& player : invitation.Players) {
    if ((byDatabaseID ? player.DatabaseID : player.FacebookId) != invitation.InviterID) continue;
    ShowInviter(player);
    return;
  }
  // An invitation whose player list lacks the inviter leaves the popup as it was.
}

// The game carries its creator's record, so no search by id is needed.
void MavoPendingPrivateGamesPopupView::SetGameDataLocal(const InvitationalGame& game) { ShowInviter(game.CreatorUserData); }

// Each label may be absent and is then skipped, so a popup can leave out the level, for example.
void MavoPendingPrivateGamesPopupView::ShowInviter(const PlayerData& inviter) {
  ImageURLLoader::LoadImage(inviter.ImageUrl, PlayerImage, true);
  if (PlayerLevel) PlayerLevel->SetText(std::to_string(inviter.PlayerLevel()));
  if (PlayerName) PlayerName->SetText(RTLHelper::GetRTLString(inviter.FullName, false));
  if (HasInvitedYouText) HasInvitedYouText->SetText(TranslateUtil::Translate("invitedyoutoplay"));
}
