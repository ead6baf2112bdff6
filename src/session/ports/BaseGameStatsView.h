#pragma once
// The statistics screen as the statistics manager feeds it.
#include <cstdint>

#include "core/Event.h"

class UserGameStats;

class BaseGameStatsView {
public:
  // The screen asks for a fresh read.
  Event<> EPlayerStatsRequested;

  virtual ~BaseGameStatsView() = default;
  virtual void Init(std::int32_t historyRows) = 0;
  // Leaves the loading state and shows the statistics.
  virtual void GotPlayerStats(const UserGameStats& stats) = 0;
  // Reads the history rows again from the statistics manager.
  virtual void UpdateGameHistoryDataEntries() = 0;
};
