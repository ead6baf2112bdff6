/*
 * Switches the star and confetti nodes of the result popups on and off. Activating an effect looks
 * up its one node and leaves the others alone, so a caller who wants a single effect calls
 * DeactivateAll first.
 */
#include "table/results/StarParticlesView.h"

#include "platform/toolkit/Node.h"

// None, a value outside the enum and an effect left unset give nullptr, which the caller skips.
platform::toolkit::Node* StarParticlesView::EffectOf(StarParticleEffectType type) const {
  switch (type) {
    case StarParticleEffectType::Regular: return RegularStarExplosion;
    case StarParticleEffectType::Colorful: return ColorfulStarExplosion;
    case StarParticleEffectType::Tournament: return TournamentStarsContainer;
    case StarParticleEffectType::Confetti: return ConfettiContainer;
    case StarParticleEffectType::None: break;
  }
  return nullptr;
}

void StarParticlesView::DeactivateAll() {
  for (platform::toolkit::Node* effect : {RegularStarExplosion, ColorfulStarExplosion, TournamentStarsContainer, ConfettiContainer})
    if (effect) effect->SetActive(false);
}

void StarParticlesView::ActivateStarParticles(StarParticleEffectType type) {
  if (platform::toolkit::Node* effect = EffectOf(type)) effect->SetActive(true);
}
