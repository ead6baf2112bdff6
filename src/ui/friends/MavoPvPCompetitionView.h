#pragma once
// The game's head-to-head view: hands fresh lines to the private-game picker, and asks for fresh lines
// when the picker wants them or the player record changes while the picker is on screen.
#include "ui/friends/PvPCompetitionView.h"
#include "ui/screens/IPlayerInfoView.h"

class MavoPrivateGameInviteFriendsView;

class MavoPvPCompetitionView : public PvPCompetitionView, public IPlayerInfoView {
public:
  MavoPrivateGameInviteFriendsView* InviteFriendsViewRef = nullptr;

  void Init() override;
  void FillPvPCompetitionData(const std::vector<PvPCompetitionData>& lines) override;
  void UpdatePlayerData(const PlayerData& player, const PlayerData* previousPlayerData, bool hardSet) override;

private:
  EventSubscription _dataRequested;
};
