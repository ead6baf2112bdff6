#pragma once
// The card game's pending-invitation popup: the inviter's round picture, level and name over
// "invitedyoutoplay".
#include "ui/friends/PendingPrivateGamesPopupView.h"

namespace platform::toolkit {
class Image;
class Label;
}  // namespace platform::toolkit

class MavoPendingPrivateGamesPopupView : public PendingPrivateGamesPopupView {
public:
  platform::toolkit::Image* PlayerImage = nullptr;
  platform::toolkit::Label* PlayerLevel = nullptr;
  platform::toolkit::Label* PlayerName = nullptr;
  platform::toolkit::Label* HasInvitedYouText = nullptr;

  void SetGameDataLocal(const PrivateGameInvitation& invitation) override;
  void SetGameDataLocal(const InvitationalGame& game) override;

private:
  void ShowInviter(const PlayerData& inviter);
};
