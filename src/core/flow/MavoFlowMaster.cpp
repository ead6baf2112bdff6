/*
 * Adds the card game's own steps around the calls it passes on to BaseFlowMaster. Two flags carry
 * state between calls: PlayAgain marks the coming start as a replay, which
 * ShouldShowAdAtStartOfGame uses up, and PlayNow records whether the game is single-player, which
 * the invitation toast reads. InitViewsLocal has to run first, because it makes the subscriptions
 * through which the tutorial and tournament views start games.
 */
#include "core/flow/MavoFlowMaster.h"

#include <utility>

#include "core/BaseLocalStorage.h"
#include "core/TranslateUtil.h"
#include "game/BaseGameData.h"
#include "game/BasePreGameData.h"
#include "game/tutorial/MavoTutorialMaster.h"
#include "session/ports/IPopupManager.h"
#include "ui/popups/rewards/MavoLevelUpPopup.h"
#include "ui/screens/MavoMenuView.h"

using PlayersType = BaseGameData::GamePlayersType;

void MavoFlowMaster::InitViewsLocal() {
  _canShowPrivateGameInvitation = true;
  if (MavoMenuViewRef) MavoMenuViewRef->Init();
  if (auto* levelUp = dynamic_cast<MavoLevelUpPopup*>(LevelUpPopupViewRef)) levelUp->Init();
  if (MavoTutorialMasterRef)
    MavoTutorialMasterRef->EStartTutorialGame.Subscribe([this](std::shared_ptr<BasePreGameData> request) { PlayNow(std::move(request)); });
  WireTournamentEvents();
}

void MavoFlowMaster::PlayNow(std::shared_ptr<BasePreGameData> preGameData) {
  // Read before the move below empties the pointer; a null request counts as not single-player.
  const bool single = preGameData && preGameData->PlayersType == PlayersType::Single;
  BaseFlowMaster::PlayNow(std::move(preGameData));
  _canShowPrivateGameInvitation = single;
}

bool MavoFlowMaster::ShouldShowAdAtStartOfGame(const BasePreGameData& preGameData) {
  const bool show = preGameData.PlayersType == PlayersType::Single && _isPlayAgainGame;
  // Cleared whatever the answer, so a multiplayer replay also uses up the mark and a later
  // ordinary start shows no ad.
  _isPlayAgainGame = false;
  return show;
}

void MavoFlowMaster::PlayAgain(std::shared_ptr<BaseGameData> previousGameData) {
  _isPlayAgainGame = true;
  if (previousGameData) {
    std::shared_ptr<BasePreGameData> saved = SavedRequest();
    // The target goes into the previous game's data before the base call takes it over.
    if (saved->PreGameDataType == BasePreGameData::PreGameDataTypes::CustomGame && saved->PlayersType == PlayersType::Single)
      previousGameData->TargetPlayersNum = 2;
  }
  BaseFlowMaster::PlayAgain(std::move(previousGameData));
}

void MavoFlowMaster::RefuseGameStart(std::int32_t) {
  if (GoToShopPopup && IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*GoToShopPopup, false);
  StopFailSafeInvitationUnsuccessful();
  ResetFlow(true, true, true);
}

void MavoFlowMaster::FirstTimeInMenu() {
  BaseFlowMaster::FirstTimeInMenu();
  if (MavoTutorialMasterRef) MavoTutorialMasterRef->FinishMainTutorialStep(MavoTutorialMaster::StepTypes::WaitForMenuLoad);
}

std::string MavoFlowMaster::GetInvitationalGameInviteText(const std::string& roomCode) const {
  return TranslateUtil::Translate("joinmeinamavogame", TranslateUtil::TextStyleName::Regular, std::vector<std::string>{roomCode}, {}, {},
                                 true);
}
