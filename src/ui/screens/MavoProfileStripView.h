#pragma once
// The card game's profile strip: holds a count-up back until the strip is actually on screen (changes
// made during a game are counted up once the player is back on a menu screen that shows the strip, as
// one count-up), and adds a flourish for points gained: the gain label, a shine, particles and a sound.
#include "core/Event.h"
#include "ui/screens/BaseProfileStripView.h"

class DatabaseMaster;
class IPeriodicHighScoreView;
class MavoAddedScoreAnimationView;
class ShineView;
namespace platform::toolkit {
class ParticleEmitter;
}

class MavoProfileStripView : public BaseProfileStripView {
public:
  // Scene data.
  DatabaseMaster* DatabaseMasterRef = nullptr;
  IPeriodicHighScoreView* PeriodicHighScoreViewRef = nullptr;
  MavoAddedScoreAnimationView* MavoAddedScoreAnimationViewRef = nullptr;
  platform::toolkit::ParticleEmitter* AddedAnimationParticleSystem = nullptr;
  ShineView* ShineViewRef = nullptr;

  Event<> EHighscoreScreenRequested;
  // The strip asks for the shop.
  Event<> EGotoStoreClicked;

  void Init() override;
  // Shows the strip and its player display.
  void Activate() override;
  // Hides the player display only: the object stays active so a waiting count-up goes on waiting.
  void Deactivate() override;
  void DisableAddedAnimations();
  void HighscoreButtonPressed();

  bool ProfileStripIsShowing() const { return _profileStripIsShowing; }
  bool WaitingForProfileStripToShow() const { return _waitingForProfileStripToShow; }

protected:
  platform::Routine PlayAddedAnimationsRoutine(bool hardSet, std::shared_ptr<const PlayerData> previousPlayerData) override;
  void LocalPlayAddedAnimations(bool hardSet, const PlayerData* previousPlayerData) override;
  // A wait stopped with the object shows the change at once, so the next change is not lost.
  void OnDisable() override;

private:
  bool _waitingForProfileStripToShow = false;
  bool _profileStripIsShowing = false;
};
