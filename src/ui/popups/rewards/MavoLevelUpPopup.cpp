/*
 * Changes the level in two steps: Fill shows the previous number and stores the new one, then the
 * animation's delayed event swaps them. Init has to attach the handler first, or the previous
 * number stays.
 */
#include "ui/popups/rewards/MavoLevelUpPopup.h"

#include "platform/engine/GameObject.h"

void MavoLevelUpAnimationView::OnEnable() {
  if (ParticleContainer) ParticleContainer->SetActive(false);
  Invoke("ActivateStarExplosionParticles", BurstDelay, [this] { ActivateStarExplosionParticles(); });
}

// Without this, a popup hidden before BurstDelay has passed could still run the burst.
void MavoLevelUpAnimationView::OnDisable() { CancelInvoke("ActivateStarExplosionParticles"); }

void MavoLevelUpAnimationView::ActivateStarExplosionParticles() {
  if (ParticleContainer) ParticleContainer->SetActive(true);
  EChangeLevelText();
}

void MavoLevelUpPopup::Init() {
  if (MavoLevelUpAnimationViewRef)
    _changeLevelText = MavoLevelUpAnimationViewRef->EChangeLevelText.Attach([this] { ChangeLevelText(); });
}

void MavoLevelUpPopup::Fill(std::int32_t level, const std::string& reward) {
  // For level 5 the popup opens on 4, and the burst brings up the 5 stored below.
  BaseLevelUpPopup::Fill(level - 1, reward);
  _endAnimationAtLevel = level;
}

void MavoLevelUpPopup::ChangeLevelText() { ShowLevel(_endAnimationAtLevel); }
