// The deadline sweep's walk over the connections: each step is bounded, and one round visits
// every connection, for registries from empty to far beyond one process's files, and when the
// registry shrinks or grows in the middle of a round.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "servers/realtime/SweepCursor.h"

namespace servers::realtime {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr std::size_t kBatch = 256;
constexpr std::size_t kMinSteps = 10;
constexpr microseconds kRound = milliseconds(250);

// Steps the cursor for one round's time at this size; how often each entry was visited.
std::vector<int> OneRound(SweepCursor& cursor, std::size_t size, std::size_t* largestStep = nullptr) {
  std::vector<int> visits(size, 0);
  microseconds elapsed{0};
  while (elapsed < kRound) {
    SweepCursor::Slice slice = cursor.Next(size);
    if (largestStep) *largestStep = std::max(*largestStep, slice.count);
    for (std::size_t i = 0; i < slice.count; ++i) ++visits[(slice.first + i) % size];
    EXPECT_GT(slice.next.count(), 0);
    elapsed += slice.next;
  }
  return visits;
}

TEST(SweepCursor, EachStepIsBoundedAndARoundVisitsEveryConnectionOnce) {
  for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{2560}, std::size_t{2561}, std::size_t{10'000},
                           std::size_t{19'900}, std::size_t{100'000}}) {
    SweepCursor cursor(kBatch, kMinSteps, kRound);
    std::size_t largest = 0;
    for (int round = 0; round < 3; ++round) {
      std::vector<int> visits = OneRound(cursor, size, &largest);
      auto [least, most] = std::minmax_element(visits.begin(), visits.end());
      EXPECT_GE(*least, 1) << size << " connections, round " << round;
      // A round's last slice may wrap; fewer connections than steps are each seen at every step.
      EXPECT_LE(*most, size < kMinSteps ? static_cast<int>(kMinSteps) : 2) << size << " connections, round " << round;
    }
    EXPECT_LE(largest, kBatch) << size << " connections";
  }
}

TEST(SweepCursor, AnEmptyRegistryStillStepsAtTheSlowestPace) {
  SweepCursor cursor(kBatch, kMinSteps, kRound);
  SweepCursor::Slice slice = cursor.Next(0);
  EXPECT_EQ(slice.count, 0u);
  EXPECT_EQ(slice.next, kRound / static_cast<long>(kMinSteps));
}

TEST(SweepCursor, ARegistryThatChangesSizeIsStillCoveredWithinTwoRounds) {
  struct Change {
    std::size_t before;
    std::size_t after;
  };
  for (Change change : {Change{10'000, 3}, Change{10'000, 9'000}, Change{300, 19'900}, Change{19'900, 0}}) {
    SweepCursor cursor(kBatch, kMinSteps, kRound);
    for (int i = 0; i < 5; ++i) cursor.Next(change.before);  // part of a round at the old size
    std::vector<int> visits(change.after, 0);
    for (int round = 0; round < 2; ++round) {
      std::vector<int> more = OneRound(cursor, change.after);
      for (std::size_t i = 0; i < visits.size(); ++i) visits[i] += more[i];
    }
    EXPECT_TRUE(std::all_of(visits.begin(), visits.end(), [](int n) { return n >= 1; }))
        << change.before << " -> " << change.after;
  }
}

}  // namespace
}  // namespace servers::realtime
