#pragma once
// A small CPU particle effect: a burst plus a steady emission for Duration seconds, particles
// flying outwards under gravity and fading over their lifetime. Seeded, so a run is repeatable.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/scene3d/Math3D.h"
#include "platform/scene3d/TextureId.h"

namespace platform::scene3d {

struct Particle {
  Vec3 Position;
  Vec3 Velocity;
  float StartLifetime = 0;
  float RemainingLifetime = 0;
  float Size = 0;
  Color StartColor;
};

class ParticleEffect {
public:
  Color StartColor;
  float Duration = 0.5f;     // seconds of emission after Play
  bool Looping = false;      // keep emitting until Stop
  int Burst = 24;            // particles emitted at once by Play
  float EmissionRate = 30;   // particles per second while emitting
  float StartLifetime = 0.8f;
  float StartSpeed = 5;      // world units per second, in a random direction of the xy plane
  float StartSize = 0.3f;    // world units
  Vec3 Gravity{0, -6, 0};
  std::size_t MaxParticles = 256;
  TextureId Texture = kNoTexture;  // kNoTexture draws plain tinted squares

  explicit ParticleEffect(std::uint32_t seed = 1) : _rng(seed) {}

  void Play();   // restarts emission (and the burst); live particles stay
  void Stop();   // ends emission; live particles finish their lives
  void Clear();  // removes every particle
  bool IsEmitting() const { return _emitting; }
  bool IsAlive() const { return _emitting || !_particles.empty(); }

  // Advances by dt seconds; new particles start at origin (the owner's world position).
  void Simulate(float dt, Vec3 origin);

  const std::vector<Particle>& Particles() const { return _particles; }
  std::vector<Particle>& MutableParticles() { return _particles; }

  // The colour a particle is drawn with now: its start colour fading out with its life.
  static Color CurrentColor(const Particle& particle);

private:
  void Emit(Vec3 origin);
  float Uniform(float lo, float hi);

  std::mt19937 _rng;
  std::vector<Particle> _particles;
  bool _emitting = false;
  bool _pendingBurst = false;
  float _emitTime = 0;
  float _emitCarry = 0;
};

}  // namespace platform::scene3d
