#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/crypto/Curve.h"

using namespace platform;

TEST(Curve, EvaluatesHermiteSegmentsAndClampsOutside) {
  Curve line = Curve::Linear(0, 0, 2, 4);
  struct Case {
    float t, expected;
  };
  for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 1}, Case{1, 2}, Case{2, 4}, Case{3, 4}})
    EXPECT_NEAR(line.Evaluate(c.t), c.expected, 1e-5f) << c.t;

  // Flat tangents: smoothstep, 0.5 at the middle, slower near the ends than a line.
  Curve smooth = Curve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);

  // A bell: up from 0 to 1 at the middle and back, through three keys.
  Curve bell{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
  EXPECT_NEAR(bell.Evaluate(0.5f), 1, 1e-6f);
  EXPECT_NEAR(bell.Evaluate(0.25f), bell.Evaluate(0.75f), 1e-6f);
  EXPECT_GT(bell.Evaluate(0.4f), bell.Evaluate(0.1f));
}

TEST(Curve, EdgeCases) {
  EXPECT_EQ(Curve().Evaluate(0.3f), 0);
  Curve single{{1, 7, 0, 0}};
  EXPECT_EQ(single.Evaluate(-5), 7);
  EXPECT_EQ(single.Evaluate(5), 7);
  // Keys given out of order are sorted; a key at an existing time replaces it.
  Curve c{{1, 10, 0, 0}, {0, 0, 0, 0}};
  c.AddKey({1, 20, 0, 0});
  ASSERT_EQ(c.Keys().size(), 2u);
  EXPECT_EQ(c.Evaluate(1), 20);
  // An infinite tangent makes a step.
  const float inf = std::numeric_limits<float>::infinity();
  Curve step{{0, 1, 0, inf}, {1, 5, 0, 0}};
  EXPECT_EQ(step.Evaluate(0.99f), 1);
  EXPECT_EQ(step.Evaluate(1), 5);
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);
}
