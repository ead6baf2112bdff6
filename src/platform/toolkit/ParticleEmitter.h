#pragma once
// A simple particle emitter: particles start at the node's pivot (plus a random offset inside
// EmitRadius), fly with a start velocity in a cone, fall with Gravity, and fade from StartColor to
// EndColor over their life. Simulated in the node's local space (canvas units, y up) by
// Update(deltaSeconds); every random draw comes from a generator seeded with Seed, so a run is
// repeatable. The renderer draws each particle as a square of Size tinted by its colour, using
// the node's Image sprite if it has one.
#include <cstdint>
#include <vector>

#include "platform/toolkit/Color.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Vec2.h"

namespace platform::toolkit {

struct Particle {
  Vec2 Position;   // local space
  Vec2 Velocity;   // units per second
  float StartLifetime = 1;
  float RemainingLifetime = 1;
  float Size = 10;
  Color Tint;
};

class ParticleEmitter : public ComponentOf<ParticleEmitter> {
public:
  struct Settings {
    float Duration = 1;         // seconds of emission per play
    bool Loop = false;
    float RatePerSecond = 20;
    int Burst = 0;              // emitted at once when a play starts
    float LifetimeMin = 0.5f, LifetimeMax = 1;
    float SpeedMin = 100, SpeedMax = 200;
    float Direction = 90;       // degrees, 90 = up
    float Spread = 360;         // cone width in degrees
    float EmitRadius = 0;
    Vec2 Gravity{0, 0};
    float SizeMin = 10, SizeMax = 20;
    Color StartColor = Color::White();
    Color EndColor = Color::White().WithAlpha(0);
    int MaxParticles = 200;
    bool PlayOnActivate = false;
    std::uint32_t Seed = 1;
  };

  Settings& GetSettings() { return _settings; }
  const Settings& GetSettings() const { return _settings; }

  void Play();             // restarts emission (particles already alive keep going)
  void Stop(bool clear = false);  // stops emitting; with clear also removes live particles
  void Clear() { _particles.clear(); }
  bool IsPlaying() const { return _playing; }
  bool IsAlive() const { return _playing || !_particles.empty(); }
  float Time() const { return _time; }

  std::vector<Particle>& Particles() { return _particles; }
  const std::vector<Particle>& Particles() const { return _particles; }

  bool WantsUpdate() const override { return true; }
  void Update(float deltaSeconds) override;
  void OnActivated() override;

private:
  float Random01();
  void Emit();

  Settings _settings;
  std::vector<Particle> _particles;
  bool _playing = false;
  float _time = 0;
  float _emitDebt = 0;
  std::uint64_t _rng = 0;
};

}  // namespace platform::toolkit
