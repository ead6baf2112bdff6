/*
 * Fans calls out to the competition controllers and combines their answers. A status request goes
 * to the Firebase manager, whose answer comes back through an event subscribed in Init, so Init
 * has to run first. That answer switches each controller on or off and may plan a delayed refresh,
 * which sends the next request and closes the loop. Questions about a game reach just the
 * controllers whose listing name the game carries, while friends-list calls go to a single
 * head-to-head controller.
 */
#include "backend/competitions/BaseCompetitionMaster.h"

#include <algorithm>
#include <limits>

#include "backend/competitions/PvPSingleCompetitionController.h"
#include "core/BaseGameSettings.h"
#include "game/BasePreGameData.h"
#include "platform/base/Log.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/Engine.h"

namespace backend {

// The handlers capture this, so the master must stay alive for as long as these events can be
// raised.
void BaseCompetitionMaster::Init() {
  for (BaseSingleCompetitionController* controller : CompetitionControllers) {
    controller->Init();
    controller->EStartGame.Subscribe([this](const BasePreGameData& request) { EStartGame(request); });
    controller->EShowCompetitionEnded.Subscribe([this](const std::string& name) { EShowCompetitionEnded(name); });
  }
  if (CompetitionFirebaseManagerRef) CompetitionFirebaseManagerRef->EGotCompetitionStatus.Subscribe([this] { GotCompetitionStatus(); });
  // Both the controller and its CompDBRef are needed. A controller without the database falls into
  // the else branch too, and is logged as an error when the friends list is enabled.
  if (PvPSingleCompetitionController* pvp = PvPController(); pvp && pvp->CompDBRef) {
    pvp->CompDBRef->EGotFriendsList.Subscribe([this](std::vector<PvPCompetitionData>& lines) { EGotFriendsList(lines); });
    pvp->CompDBRef->EFriendOnlineStateChanged.Subscribe(
        [this](const std::string& id, bool online, bool deleted) { EFriendOnlineStateChanged(id, online, deleted); });
    pvp->CompDBRef->EFriendRemoved.Subscribe([this](const std::optional<std::string>& id) { EFriendRemoved(id); });
  } else if (BaseGameSettings::Instance && BaseGameSettings::Instance->EnableFriendsList) {
    platform::Log::Error("!@! The friends list is enabled but no head-to-head competition is wired");
  }
}

// Takes the first head-to-head controller in list order and caches it; any further one is ignored.
// A failed search is not cached, so a controller added later is still found.
PvPSingleCompetitionController* BaseCompetitionMaster::PvPController() {
  if (!_pvpControllerRef) {
    for (BaseSingleCompetitionController* controller : CompetitionControllers) {
      if (auto* pvp = dynamic_cast<PvPSingleCompetitionController*>(controller)) {
        _pvpControllerRef = pvp;
        break;
      }
    }
  }
  return _pvpControllerRef;
}

// Asks in controller order, not in listing order. A name that stands twice in the listing gets its
// controller asked twice, and a name without a controller is passed over silently.
template <typename F> void BaseCompetitionMaster::ForEachNamed(const std::vector<std::string>& listing, F&& ask) {
  for (BaseSingleCompetitionController* controller : CompetitionControllers) {
    const std::string name = controller->CompetitionListingName();
    for (const std::string& entry : listing)
      if (entry == name) ask(*controller);
  }
}

// ---- the listing ----------------------------------------------------------------------------------------

void BaseCompetitionMaster::GetCompetitionStatus() {
  if (CompetitionFirebaseManagerRef) CompetitionFirebaseManagerRef->GetCompetitionStatus(CompetitionVersion);
  for (BaseSingleCompetitionController* controller : CompetitionControllers) controller->GettingCompetitionStatus();
}

// One buffer is drawn per answer and handed to each matching controller; a draw of 2.5 s becomes
// 2500 ms. The refresh delay is the smallest value the controllers return.
void BaseCompetitionMaster::GotCompetitionStatus() {
  std::uniform_real_distribution<double> seconds(2.0, 62.0);
  const std::int64_t buffer = static_cast<std::int64_t>(seconds(_random) * 1000.0);
  _lastBufferMS = buffer;
  std::int64_t least = std::numeric_limits<std::int64_t>::max();
  bool anyAnswer = false;
  static const std::vector<BaseCompetitionStatus> none;
  // Without a manager the list is empty, so the loop below deactivates every controller.
  const std::vector<BaseCompetitionStatus>& active = CompetitionFirebaseManagerRef ? CompetitionFirebaseManagerRef->ActiveCompetitions : none;
  for (BaseSingleCompetitionController* controller : CompetitionControllers) {
    const std::string name = controller->CompetitionListingName();
    bool matched = false;
    for (const BaseCompetitionStatus& status : active) {
      if (status.CompetitionName != name) continue;
      matched = true;
      least = std::min(least, controller->GotCompetitionStatus(status, buffer));
      // Tests the running minimum, not this controller's own value. Returns of 5000 and 3000 plan
      // a refresh in 3000 ms; 5000 and 0 leave least at 0, and no refresh is planned.
      if (least > 0) anyAnswer = true;
    }
    if (matched) {
      controller->ActivateCompetition();
    } else {
      controller->DeactivateCompetition();
    }
  }
  // With no match least is still the largest 64-bit value. The anyAnswer test keeps that value out
  // of the tick multiplication below, which would overflow.
  if (least > 0 && anyAnswer) {
    // One refresh at a time: a new plan replaces the one still waiting.
    if (_refresh.IsRunning()) StopRoutine(_refresh);
    // Set before the routine starts, because its wait condition reads this time.
    _refreshAtTicks = GetEngine().GetClock().LocalNowTicks() + least * platform::kTicksPerMillisecond;
    _refresh = StartRoutine(DelayedRefreshCR());
  }
}

platform::Routine BaseCompetitionMaster::DelayedRefreshCR() {
  co_await platform::WaitUntil{[this] { return _refreshAtTicks && GetEngine().GetClock().LocalNowTicks() > *_refreshAtTicks; }};
  // Cleared before the request: an answer arriving during the call may set a new time, which a
  // later reset would wipe out.
  _refreshAtTicks.reset();
  GetCompetitionStatus();
}

// ---- questions by listing -------------------------------------------------------------------------------

bool BaseCompetitionMaster::IsCompetitionClearedForPlay(const BasePreGameData& preGameData) {
  // A game without a listing is cleared, and so is one whose names match no controller. The first
  // refusal raises the event once and ends the search, so later controllers are not asked.
  if (!preGameData.CompetitionListing) return true;
  for (BaseSingleCompetitionController* controller : CompetitionControllers) {
    const std::string name = controller->CompetitionListingName();
    for (const std::string& entry : *preGameData.CompetitionListing) {
      if (entry == name && !controller->IsCompetitionClearedForPlay(preGameData)) {
        ECompetitionNotClearedForPlay();
        return false;
      }
    }
  }
  return true;
}

// True when at least one named controller overrides the charge; no listing or no match gives
// false.
bool BaseCompetitionMaster::IsCompetitionOverrideRegularCharge(const BaseGameData& gameData, const Listing& listing) {
  if (!listing) return false;
  bool answer = false;
  ForEachNamed(*listing, [&](BaseSingleCompetitionController& c) { answer = c.IsCompetitionOverridingRegularCharge(gameData) || answer; });
  return answer;
}

bool BaseCompetitionMaster::IsCompetitionOverrideRegularCharge(std::int32_t gameValueIndex, const Listing& listing) {
  if (!listing) return false;
  bool answer = false;
  ForEachNamed(*listing, [&](BaseSingleCompetitionController& c) { answer = c.IsCompetitionOverridingRegularCharge(gameValueIndex) || answer; });
  return answer;
}

bool BaseCompetitionMaster::IsCompetitionOverrideRegularPrize(std::int32_t gameValueIndex, const Listing& listing) {
  if (!listing) return false;
  bool answer = false;
  ForEachNamed(*listing, [&](BaseSingleCompetitionController& c) { answer = c.IsCompetitionOverridingRegularPrize(gameValueIndex) || answer; });
  return answer;
}

bool BaseCompetitionMaster::DisableAIAdditionTime(const Listing& listing) {
  if (!listing || listing->empty()) return false;
  bool answer = false;
  ForEachNamed(*listing, [&](BaseSingleCompetitionController& c) { answer = c.DisableAIAdditionTime() || answer; });
  return answer;
}

bool BaseCompetitionMaster::GameStarted(const BaseGameData& gameData, const std::string& playerID, const Listing& listing) {
  // Without a listing or controllers the answer is true, but a listing that matches no controller
  // falls through to false.
  if (!listing || CompetitionControllers.empty()) return true;
  bool answer = false;
  // The call stands left of the ||, so a controller is told of the start even when an earlier one
  // has already returned true. Swapped, short-circuiting would skip it.
  ForEachNamed(*listing, [&](BaseSingleCompetitionController& c) { answer = c.GameStarted(gameData, playerID) || answer; });
  return answer;
}

bool BaseCompetitionMaster::GameEnded(const BaseGameData& gameData, const std::string& playerID, const Listing& listing) {
  if (!listing || CompetitionControllers.empty()) return true;
  bool answer = false;
  // Same order as in GameStarted, so that each named controller hears of the end.
  ForEachNamed(*listing, [&](BaseSingleCompetitionController& c) { answer = c.GameEnded(gameData, playerID) || answer; });
  return answer;
}

BaseAnalyticsMaster::UIGameStartEventType BaseCompetitionMaster::GetCompetitionAnalyticsGameStartEventTypeByCompetitionListing(
    const Listing& listing) {
  auto type = BaseAnalyticsMaster::UIGameStartEventType::GenericCompetition;
  if (!listing) return type;
  // Each match overwrites the type, so with several matches the last controller in list order
  // decides.
  ForEachNamed(*listing, [&](BaseSingleCompetitionController& c) { type = c.GetAnalyticsGameStartEventType(); });
  return type;
}

std::int32_t BaseCompetitionMaster::GetGameValueByCompetitionListing(std::int32_t gameValueIndex, const Listing& listing) {
  // An overridden charge makes the value 0. Missing settings also give 0, so a caller cannot tell
  // the two apart.
  if (IsCompetitionOverrideRegularCharge(gameValueIndex, listing)) return 0;
  return BaseGameSettings::Instance ? BaseGameSettings::Instance->GetGameValue(gameValueIndex) : 0;
}

// ---- the friends list -----------------------------------------------------------------------------------

void BaseCompetitionMaster::GetFriendsList() {
  if (auto* pvp = PvPController()) pvp->GetFriendsList();
}

void BaseCompetitionMaster::StopGetFriendsOnlineStatus() {
  if (auto* pvp = PvPController()) pvp->StopGetFriendsOnlineStatus();
}

void BaseCompetitionMaster::RemoveFriendsFromFriendsList(const std::vector<FriendStatus>& friends) {
  if (auto* pvp = PvPController()) pvp->RemoveFriendsFromFriendsList(friends);
}

void BaseCompetitionMaster::DeletePvPDataLocalOnly(const std::string& opponentID) {
  if (auto* pvp = PvPController()) pvp->DeletePvPDataLocalOnly(opponentID);
}

PvPCompetitionData* BaseCompetitionMaster::GetPvPCompetitionDataByOpponentID(const std::string& opponentID) {
  auto* pvp = PvPController();
  // Null when there is no head-to-head controller; callers must check before use.
  return pvp ? pvp->GetPvPCompetitionDataByOpponentID(opponentID) : nullptr;
}

std::optional<::PvPCompetitionData> BaseCompetitionMaster::GetPvPCompetitionDataByOpponentID(const std::string& opponentID) const {
  // The lookup changes nothing; only the copy leaves.
  const PvPCompetitionData* line = const_cast<BaseCompetitionMaster*>(this)->GetPvPCompetitionDataByOpponentID(opponentID);
  if (!line) return std::nullopt;
  // The caller gets a value of the global type instead of a pointer to the stored line, as the
  // overload above returns.
  return static_cast<const ::PvPCompetitionData&>(*line);
}

}  // namespace backend
