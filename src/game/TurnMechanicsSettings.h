#pragma once
// The settings the turn mechanics read. The start-up copies them from the game settings object (the
// values below are the game's scene defaults); tests set them directly.
#include <cstdint>
#include <vector>

struct TurnMechanicsSettings {
  enum class GameRoundStructure : std::int32_t { SingleRound = 0, Multiround = 1 };

  std::int32_t TurnsToKickInactivePlayer = 2;
  std::int32_t AvailableSeats = 4;
  GameRoundStructure RoundStructure = GameRoundStructure::Multiround;
  float TimeBetweenRounds = 5.0f;               // seconds, counted on the turn clock
  std::vector<std::int32_t> GameTimesLowToHigh = {8, 12, 20, 30, 45, 60};  // turn lengths in seconds

  // The turn length of a turn-time index; an index outside the table reads entry 0, an empty table 0.
  std::int32_t GetGameTimeSec(std::int32_t turnTimeIndex) const;
};
