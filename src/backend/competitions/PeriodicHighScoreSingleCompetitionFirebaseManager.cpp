/*
 * Exchanges scores and tables with the backend through a single cloud function. RefreshHighScores
 * and UpdatePlayerHighScore differ only in the request they build; both hand it to RequestCR,
 * which waits for the reply within a time limit and passes a successful one to ApplyReply. That
 * replaces the kept lists, the raw reply then goes to RefreshHighScoresLocal, and ERefreshed fires
 * last, so its subscribers see the updated lists, or the old ones after a failure.
 */
#include "backend/competitions/PeriodicHighScoreSingleCompetitionFirebaseManager.h"

#include <algorithm>
#include <limits>

#include "backend/layer/BackendJson.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/PlayerData.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"

namespace backend {

namespace {
// Limits instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a plain cast would give a
// negative number.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// An entry without UserData still yields a row, with its scores filled in and a default player.
PlayerHighScoreData RowOf(const HighScoreData& entry) {
  PlayerHighScoreData row;
  if (entry.UserData) row.PlayerDataRef = entry.UserData->ToRowPlayer();
  row.DailyHighScore = entry.DailyHighScore;
  row.WeeklyHighScore = entry.WeeklyHighScore;
  row.WeeklyWins = entry.WeeklyWins;
  return row;
}
}  // namespace

// Fills only what a table row takes from the record. The other PlayerData members, DatabaseID
// among them, keep their defaults, so the result is no full player record. XP and Score are wider
// in the record and are clamped to fit.
PlayerData HighScorePlayerRecord::ToRowPlayer() const {
  PlayerData player;
  player.FullName = FullName;
  player.ImageUrl = ImageUrl;
  player.XP = Clamp32(XP);
  player.Score = Clamp32(Score);
  player.FacebookId = FacebookId;
  return player;
}

FirebaseAsyncOperationsLayer* PeriodicHighScoreSingleCompetitionFirebaseManager::Layer() const {
  return FirebaseLayerRef ? FirebaseLayerRef : FirebaseAsyncOperationsLayer::Instance;
}

DocumentMap PeriodicHighScoreSingleCompetitionFirebaseManager::CreateGetAndSetPeriodicHighScoresRequest(
    const PlayerData& player, std::int32_t dailyPhaseNum, std::int32_t weeklyPhaseNum, std::int64_t scoreDelta,
    bool doGetAllHighScores, bool isWin) {
  DocumentMap request;
  request.Set("privateDataID", player.DatabaseID);
  request.Set("fullName", player.FullName);
  request.Set("imageUrl", player.ImageUrl);
  request.Set("xp", static_cast<double>(player.XP));
  request.Set("score", static_cast<double>(player.Score));
  request.Set("dailyPhaseNum", static_cast<double>(dailyPhaseNum));
  request.Set("weeklyPhaseNum", static_cast<double>(weeklyPhaseNum));
  request.Set("scoreDelta", static_cast<double>(scoreDelta));
  request.Set("doGetAllHighScores", doGetAllHighScores);
  // The key is left out when there is no win instead of being sent as false.
  if (isWin) request.Set("isWin", true);
  return request;
}

platform::RoutineHandle PeriodicHighScoreSingleCompetitionFirebaseManager::RefreshHighScores(const PlayerData& player,
                                                                                             std::int32_t dailyPhaseNum,
                                                                                             std::int32_t weeklyPhaseNum) {
  // A delta of 0 adds no score, and the true flag asks for all the tables.
  return StartRoutine(RequestCR(CreateGetAndSetPeriodicHighScoresRequest(player, dailyPhaseNum, weeklyPhaseNum, 0, true, false)));
}

platform::RoutineHandle PeriodicHighScoreSingleCompetitionFirebaseManager::UpdatePlayerHighScore(
    const PlayerData& player, std::int32_t dailyPhaseNum, std::int32_t weeklyPhaseNum, std::int64_t scoreDelta, bool isWin) {
  // Sends the score without asking for the tables. ApplyReply keeps any table that a reply leaves
  // out, so the lists from the last refresh remain.
  return StartRoutine(
      RequestCR(CreateGetAndSetPeriodicHighScoresRequest(player, dailyPhaseNum, weeklyPhaseNum, scoreDelta, false, isWin)));
}

// The whole reply is parsed into a local record before any member changes, so an unreadable one
// cannot leave the lists half replaced.
bool PeriodicHighScoreSingleCompetitionFirebaseManager::ApplyReply(const std::string& replyJSON) {
  std::string error;
  const std::optional<HighScoresResultData> reply = BackendJson::TryReadReply<HighScoresResultData>(replyJSON, &error);
  if (!reply) {
    platform::Log::Error("!@! GetAndSetPeriodicHighScores: unreadable reply: ", error);
    return false;
  }
  // Unlike the tables, the player's own entry is not kept from earlier: a readable reply that
  // lacks it, or lacks its UserData, leaves PlayerHighScore empty.
  PlayerHighScore.reset();
  if (reply->playerHighScore && reply->playerHighScore->UserData) PlayerHighScore = RowOf(*reply->playerHighScore);
  if (reply->allHighScores) {
    const PeriodicHighScores& all = *reply->allHighScores;
    // An empty list and an absent one differ. A reply with an empty daily list and no weekly list
    // clears the daily table and leaves the weekly one as it was.
    auto replace = [](std::vector<PlayerHighScoreData>& kept, const std::vector<HighScoreData>& entries) {
      kept.clear();
      for (const HighScoreData& entry : entries) kept.push_back(RowOf(entry));
    };
    if (all.DailyHighScorePlayers) replace(DailyHighScorePlayers, *all.DailyHighScorePlayers);
    if (all.WeeklyHighScorePlayers) replace(WeeklyHighScorePlayers, *all.WeeklyHighScorePlayers);
    // All-time entries are bare player records without period scores, so they do not go through
    // RowOf. The daily and weekly fields of these rows keep their defaults, and the score is found
    // in PlayerDataRef.
    if (all.AllTimeHighScorePlayers) {
      AllTimeHighScorePlayers.clear();
      for (const HighScorePlayerRecord& record : *all.AllTimeHighScorePlayers) {
        PlayerHighScoreData row;
        row.PlayerDataRef = record.ToRowPlayer();
        AllTimeHighScorePlayers.push_back(std::move(row));
      }
    }
  }
  return true;
}

// Takes the request by value so that the routine's frame owns it; a reference to the temporary
// built by the callers could dangle once they return.
platform::Routine PeriodicHighScoreSingleCompetitionFirebaseManager::RequestCR(DocumentMap request) {
  FirebaseAsyncOperationsLayer* layer = Layer();
  if (!layer) {
    ERefreshed();
    co_return;
  }
  // Not waiting for readiness: a layer that is not ready fails the call at once.
  FirebaseProcessHandle process = layer->ExecuteCloudFunction("GetAndSetPeriodicHighScores", request);
  const double start = GetEngine().GetClock().Time();
  co_await platform::WaitWhile{[&] { return StillRunning(process) && GetEngine().GetClock().Time() - start < TIME_LIMIT_SECONDS; }};
  // The order matters: a call that ran out of time is still running, so the test stops there and
  // its outcome is not read. A reply that arrives later is not applied.
  if (!StillRunning(process) && process->Success() && process->ResultJSON()) {
    if (ApplyReply(*process->ResultJSON())) RefreshHighScoresLocal(*process->ResultJSON());
  }
  // Fires after success, failure and timeout alike, so whoever waits for a refresh is not left
  // waiting.
  ERefreshed();
}

}  // namespace backend
