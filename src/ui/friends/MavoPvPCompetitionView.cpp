/*
 * Links the picker's request event to the inherited refresh event and passes incoming lines to the
 * picker before the base. Without a picker reference, lines go to the base alone and player
 * updates do nothing.
 */
#include "ui/friends/MavoPvPCompetitionView.h"

#include "platform/engine/GameObject.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"

void MavoPvPCompetitionView::Init() {
  PvPCompetitionView::Init();
  if (InviteFriendsViewRef) _dataRequested = InviteFriendsViewRef->EGetPvPDataRequested.Attach([this] { RefreshRequested(); });
}

void MavoPvPCompetitionView::FillPvPCompetitionData(const std::vector<PvPCompetitionData>& lines) {
  if (InviteFriendsViewRef) InviteFriendsViewRef->StartScoresRoutine(lines);
  PvPCompetitionView::FillPvPCompetitionData(lines);
}

void MavoPvPCompetitionView::UpdatePlayerData(const PlayerData&, const PlayerData*, bool) {
  // A hidden picker needs no refresh here, since its Fill asks for lines again after the next
  // enable.
  if (InviteFriendsViewRef && InviteFriendsViewRef->IsActiveAndEnabled())
    RefreshRequested();
}
