#pragma once
// The card game's flow: its menu view and the offline tournament entry, play-again with an ad only
// between single-player games, the shop offer when coins run short, and the invitation text.
#include <string>

#include "core/flow/BaseFlowMaster.h"

class IPopupView;
class MavoAITournamentView;
class MavoMenuView;
class MavoTutorialMaster;

class MavoFlowMaster : public BaseFlowMaster {
public:
  // Scene data.
  MavoMenuView* MavoMenuViewRef = nullptr;
  IPopupView* GoToShopPopup = nullptr;
  MavoTutorialMaster* MavoTutorialMasterRef = nullptr;  // optional

  void InitViewsLocal() override;
  void PlayNow(std::shared_ptr<BasePreGameData> preGameData) override;
  bool ShouldShowAdAtStartOfGame(const BasePreGameData& preGameData) override;
  void PlayAgain(std::shared_ptr<BaseGameData> previousGameData) override;
  void RefuseGameStart(std::int32_t cost) override;
  void FirstTimeInMenu() override;
  std::string GetInvitationalGameInviteText(const std::string& roomCode) const override;

  bool CanShowPrivateGameInvitation() const { return _canShowPrivateGameInvitation; }

  // Invitations and joining.
  void JoinGame(std::shared_ptr<BasePreGameData> preGameData, std::int32_t seatNum, const std::string& inviterID) override;
  void PushNotificationReceived(const std::string& inviterName) override;
  // Offline tournament (and the profile strip's store button).
  MavoAITournamentView* MavoAITournamentViewRef = nullptr;
  void GotoSingleRounded();
  void TryReenteringSavedTournamentGame();
  void ResetFlow(bool leaveActiveGame, bool deleteLastGameData, bool goToMainMenu) override;

private:
  void WireTournamentEvents();
  void FillTournamentView();

private:
  bool _canShowPrivateGameInvitation = false;
  bool _isPlayAgainGame = false;
};
