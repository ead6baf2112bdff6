#pragma once
// The base of the daily and weekly high-score screen: the two countdowns to the end of the current
// daily and weekly phases, ticking on the local clock between the competition's answers, and a refresh
// request that runs one at a time. A request that got no lists within RefreshTimeLimit may be made
// again, so one lost answer does not block the screen for the rest of the run.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "session/ports/IPeriodicHighScoreView.h"

class PeriodicHighScoreView : public platform::Component, public IPeriodicHighScoreView {
public:
  static constexpr double RefreshTimeLimit = 15;  // seconds of game time

  void GameStarted() override {}
  void GameEnded() override {}
  virtual std::int64_t DailyHighscoreTimeLeftSecondsProp() const { return _dailyHighscoreTimeLeftSeconds; }
  virtual void SetDailyHighscoreTimeLeftSecondsProp(std::int64_t value) { _dailyHighscoreTimeLeftSeconds = value; }
  virtual std::int64_t WeeklyHighscoreTimeLeftSecondsProp() const { return _weeklyHighscoreTimeLeftSeconds; }
  virtual void SetWeeklyHighscoreTimeLeftSecondsProp(std::int64_t value) { _weeklyHighscoreTimeLeftSeconds = value; }
  void Init() override {}
  // The competition's status: milliseconds to the end of the two phases.
  void GotCompetitionStatus(std::int64_t timeToDailyPhaseEndMS, std::int64_t timeToWeeklyPhaseEndMS) override;
  void FillHighScoreLists(const std::optional<PlayerHighScoreData>& player, const std::vector<PlayerHighScoreData>& daily,
                          const std::vector<PlayerHighScoreData>& weekly,
                          const std::vector<PlayerHighScoreData>& allTime) override;
  virtual void Empty() {}
  void RefreshRequested() override;

protected:
  void Update() override;

private:
  std::int64_t _dailyHighscoreTimeLeftSeconds = 0;
  std::int64_t _weeklyHighscoreTimeLeftSeconds = 0;
  double _lastUpdateTime = 0;
  std::int64_t _startTime = 0;  // local clock ticks; 0 until the first status
  std::int64_t _dailyTimeLeftMs = 0;
  std::int64_t _weeklyTimeLeftMs = 0;
  double _refreshAskedAt = 0;
};
