#pragma once
// The fixture of the rules tests: registries, a manipulator with fixed settings, a manual clock and a
// seeded random source.
#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "platform/crypto/RandomSource.h"

namespace rules_test {

class RulesFixture : public ::testing::Test {
protected:
  RulesFixture() : Random(7) {
    Manipulator.Settings.AvailableSeats = 4;
    Manipulator.Settings.TurnsToKickInactivePlayer = 2;
    Manipulator.Settings.RoundStructure = TurnMechanicsSettings::GameRoundStructure::Multiround;
    Manipulator.Settings.TimeBetweenRounds = 5;
    Manipulator.Settings.GameTimesLowToHigh = {30};
    Manipulator.RoomClockRef = &Clock;
    Manipulator.RandomSourceRef = &Random;
  }

  Registries Registry;
  ManualClock Clock;
  platform::SeededRandom Random;
  MavoGameDataManipulator Manipulator;
};

}  // namespace rules_test
