/*
 * Declares the high-score controller in two layers. The base class holds the collaborators and the
 * phase numbers and does the work of status, refresh and score sending, leaving to a subclass
 * which games count and how the competition affects fees and prizes. The subclass here answers
 * those questions with constants, so the competition runs alongside ordinary games without
 * changing their terms.
 */
#pragma once
// The periodic high-score competition: sends each counted game's score and serves the high-score screen.
// MavoPeriodicHighScoreSingleCompetitionController is the game's own ("MavoHighScore").
#include <cstdint>
#include <string>

#include "backend/competitions/BaseSingleCompetitionController.h"
#include "backend/competitions/PeriodicHighScoreSingleCompetitionFirebaseManager.h"

class DatabaseMaster;
class IPeriodicHighScoreView;

namespace backend {

class PeriodicHighScoreSingleCompetitionController : public BaseSingleCompetitionController {
public:
  // These three are set from outside and not deleted here. Each may stay null: the code tests it
  // before use and skips that part of the work.
  DatabaseMaster* DatabaseMasterRef = nullptr;
  IPeriodicHighScoreView* PeriodicHighScoreCompetitionViewRef = nullptr;
  PeriodicHighScoreSingleCompetitionFirebaseManager* PeriodicHighScoreSingleCompetitionFirebaseManagerRef = nullptr;

  void Init() override;
  // True leaves the regular entry fee in place.
  bool GameStarted(const BaseGameData&, const std::string&) override { return true; }
  bool GameEnded(const BaseGameData& gameData, const std::string& playerID) override;
  void GettingCompetitionStatus() override {}
  std::int64_t GotCompetitionStatus(const BaseCompetitionStatus& status, std::int64_t addedTimeBufferMS) override;
  void GotCompetitionEndedStatus() override {}

  // Asked at the end of a game, before anything is sent; false skips the update for that game and
  // leaves its reward as it is.
  virtual bool ShouldCallHighscoreUpdate(const BaseGameData& gameData, const std::string& playerID) = 0;

  void RefreshRequested();
  void RefreshComplete();

  std::int32_t CurrentDailyPhaseNum() const { return _currentDailyPhaseNum; }
  std::int32_t CurrentWeeklyPhaseNum() const { return _currentWeeklyPhaseNum; }

private:
  // Both phase numbers are 0 until a readable status arrives, and GameEnded sends them as they
  // are, without checking _gotCompetitionStatus.
  std::int32_t _currentDailyPhaseNum = 0;
  std::int32_t _currentWeeklyPhaseNum = 0;
  // Turns true with the first readable status and is not reset afterwards; it gates refreshes
  // only.
  bool _gotCompetitionStatus = false;
};

// Every game is cleared for play, keeps its regular charge and prize, and has its score sent.
class MavoPeriodicHighScoreSingleCompetitionController : public PeriodicHighScoreSingleCompetitionController {
public:
  std::string CompetitionListingName() const override { return "MavoHighScore"; }
  bool IsCompetitionClearedForPlay(const BasePreGameData&) override { return true; }
  bool IsCompetitionOverridingRegularCharge(const BaseGameData&) override { return false; }
  bool IsCompetitionOverridingRegularCharge(std::int32_t) override { return false; }
  bool IsCompetitionOverridingRegularPrize(std::int32_t) override { return false; }
  void ActivateCompetition() override {}
  void DeactivateCompetition() override {}
  bool DisableAIAdditionTime() override { return false; }
  BaseAnalyticsMaster::UIGameStartEventType GetAnalyticsGameStartEventType() override {
    return BaseAnalyticsMaster::UIGameStartEventType::ScoreRushGame;
  }
  bool ShouldCallHighscoreUpdate(const BaseGameData&, const std::string&) override { return true; }
};

}  // namespace backend
