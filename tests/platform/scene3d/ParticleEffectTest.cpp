/*
 * Steps particle effects by hand and checks how many particles are alive, how they fade and when
 * emission ends. Play arms an effect, Simulate both emits and ages its particles, and Stop lets
 * even a looping effect die out. Randomness comes from the constructor's seed, so equal seeds and
 * equal steps must give equal particles.
 */
#include "platform/scene3d/ParticleEffect.h"

#include <gtest/gtest.h>

namespace platform::scene3d {
namespace {

TEST(ParticleEffectTest, BurstsEmitsForItsDurationAndDiesOut) {
  ParticleEffect effect(7);
  effect.Burst = 10;
  effect.EmissionRate = 20;
  effect.Duration = 0.5f;
  effect.StartLifetime = 1;
  EXPECT_FALSE(effect.IsAlive());
  effect.StartColor = {1, 0, 0, 1};
  effect.Play();
  // Steps of 1/8 s add exactly 2.5 particles each.
  effect.Simulate(0.125f, {1, 2, -1});
  EXPECT_EQ(effect.Particles().size(), 12u);  // the burst and two whole particles of emission
  for (const Particle& p : effect.Particles()) EXPECT_EQ(p.StartColor, (Color{1, 0, 0, 1}));
  for (int i = 0; i < 3; ++i) effect.Simulate(0.125f, {1, 2, -1});
  EXPECT_EQ(effect.Particles().size(), 20u);  // 10 + 0.5 s * 20; none older than 0.7 s yet
  EXPECT_FALSE(effect.IsEmitting());
  EXPECT_TRUE(effect.IsAlive());
  // One more second brings the clock to 1.5 s, the 0.5 s of emission plus a lifetime of 1 s, so
  // the last particles born are gone too.
  for (int i = 0; i < 8; ++i) effect.Simulate(0.125f, {1, 2, -1});
  EXPECT_FALSE(effect.IsAlive());
}

TEST(ParticleEffectTest, SameSeedSameParticlesAndFading) {
  ParticleEffect a(42), b(42), c(43);
  for (ParticleEffect* e : {&a, &b, &c}) {
    e->Play();
    e->Simulate(0.05f, {0, 0, 0});
    e->Simulate(0.05f, {0, 0, 0});
  }
  ASSERT_EQ(a.Particles().size(), b.Particles().size());
  for (std::size_t i = 0; i < a.Particles().size(); ++i) {
    EXPECT_EQ(a.Particles()[i].Position, b.Particles()[i].Position);
    EXPECT_EQ(a.Particles()[i].RemainingLifetime, b.Particles()[i].RemainingLifetime);
  }
  EXPECT_NE(a.Particles()[0].Position, c.Particles()[0].Position);

  Particle p;
  p.StartColor = {0, 1, 0, 1};
  p.StartLifetime = 2;
  p.RemainingLifetime = 0.5f;
  // A quarter of the life remains, 0.5 / 2, so the start alpha of 1 fades to 0.25.
  EXPECT_FLOAT_EQ(ParticleEffect::CurrentColor(p).a, 0.25f);
}

TEST(ParticleEffectTest, CapsParticlesStopsAndLoops) {
  ParticleEffect effect(1);
  effect.Burst = 500;
  effect.MaxParticles = 64;
  effect.Looping = true;
  effect.Play();
  effect.Simulate(0.01f, {});
  EXPECT_EQ(effect.Particles().size(), 64u);
  effect.Simulate(10, {});  // a long frame: everything dies, a looping effect keeps emitting
  EXPECT_TRUE(effect.IsEmitting());
  EXPECT_FALSE(effect.Particles().empty());
  effect.Stop();
  effect.Simulate(10, {});
  EXPECT_FALSE(effect.IsAlive());
  effect.Play();
  // A step of zero length still releases the burst, again cut from 500 to 64.
  effect.Simulate(0, {});
  EXPECT_EQ(effect.Particles().size(), 64u);
  effect.Clear();
  EXPECT_TRUE(effect.Particles().empty());
}

}  // namespace
}  // namespace platform::scene3d
