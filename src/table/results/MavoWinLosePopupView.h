#pragma once
// Tells the local player that they won, or who won: the winner's decoration and stars for a win, the cup
// of a game with rounds after its delay, and a close of its own.
#include <string>

#include "table/results/ResultPopupView.h"
#include "table/results/StarParticlesView.h"

namespace platform::toolkit {
class Animator;
class Node;
}  // namespace platform::toolkit
class BaseGameData;
class TranslateText;

class MavoWinLosePopupView : public ResultPopupView {
public:
  static constexpr const char* kDelayedTournamentCup = "DelayedTournamentCup";
  static constexpr const char* kDelayedStarExplosion = "DelayedStarExplosion";
  static constexpr const char* kDelayedClose = "DelayedClose";
  // How long the cup stays up at least when the scene's close delay would end the popup before its cup.
  static constexpr float MinCupShownSec = 2;

  // Scene settings; every object may be absent.
  platform::toolkit::Animator* AnimatorController = nullptr;  // trigger "openPopup"
  TranslateText* TitleText = nullptr;
  platform::toolkit::Node* NonTournamentContainer = nullptr;
  platform::toolkit::Node* TournamentContainer = nullptr;  // the cup
  platform::toolkit::Node* WinContainer = nullptr;
  float StarExplosionDelay = 0.3f;
  float CloseDelay = 4;
  float TournamentCupDelay = 1;
  StarParticlesView* StarParticlesViewRef = nullptr;

  // The close must come after the cup: a close delay not longer than the cup delay is logged and
  // raised to the cup delay plus MinCupShownSec.
  void Init();
  void Activate(bool win, const std::string& winnerName, const BaseGameData& gameData);
  void DelayedTournamentCup();
  void DelayedStarExplosion();
  void DelayedClose();

  StarParticlesView::StarParticleEffectType PendingStarExplosion() const { return _starExplosionType; }

private:
  void OpenAnimation();

  StarParticlesView::StarParticleEffectType _starExplosionType = StarParticlesView::StarParticleEffectType::None;
};
