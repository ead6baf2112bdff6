#pragma once
// The competition dispatcher: fetches the active competitions, hands each controller its status, and
// answers the game's questions about a competition listing by asking the controllers the listing names.
// It also forwards the friends-list calls and events to the head-to-head competition.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "backend/competitions/BaseSingleCompetitionController.h"
#include "backend/competitions/CompetitionStatusFirebaseManager.h"
#include "backend/competitions/PvPCompetitionData.h"
#include "backend/social/FriendStatus.h"
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "session/ports/BaseCompetitionMaster.h"

namespace backend {

class PvPSingleCompetitionController;

class BaseCompetitionMaster : public platform::Component, public ::BaseCompetitionMaster {
public:
  static constexpr std::int32_t CompetitionVersion = 2;

  CompetitionStatusFirebaseManager* CompetitionFirebaseManagerRef = nullptr;
  std::vector<BaseSingleCompetitionController*> CompetitionControllers;  // the order decides every walk

  Event<> ECompetitionNotClearedForPlay;
  // Relayed from the controllers and the head-to-head manager.
  Event<const BasePreGameData&> EStartGame;
  Event<const std::string&> EShowCompetitionEnded;
  Event<std::vector<PvPCompetitionData>&> EGotFriendsList;
  Event<const std::string&, bool, bool> EFriendOnlineStateChanged;

  virtual void Init();
  void GetCompetitionStatus() override;
  virtual void GotCompetitionStatus();

  bool IsCompetitionClearedForPlay(const BasePreGameData& preGameData) override;
  bool IsCompetitionOverrideRegularCharge(const BaseGameData& gameData, const Listing& competitionListing) override;
  bool IsCompetitionOverrideRegularCharge(std::int32_t gameValueIndex, const Listing& competitionListing);
  bool IsCompetitionOverrideRegularPrize(std::int32_t gameValueIndex, const Listing& competitionListing);
  bool GameStarted(const BaseGameData& gameData, const std::string& playerID, const Listing& competitionListing) override;
  bool GameEnded(const BaseGameData& gameData, const std::string& playerID, const Listing& competitionListing) override;
  bool DisableAIAdditionTime(const Listing& competitionListing) override;
  virtual BaseAnalyticsMaster::UIGameStartEventType GetCompetitionAnalyticsGameStartEventTypeByCompetitionListing(
      const Listing& competitionListing);
  std::int32_t GetGameValueByCompetitionListing(std::int32_t gameValueIndex, const Listing& competitionListing);

  void GetFriendsList();
  void StopGetFriendsOnlineStatus();
  void RemoveFriendsFromFriendsList(const std::vector<FriendStatus>& friends);
  void DeletePvPDataLocalOnly(const std::string& opponentID);
  PvPCompetitionData* GetPvPCompetitionDataByOpponentID(const std::string& opponentID);
  // The same line as the views read it through the port (the round-over view, the game-over popup).
  std::optional<::PvPCompetitionData> GetPvPCompetitionDataByOpponentID(const std::string& opponentID) const override;

  // The jitter of a status pass comes from here.
  void SeedRandom(std::uint64_t seed) { _random.seed(seed); }
  // For tests: the local-clock time (ticks) of the planned listing refresh, none when none is planned.
  std::optional<std::int64_t> PlannedRefreshTicks() const { return _refreshAtTicks; }
  std::int64_t LastTimeBufferMS() const { return _lastBufferMS; }

private:
  PvPSingleCompetitionController* PvPController();
  // Calls ask(controller) once per entry of the listing that names it, controllers in array order.
  template <typename F> void ForEachNamed(const std::vector<std::string>& listing, F&& ask);
  platform::Routine DelayedRefreshCR();

  PvPSingleCompetitionController* _pvpControllerRef = nullptr;
  std::mt19937_64 _random{std::random_device{}()};
  std::int64_t _lastBufferMS = 0;
  std::optional<std::int64_t> _refreshAtTicks;
  platform::RoutineHandle _refresh;
};

}  // namespace backend
