#pragma once
// The high-score tables on the backend ("GetAndSetPeriodicHighScores"): sends a game's score and reads
// the player's entry and the daily, weekly and all-time tables.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/competitions/BaseSingleCompetitionFirebaseManager.h"
#include "backend/competitions/PlayerHighScoreData.h"
#include "backend/layer/DocumentValue.h"
#include "core/Event.h"
#include "platform/engine/Routine.h"

class FirebaseAsyncOperationsLayer;

namespace backend {

class PeriodicHighScoreSingleCompetitionFirebaseManager : public BaseSingleCompetitionFirebaseManager {
public:
  using PlayerHighScoreData = backend::PlayerHighScoreData;
  static constexpr double TIME_LIMIT_SECONDS = 10;

  FirebaseAsyncOperationsLayer* FirebaseLayerRef = nullptr;  // the layer's Instance when not set

  std::vector<PlayerHighScoreData> DailyHighScorePlayers;
  std::vector<PlayerHighScoreData> WeeklyHighScorePlayers;
  std::vector<PlayerHighScoreData> AllTimeHighScorePlayers;
  std::optional<PlayerHighScoreData> PlayerHighScore;
  Event<> ERefreshed;  // after every request, also a failed one

  // The numbers go out as 64-bit floating point, so scores above 2^24 arrive whole; isWin tells the
  // server to count a weekly win.
  virtual DocumentMap CreateGetAndSetPeriodicHighScoresRequest(const PlayerData& player, std::int32_t dailyPhaseNum,
                                                               std::int32_t weeklyPhaseNum, std::int64_t scoreDelta,
                                                               bool doGetAllHighScores, bool isWin);
  // Receives the raw reply after each successful read.
  virtual void RefreshHighScoresLocal(const std::string& /*rawResult*/) {}

  platform::RoutineHandle RefreshHighScores(const PlayerData& player, std::int32_t dailyPhaseNum, std::int32_t weeklyPhaseNum);
  platform::RoutineHandle UpdatePlayerHighScore(const PlayerData& player, std::int32_t dailyPhaseNum,
                                                std::int32_t weeklyPhaseNum, std::int64_t scoreDelta, bool isWin = false);

  // Applies a reply to the kept lists; false (nothing changed) when it cannot be read.
  bool ApplyReply(const std::string& replyJSON);

private:
  platform::Routine RequestCR(DocumentMap request);
  FirebaseAsyncOperationsLayer* Layer() const;
};

}  // namespace backend
