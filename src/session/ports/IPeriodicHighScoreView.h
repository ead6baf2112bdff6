#pragma once
// The daily and weekly high-score screen, as the competition controller and the profile strip use it:
// the controller initialises it, hands it the phases' time left and the lists, and answers its refresh
// event; the profile strip asks for a refresh before it opens the screen.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Event.h"
#include "session/ports/PlayerHighScoreData.h"

class IPeriodicHighScoreView {
public:
  Event<> ERefreshRequested;
  // True from a refresh request until the lists are filled.
  bool WaitingForRefresh = false;

  virtual ~IPeriodicHighScoreView() = default;
  virtual void Init() {}
  virtual void GameStarted() {}
  virtual void GameEnded() {}
  // Milliseconds to the end of the current daily and weekly phases.
  virtual void GotCompetitionStatus(std::int64_t /*timeToDailyPhaseEndMS*/, std::int64_t /*timeToWeeklyPhaseEndMS*/) {}
  virtual void FillHighScoreLists(const std::optional<PlayerHighScoreData>& /*player*/,
                                  const std::vector<PlayerHighScoreData>& /*daily*/,
                                  const std::vector<PlayerHighScoreData>& /*weekly*/,
                                  const std::vector<PlayerHighScoreData>& /*allTime*/) {
    WaitingForRefresh = false;
  }
  virtual void RefreshRequested() = 0;
};
