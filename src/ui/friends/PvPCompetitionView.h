#pragma once
// The framework base of the head-to-head competition view: its only behaviour is the refresh event,
// which the competition controller answers by fetching the lines again.
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "session/ports/IPvPCompetitionView.h"

class PvPCompetitionView : public platform::Component, public IPvPCompetitionView {
public:
  void GameStarted() override {}
  void GameEnded() override {}
  void Init() override {}
  void FillPvPCompetitionData(const std::vector<PvPCompetitionData>& /*lines*/) override {}
  void RefreshRequested() { ERefreshRequested.Raise(); }
};
