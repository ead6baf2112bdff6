#pragma once
// The game's level-up popup: it opens on the previous level and shows the new one when its animation
// reaches the star burst.
#include "platform/engine/Component.h"
#include "ui/popups/rewards/BaseLevelUpPopup.h"

namespace platform {
class GameObject;
}

// The popup's animation: on each opening it hides the burst's particles, then, BurstDelay seconds in,
// shows them and asks for the new level number.
class MavoLevelUpAnimationView : public platform::Component {
public:
  platform::GameObject* ParticleContainer = nullptr;
  float BurstDelay = 0.8f;
  Event<> EChangeLevelText;

  void ActivateStarExplosionParticles();

protected:
  void OnEnable() override;
  void OnDisable() override;
};

class MavoLevelUpPopup : public BaseLevelUpPopup {
public:
  MavoLevelUpAnimationView* MavoLevelUpAnimationViewRef = nullptr;

  void Init();
  void Fill(std::int32_t level, const std::string& reward) override;
  using BaseLevelUpPopup::Fill;
  void ChangeLevelText();
  std::int32_t EndAnimationAtLevel() const { return _endAnimationAtLevel; }

private:
  std::int32_t _endAnimationAtLevel = 0;
  EventSubscription _changeLevelText;
};
