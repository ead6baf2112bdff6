#pragma once
// One competition kind beside ordinary games. The dispatcher (BaseCompetitionMaster) asks and tells
// only the controllers whose listing name appears in a game's competition listing.
#include <cstdint>
#include <string>

#include "backend/competitions/BaseCompetitionStatus.h"
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "session/ports/BaseAnalyticsMaster.h"

class BaseGameData;
class BasePreGameData;

namespace backend {

class BaseSingleCompetitionController : public platform::Component {
public:
  Event<const BasePreGameData&> EStartGame;
  Event<const std::string&> EShowCompetitionEnded;  // the listing name

  virtual std::string CompetitionListingName() const = 0;
  virtual void Init() = 0;
  virtual bool IsCompetitionClearedForPlay(const BasePreGameData& preGameData) = 0;
  virtual bool IsCompetitionOverridingRegularCharge(const BaseGameData& gameData) = 0;
  virtual bool IsCompetitionOverridingRegularCharge(std::int32_t gameValueIndex) = 0;
  virtual bool IsCompetitionOverridingRegularPrize(std::int32_t gameValueIndex) = 0;
  // False forbids the regular entry fee.
  virtual bool GameStarted(const BaseGameData& gameData, const std::string& playerID) = 0;
  // False limits the reward to experience points.
  virtual bool GameEnded(const BaseGameData& gameData, const std::string& playerID) = 0;
  virtual void GettingCompetitionStatus() = 0;
  // Milliseconds until the listing should be fetched again; 0 or less for never.
  virtual std::int64_t GotCompetitionStatus(const BaseCompetitionStatus& status, std::int64_t addedTimeBufferMS) = 0;
  virtual void ActivateCompetition() = 0;
  virtual void DeactivateCompetition() = 0;
  virtual void GotCompetitionEndedStatus() = 0;
  virtual bool DisableAIAdditionTime() = 0;
  virtual BaseAnalyticsMaster::UIGameStartEventType GetAnalyticsGameStartEventType() = 0;

protected:
  void FireStartGameEvent(const BasePreGameData& preGameData) { EStartGame(preGameData); }
  void FireShowCompetitionEndedEvent() { EShowCompetitionEnded(CompetitionListingName()); }
};

}  // namespace backend
