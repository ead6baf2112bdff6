/*
 * Simulates short-lived particles on the CPU. Play() restarts the clock and fires the burst; after
 * that each Update() ages and moves the live particles, drops the dead ones, and only then emits
 * new ones, so a fresh particle first moves on the following frame. Stopping ends emission alone:
 * Update() must keep running for the remaining particles to fade out.
 */
#include "platform/toolkit/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace platform::toolkit {

namespace {
constexpr float kMaxStep = 0.25f;  // a long frame must not burst thousands of particles
constexpr int kHardMaxParticles = 10000;

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

float ParticleEmitter::Random01() {
  // Xorshift can't leave zero, so zero doubles as "not seeded yet". Seed is read at the first draw
  // only; Play() continues the sequence.
  if (_rng == 0) _rng = (static_cast<std::uint64_t>(_settings.Seed) + 1) * 0x9E3779B97F4A7C15ull;
  // xorshift64*
  _rng ^= _rng >> 12;
  _rng ^= _rng << 25;
  _rng ^= _rng >> 27;
  // Keeps the top 24 bits and divides by 2^24, giving [0, 1).
  return static_cast<float>((_rng * 2685821657736338717ull) >> 40) / 16777216.0f;
}

void ParticleEmitter::Play() {
  _playing = true;
  _time = 0;
  _emitDebt = 0;
  for (int i = 0; i < _settings.Burst; ++i) Emit();
}

void ParticleEmitter::Stop(bool clear) {
  _playing = false;
  if (clear) _particles.clear();
}

void ParticleEmitter::OnActivated() {
  if (_settings.PlayOnActivate) Play();
}

void ParticleEmitter::Emit() {
  int cap = std::clamp(_settings.MaxParticles, 0, kHardMaxParticles);
  if (static_cast<int>(_particles.size()) >= cap) return;
  const Settings& s = _settings;
  Particle p;
  float angle = (s.Direction + (Random01() - 0.5f) * s.Spread) * 3.14159265358979323846f / 180.0f;
  float speed = s.SpeedMin + (s.SpeedMax - s.SpeedMin) * Random01();
  p.Velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  if (s.EmitRadius > 0) {
    // The square root spreads particles evenly over the disc; a plain random radius would crowd
    // the centre.
    float r = s.EmitRadius * std::sqrt(Random01());
    float a = Random01() * 6.28318530717958647692f;
    p.Position = {std::cos(a) * r, std::sin(a) * r};
  }
  p.StartLifetime = std::max(0.001f, s.LifetimeMin + (s.LifetimeMax - s.LifetimeMin) * Random01());
  p.RemainingLifetime = p.StartLifetime;
  p.Size = s.SizeMin + (s.SizeMax - s.SizeMin) * Random01();
  p.Tint = s.StartColor;
  _particles.push_back(p);
}

void ParticleEmitter::Update(float deltaSeconds) {
  // Written as a negation so that NaN is rejected too.
  if (!(deltaSeconds > 0)) return;
  float dt = std::min(deltaSeconds, kMaxStep);
  for (Particle& p : _particles) {
    p.RemainingLifetime -= dt;
    p.Velocity += _settings.Gravity * dt;
    p.Position += p.Velocity * dt;
    float age = p.StartLifetime > 0 ? 1 - p.RemainingLifetime / p.StartLifetime : 1;
    p.Tint = Mix(_settings.StartColor, _settings.EndColor, std::clamp(age, 0.0f, 1.0f));
  }
  std::erase_if(_particles, [](const Particle& p) { return p.RemainingLifetime <= 0; });
  if (!_playing) return;
  _time += dt;
  _emitDebt += std::max(0.0f, _settings.RatePerSecond) * dt;
  // The fraction carries over: at 20 per second and 0.02 s frames the debt goes 0.4, 0.8, 1.2, so
  // the third frame emits one and keeps 0.2.
  while (_emitDebt >= 1) {
    Emit();
    _emitDebt -= 1;
  }
  if (_time >= _settings.Duration) {
    // Keeps the overshoot (1.1 s of a 1 s loop becomes 0.1). A zero Duration ends the play even
    // with Loop set.
    if (_settings.Loop && _settings.Duration > 0) _time = std::fmod(_time, _settings.Duration);
    else _playing = false;
  }
}

}  // namespace platform::toolkit
