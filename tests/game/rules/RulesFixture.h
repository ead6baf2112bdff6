#pragma once
// The fixture of the rules tests: registries, a manipulator with fixed settings, a manual clock and a
// seeded random source. The manipulator reads the published settings object, as it does in the game.
#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "platform/crypto/RandomSource.h"

namespace rules_test {

class RulesFixture : public ::testing::Test {
protected:
  RulesFixture() : Random(7) {
    BaseGameSettings& settings = Registry.Settings;
    settings.AvailableSeats = 4;
    settings.TurnsToKickInactivePlayer = 2;
    settings.RoundStructure = BaseGameSettings::GameRoundStructure::Multiround;
    settings.TimeBetweenRounds = 5;
    settings.GameTimesLowToHigh = {30};
    Manipulator.RoomClockRef = &Clock;
    Manipulator.RandomSourceRef = &Random;
  }

  Registries Registry;
  ManualClock Clock;
  platform::SeededRandom Random;
  MavoGameDataManipulator Manipulator;
};

}  // namespace rules_test
