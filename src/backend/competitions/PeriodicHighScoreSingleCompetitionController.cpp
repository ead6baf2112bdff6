/*
 * Connects the high-score screen, the listing status and the backend manager. A readable status
 * stores the current phase numbers, which then go out with each refresh and each finished game's
 * score. The view's refresh requests pass through here to the manager, and the manager's
 * ERefreshed brings the resulting lists back to the view. Refreshes are held back until a first
 * status has been read; one asked for earlier is sent when that status arrives.
 */
#include "backend/competitions/PeriodicHighScoreSingleCompetitionController.h"

#include "backend/competitions/PeriodicHighScoreCompetitionStatus.h"
#include "session/ports/IPeriodicHighScoreView.h"
#include "backend/layer/BackendJson.h"
#include "core/PlayerData.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "platform/base/Log.h"
#include "session/ports/DatabaseMaster.h"

namespace backend {

// Subscribes before the view's own Init, so a refresh that the view asks for while initialising
// already has a handler. Call it once: a second call would add the handlers again and send each
// refresh twice. The handlers capture this, so the controller must live as long as those events
// can fire.
void PeriodicHighScoreSingleCompetitionController::Init() {
  if (PeriodicHighScoreCompetitionViewRef)
    PeriodicHighScoreCompetitionViewRef->ERefreshRequested.Subscribe([this] { RefreshRequested(); });
  if (PeriodicHighScoreSingleCompetitionFirebaseManagerRef)
    PeriodicHighScoreSingleCompetitionFirebaseManagerRef->ERefreshed.Subscribe([this] { RefreshComplete(); });
  if (PeriodicHighScoreCompetitionViewRef) PeriodicHighScoreCompetitionViewRef->Init();
}

std::int64_t PeriodicHighScoreSingleCompetitionController::GotCompetitionStatus(const BaseCompetitionStatus& status,
                                                                                std::int64_t /*addedTimeBufferMS*/) {
  std::string error;
  std::optional<PeriodicHighScoreCompetitionStatus> read =
      BackendJson::TryReadReply<PeriodicHighScoreCompetitionStatus>(status.RawCompetitionJSON, &error);
  if (!read) {
    // The phases of the last readable status stay; the server credits the current phases anyway.
    platform::Log::Error("!@! MavoHighScore: unreadable competition details: ", error);
    // Zero plans no new fetch of the listing. The view is not told, and _gotCompetitionStatus
    // keeps its value, so refreshes go on working if an earlier status was readable.
    return 0;
  }
  read->RawCompetitionJSON = status.RawCompetitionJSON;
  read->CompetitionName = status.CompetitionName;
  _currentDailyPhaseNum = read->dailyPhaseNum;
  _currentWeeklyPhaseNum = read->weeklyPhaseNum;
  if (PeriodicHighScoreCompetitionViewRef) PeriodicHighScoreCompetitionViewRef->GotCompetitionStatus(read->timeToDailyPhaseEndMS, read->timeToWeeklyPhaseEndMS);
  // Must be set before the check below, because RefreshRequested returns at once while this flag
  // is false.
  _gotCompetitionStatus = true;
  // Sends the request that the view made before any status was known.
  if (PeriodicHighScoreCompetitionViewRef && PeriodicHighScoreCompetitionViewRef->WaitingForRefresh) RefreshRequested();
  return 0;
}

void PeriodicHighScoreSingleCompetitionController::RefreshRequested() {
  if (!_gotCompetitionStatus || !PeriodicHighScoreSingleCompetitionFirebaseManagerRef) return;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // Without a player record a default PlayerData goes out, so the tables can still be fetched.
  PeriodicHighScoreSingleCompetitionFirebaseManagerRef->RefreshHighScores(player ? *player : PlayerData(), _currentDailyPhaseNum,
                                                                          _currentWeeklyPhaseNum);
}

// Runs after score updates as well as refreshes, since the manager fires one event for both. After
// a failed request the view is filled again with the lists kept from before.
void PeriodicHighScoreSingleCompetitionController::RefreshComplete() {
  const auto* manager = PeriodicHighScoreSingleCompetitionFirebaseManagerRef;
  if (!PeriodicHighScoreCompetitionViewRef || !manager) return;
  PeriodicHighScoreCompetitionViewRef->FillHighScoreLists(manager->PlayerHighScore, manager->DailyHighScorePlayers,
                                                          manager->WeeklyHighScorePlayers, manager->AllTimeHighScorePlayers);
}

// Returns true on every path, so this competition does not limit the regular reward, whether or
// not a score was sent.
bool PeriodicHighScoreSingleCompetitionController::GameEnded(const BaseGameData& gameData, const std::string& playerID) {
  if (!ShouldCallHighscoreUpdate(gameData, playerID) || !PeriodicHighScoreSingleCompetitionFirebaseManagerRef) return true;
  const BaseGameClient* seat = nullptr;
  // There is no break, so if several clients carried the same ID the last one would count.
  for (const BaseGameClient* client : gameData.ActiveGameClients())
    if (client->IDKey() == playerID) seat = client;
  const PlayerData* player = DatabaseMasterRef ? DatabaseMasterRef->Player() : nullptr;
  // A player without a seat sends a delta of 0 and no win. Rank 0 is first place: a seat with
  // score 1200 and rank 0 sends 1200 with isWin true, and the same score at rank 1 sends 1200
  // without a win.
  const std::int64_t delta = seat ? seat->EndOfGameScore : 0;
  const bool isWin = seat && seat->EndOfGameRank == 0;
  PeriodicHighScoreSingleCompetitionFirebaseManagerRef->UpdatePlayerHighScore(player ? *player : PlayerData(), _currentDailyPhaseNum,
                                                                              _currentWeeklyPhaseNum, delta, isWin);
  return true;
}

}  // namespace backend
