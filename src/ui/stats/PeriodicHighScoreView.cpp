/*
 * Counts the daily and weekly phases down between status answers and guards refresh requests. Each
 * status restarts both countdowns; Update then subtracts the local time passed and publishes whole
 * seconds through the virtual setters.
 */
#include "ui/stats/PeriodicHighScoreView.h"

#include "platform/engine/CivilTime.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"

void PeriodicHighScoreView::GotCompetitionStatus(std::int64_t timeToDailyPhaseEndMS, std::int64_t timeToWeeklyPhaseEndMS) {
  SetDailyHighscoreTimeLeftSecondsProp(timeToDailyPhaseEndMS / 1000);
  SetWeeklyHighscoreTimeLeftSecondsProp(timeToWeeklyPhaseEndMS / 1000);
  _dailyTimeLeftMs = timeToDailyPhaseEndMS;
  _weeklyTimeLeftMs = timeToWeeklyPhaseEndMS;
  _startTime = GetEngine().GetClock().LocalNowTicks();
  _lastUpdateTime = GetEngine().GetClock().Time();
}

void PeriodicHighScoreView::Update() {
  if (_startTime == 0) return;
  const platform::Clock& clock = GetEngine().GetClock();
  // Limits the work to about two updates per second.
  if (clock.Time() - _lastUpdateTime <= 0.5) return;
  const std::int64_t now = clock.LocalNowTicks();
  const std::int64_t elapsedMs = (now - _startTime) / platform::kTicksPerMillisecond;
  // Noted before the subtraction so that the step across zero is still published, once: with 800
  // ms left and 900 ms passed, the setter gets 0, and the next update skips this phase.
  const bool dailyRunning = _dailyTimeLeftMs > 0;
  const bool weeklyRunning = _weeklyTimeLeftMs > 0;
  _dailyTimeLeftMs -= elapsedMs;
  _weeklyTimeLeftMs -= elapsedMs;
  // A phase that just ended shows 0, not the last second it counted.
  if (dailyRunning) SetDailyHighscoreTimeLeftSecondsProp(_dailyTimeLeftMs > 0 ? _dailyTimeLeftMs / 1000 : 0);
  if (weeklyRunning) SetWeeklyHighscoreTimeLeftSecondsProp(_weeklyTimeLeftMs > 0 ? _weeklyTimeLeftMs / 1000 : 0);
  // The next update must subtract only the time since this one.
  _startTime = now;
  _lastUpdateTime = clock.Time();
}

void PeriodicHighScoreView::RefreshRequested() {
  const double now = GetEngine().GetClock().Time();
  if (WaitingForRefresh && now - _refreshAskedAt < RefreshTimeLimit) return;
  WaitingForRefresh = true;
  _refreshAskedAt = now;
  // Flag and clearing come before the event, so lists delivered from within a handler are neither
  // wiped nor left marked as awaited.
  Empty();
  ERefreshRequested();
}

void PeriodicHighScoreView::FillHighScoreLists(const std::optional<PlayerHighScoreData>& /*player*/,
                                               const std::vector<PlayerHighScoreData>& /*daily*/,
                                               const std::vector<PlayerHighScoreData>& /*weekly*/,
                                               const std::vector<PlayerHighScoreData>& /*allTime*/) {
  WaitingForRefresh = false;
}
