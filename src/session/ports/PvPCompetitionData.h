#pragma once
// One head-to-head line against one opponent, as the competition controller hands it to the views.
#include <cstdint>
#include <string>

struct PvPCompetitionData {
  std::string OpponentID;
  std::int32_t MyScore = 0;
  std::int32_t OpponentScore = 0;
};
