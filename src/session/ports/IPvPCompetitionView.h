#pragma once
// The head-to-head lines view, as the competition controller drives it: initialised once, told of the
// game hooks, handed the lines after every refresh; it asks for fresh lines through its refresh event.
#include <vector>

#include "core/Event.h"
#include "session/ports/PvPCompetitionData.h"

class IPvPCompetitionView {
public:
  Event<> ERefreshRequested;

  virtual ~IPvPCompetitionView() = default;
  virtual void Init() {}
  virtual void GameStarted() {}
  virtual void GameEnded() {}
  virtual void FillPvPCompetitionData(const std::vector<PvPCompetitionData>& /*lines*/) {}
};
