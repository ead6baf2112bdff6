/*
 * Rewrites the velocity of each live particle every frame so that it flies to a target point. The
 * point is computed from the interface element when the component is enabled and kept until
 * Refresh is set, so an element that moves needs a Refresh. Nothing happens until the camera,
 * effect and element are all set.
 */
#include "ui/screen/ParticleSystemWithTarget.h"

#include "platform/scene3d/OrthoCamera.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/toolkit/Node.h"

using platform::scene3d::Vec3;

bool ParticleSystemWithTarget::Ready() const { return RectTransformRef && ParticleSystemRef && MainCamera; }

void ParticleSystemWithTarget::SetTarget(const platform::toolkit::Node& target) {
  _target = target.Ref();
  _targetPosition = std::make_unique<UIToWorldConverter::WorldUIPosition>();
  if (MainCamera) UIToWorldConverter::UIToWorldPosition(*MainCamera, target, Depth, *_targetPosition, true, 0, 0);
}

void ParticleSystemWithTarget::OnEnable() {
  if (Ready()) SetTarget(*RectTransformRef.Get());
}

void ParticleSystemWithTarget::Update() {
  if (!Ready()) return;
  // Also covers references that were set only after OnEnable had run, when no target exists yet.
  if (Refresh || !_targetPosition) OnEnable();
  Refresh = false;
  const Vec3 middle = _targetPosition->Middle();
  for (platform::scene3d::Particle& particle : ParticleSystemRef->MutableParticles()) {
    const float age = particle.StartLifetime - particle.RemainingLifetime;
    const float factor = particle.StartLifetime > 0 ? SpeedMultiplierCurve.Evaluate(age / particle.StartLifetime) : 0;
    const Vec3 toTarget = middle - particle.Position;
    const float distance = toTarget.Length();
    // A particle already at the target gets a zero direction instead of a division by almost zero.
    const Vec3 direction = distance > 1e-5f ? toTarget * (1 / distance) : Vec3{};
    // With an age of 0.5, a distance of 4 and a factor of 1, the speed is 2.
    particle.Velocity = direction * (age * distance * factor);
  }
}
