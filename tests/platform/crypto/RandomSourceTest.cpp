#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/crypto/RandomSource.h"

using namespace platform;

// The sequence is part of the contract: saved seeds and tests must replay the same on every machine.
TEST(SeededRandom, SequenceIsFixedForASeed) {
  SeededRandom a(42), b(42), c(43);
  std::vector<std::uint64_t> first;
  for (int i = 0; i < 5; ++i) first.push_back(a.NextU64());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.NextU64(), first[static_cast<std::size_t>(i)]);
  EXPECT_NE(c.NextU64(), first[0]);
  // Reference values computed by an independent implementation of xoshiro256** and SplitMix64.
  SeededRandom reference(42);
  std::vector<int> ranges;
  for (int i = 0; i < 8; ++i) ranges.push_back(reference.Range(0, 100));
  EXPECT_EQ(ranges, (std::vector<int>{8, 37, 68, 92, 99, 76, 71, 85}));
}

TEST(SeededRandom, RangeStaysInBoundsAndCoversEveryValue) {
  SeededRandom random(7);
  struct Case {
    int min, maxExclusive;
  };
  for (Case c : {Case{0, 1}, Case{0, 6}, Case{-3, 4}, Case{1000, 1003}}) {
    std::map<int, int> counts;
    for (int i = 0; i < 6000; ++i) {
      int v = random.Range(c.min, c.maxExclusive);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.maxExclusive);
      ++counts[v];
    }
    EXPECT_EQ(static_cast<int>(counts.size()), c.maxExclusive - c.min);
    for (auto [value, count] : counts) EXPECT_GT(count, 6000 / (c.maxExclusive - c.min) / 2) << value;
  }
  // Empty and reversed ranges give min; the full int range does not overflow.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Next(0), 0);
  for (int i = 0; i < 100; ++i) {
    int v = random.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
  }
}

TEST(SeededRandom, Value01IsOnTheClosedUnitInterval) {
  SeededRandom random(1);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = random.Value01();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.02);
}

// A source whose raw output a test chooses, to reach the ends of the interval.
class FixedBits : public IRandomSource {
public:
  explicit FixedBits(std::uint64_t bits) : _bits(bits) {}
  std::uint64_t NextU64() override { return _bits; }

private:
  std::uint64_t _bits;
};

TEST(RandomSource, Value01ReachesBothEnds) {
  EXPECT_EQ(FixedBits(0).Value01(), 0.0f);
  EXPECT_EQ(FixedBits(~std::uint64_t{0}).Value01(), 1.0f);
}

TEST(CurrentRandom, IsReplaceableAndRestored) {
  float first;
  {
    ScopedRandom scoped(99);
    first = CurrentRandom().Value01();
  }
  {
    ScopedRandom scoped(99);
    EXPECT_EQ(CurrentRandom().Value01(), first);
    {
      ScopedRandom inner(std::make_shared<FixedBits>(0));
      EXPECT_EQ(CurrentRandom().Value01(), 0.0f);
    }
    SeededRandom replay(99);
    replay.NextU64();
    EXPECT_EQ(CurrentRandom().Value01(), replay.Value01());
  }
  SetCurrentRandom(nullptr);  // back to the system source
  float v = CurrentRandom().Value01();
  EXPECT_GE(v, 0.0f);
  EXPECT_LE(v, 1.0f);
}
