#pragma once
// What the high-score controller needs of the high-score screen.
#include <optional>
#include <vector>

#include "backend/competitions/PeriodicHighScoreCompetitionStatus.h"
#include "backend/competitions/PlayerHighScoreData.h"
#include "core/Event.h"

namespace backend {

class PeriodicHighScoreView {
public:
  Event<> ERefreshRequested;
  // True from the view's refresh request until its lists are filled.
  bool WaitingForRefresh = false;

  virtual ~PeriodicHighScoreView() = default;
  virtual void Init() {}
  virtual void GotCompetitionStatus(const PeriodicHighScoreCompetitionStatus& /*status*/) {}
  virtual void FillHighScoreLists(const std::optional<PlayerHighScoreData>& /*player*/,
                                  const std::vector<PlayerHighScoreData>& /*daily*/,
                                  const std::vector<PlayerHighScoreData>& /*weekly*/,
                                  const std::vector<PlayerHighScoreData>& /*allTime*/) {
    WaitingForRefresh = false;
  }
};

}  // namespace backend
