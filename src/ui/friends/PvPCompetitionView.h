#pragma once
// The framework base of the head-to-head competition view: its only behaviour is the refresh event,
// which the competition controller answers by fetching the lines again.
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "session/ports/PvPCompetitionData.h"

class PvPCompetitionView : public platform::Component {
public:
  Event<> ERefreshRequested;

  virtual void GameStarted() {}
  virtual void GameEnded() {}
  virtual void Init() {}
  virtual void FillPvPCompetitionData(const std::vector<PvPCompetitionData>& /*lines*/) {}
  void RefreshRequested() { ERefreshRequested.Raise(); }
};
