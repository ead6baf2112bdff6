#pragma once
// The game's friend row: picture, name, online state and the head-to-head score against the friend.
#include "session/ports/PvPCompetitionData.h"
#include "ui/friends/FriendsEntryView.h"

class MavoFriendsEntryView : public FriendsEntryView {
public:
  platform::toolkit::Label* CompetitionStateText = nullptr;
  platform::toolkit::NodeRef EntrySelected;  // the selection highlight
  platform::toolkit::Image* IncompatibleVersionIcon = nullptr;

  void FillLocal(const FriendStatus& friendStatus) override;
  // None: no line against this friend yet.
  void SetScores(const PvPCompetitionData* line);
  void ValueChanged(bool selected);
};
