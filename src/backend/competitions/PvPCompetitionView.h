#pragma once
// What the head-to-head controller needs of its lines view.
#include <vector>

#include "backend/competitions/PvPCompetitionData.h"
#include "core/Event.h"

namespace backend {

class PvPCompetitionView {
public:
  Event<> ERefreshRequested;

  virtual ~PvPCompetitionView() = default;
  virtual void Init() {}
  virtual void FillPvPCompetitionData(const std::vector<PvPCompetitionData>& /*lines*/) {}
  virtual void GameStarted() {}
  virtual void GameEnded() {}
};

}  // namespace backend
