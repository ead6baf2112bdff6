#pragma once
// The game settings that the records read: the seat count of a table, this device's platform name and
// the payout values. The start-up copies them from the settings object; tests set them directly.
#include <string>
#include <vector>

struct RecordSettings {
  int AvailableSeats = 4;
  std::string DevicePlatformName = "Android";  // the name players of the other builds expect
  int SinglePlayerGameCost = 0;
  int SinglePlayer1on1GameWin = 0;
  float HouseCommission = 0.0f;  // the share of the pot kept by the house
  std::vector<int> GameValuesLowToHigh;

  // The coin value of a stake index; an index outside the table reads entry 0 (0 for an empty table).
  int GetGameValue(int index) const;

  static RecordSettings Instance;
};
