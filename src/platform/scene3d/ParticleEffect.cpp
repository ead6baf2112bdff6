/*
 * Ages and moves the particles, removes the dead ones, then spawns new ones from a one-off burst
 * and a steady rate. Play only arms the emission; the burst comes out in the next Simulate, which
 * is given the origin. Random numbers are drawn from one engine in a fixed order, so changing the
 * order of the draws changes a seeded run.
 */
#include "platform/scene3d/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace platform::scene3d {

void ParticleEffect::Play() {
  _emitting = true;
  _pendingBurst = true;
  _emitTime = 0;
  _emitCarry = 0;
}

void ParticleEffect::Stop() { _emitting = false; }

void ParticleEffect::Clear() { _particles.clear(); }

float ParticleEffect::Uniform(float lo, float hi) {
  // From the raw engine output rather than a std distribution, so every standard library agrees.
  float unit = static_cast<float>(_rng() >> 8) * (1.0f / 16777216.0f);
  return lo + (hi - lo) * unit;
}

void ParticleEffect::Emit(Vec3 origin) {
  if (_particles.size() >= MaxParticles) return;
  float angle = Uniform(0, 360) * kDegToRad;
  float speed = StartSpeed * Uniform(0.5f, 1.0f);
  Particle p;
  p.Position = origin;
  p.Velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
  p.StartLifetime = StartLifetime * Uniform(0.7f, 1.0f);
  p.RemainingLifetime = p.StartLifetime;
  p.Size = StartSize * Uniform(0.6f, 1.0f);
  p.StartColor = StartColor;
  _particles.push_back(p);
}

void ParticleEffect::Simulate(float dt, Vec3 origin) {
  if (dt < 0) dt = 0;
  for (Particle& p : _particles) {
    p.RemainingLifetime -= dt;
    p.Velocity += Gravity * dt;
    p.Position += p.Velocity * dt;
  }
  // Removal comes before emission, so new particles begin with their full lifetime and unmoved at
  // the origin.
  std::erase_if(_particles, [](const Particle& p) { return p.RemainingLifetime <= 0; });

  if (!_emitting) return;
  if (_pendingBurst) {
    _pendingBurst = false;
    for (int i = 0; i < Burst; ++i) Emit(origin);
  }
  float emitFor = dt;
  // Only the part of the step inside Duration emits: with Duration 0.5, _emitTime 0.4 and dt 0.2,
  // emitFor is 0.1.
  if (!Looping) emitFor = std::clamp(Duration - _emitTime, 0.0f, dt);
  _emitTime += dt;
  // Fractions carry over between steps: 30 per second at dt 1/60 adds 0.5, so a particle appears
  // every second step.
  _emitCarry += emitFor * EmissionRate;
  while (_emitCarry >= 1) {
    _emitCarry -= 1;
    Emit(origin);
  }
  if (!Looping && _emitTime >= Duration) _emitting = false;
}

Color ParticleEffect::CurrentColor(const Particle& particle) {
  Color c = particle.StartColor;
  float life = particle.StartLifetime > 0 ? particle.RemainingLifetime / particle.StartLifetime : 0;
  c.a *= std::clamp(life, 0.0f, 1.0f);
  return c;
}

}  // namespace platform::scene3d
