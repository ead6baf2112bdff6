#pragma once
// The star and confetti effects of the result popups. Effects add up: each one shown stays on until
// DeactivateAll.
#include <cstdint>

#include "platform/engine/Component.h"

namespace platform::toolkit {
class Node;
}

class StarParticlesView : public platform::Component {
public:
  enum class StarParticleEffectType : std::int32_t { None = 0, Regular = 1, Colorful = 2, Tournament = 3, Confetti = 4 };

  // Scene settings; every effect may be absent.
  platform::toolkit::Node* RegularStarExplosion = nullptr;
  platform::toolkit::Node* ColorfulStarExplosion = nullptr;
  platform::toolkit::Node* TournamentStarsContainer = nullptr;
  platform::toolkit::Node* ConfettiContainer = nullptr;

  void DeactivateAll();
  // None changes nothing.
  void ActivateStarParticles(StarParticleEffectType type);

private:
  platform::toolkit::Node* EffectOf(StarParticleEffectType type) const;
};
