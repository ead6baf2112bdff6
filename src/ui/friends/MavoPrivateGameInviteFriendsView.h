#pragma once
// The game's private-game picker: every row shows the head-to-head score against that friend. The
// list waits for the friends (and, on the first fill, for the scores already held) before it shows.
#include <functional>

#include "session/ports/PvPCompetitionData.h"
#include "ui/friends/PrivateGameInviteFriendsView.h"

class BasePopupView;
namespace platform {
class Routine;
}

class MavoPrivateGameInviteFriendsView : public PrivateGameInviteFriendsView {
public:
  // The lines the head-to-head manager holds now.
  std::function<std::vector<PvPCompetitionData>()> HeldPvPCompetitionDatas;
  BasePopupView* PrivateGameInfoPopup = nullptr;

  Event<> EGetPvPDataRequested;

  void Init() override;
  void Fill(const std::vector<FriendStatus>& friends, bool doSelectAll) override;
  void LocalFill(const std::vector<FriendStatus>& friends, bool doSelectAll) override;
  std::int32_t FriendSelected(FriendsEntryView& entry) override;
  void StartScoresRoutine(std::vector<PvPCompetitionData> lines);
  void ShowPrivateGameInfoPopup();

  bool WaitingForFriendsData() const { return _waitingForFriendsData; }
  bool WaitingForPVPData() const { return _waitingForPVPData; }

protected:
  void OnEnable() override;

private:
  platform::Routine ScoresRoutine(std::vector<PvPCompetitionData> lines);
  bool _waitingForFriendsData = false;
  bool _waitingForPVPData = false;
};
