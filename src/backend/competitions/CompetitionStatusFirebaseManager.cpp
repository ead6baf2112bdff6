/*
 * Fetches the list of active competitions with one cloud call per request. GetCompetitionStatus
 * starts a routine that empties ActiveCompetitions, sends the call, waits for it within a time
 * limit and lets ReadListing refill the list. Every way through the routine ends by firing
 * EGotCompetitionStatus, so a subscriber reads ActiveCompetitions from that event and takes an
 * empty list to mean that nothing could be read or nothing is active.
 */
#include "backend/competitions/CompetitionStatusFirebaseManager.h"

#include <exception>
#include <stdexcept>

#include "backend/layer/BackendJson.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/BaseGameSettings.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"

namespace backend {

FirebaseAsyncOperationsLayer* CompetitionStatusFirebaseManager::Layer() const {
  return FirebaseLayerRef ? FirebaseLayerRef : FirebaseAsyncOperationsLayer::Instance;
}

platform::RoutineHandle CompetitionStatusFirebaseManager::GetCompetitionStatus(std::int32_t competitionVersion) {
  return StartRoutine(GetCompetitionStatusCR(competitionVersion));
}

// A missing or null "competitions" counts as an empty listing, while a wrong type throws. Entries
// are appended one by one, so with three elements of which the second is a number, the first stays
// in out and the third is not reached. A missing or null name or details text leaves that string
// empty and the entry is still added.
void CompetitionStatusFirebaseManager::ReadListing(const std::string& replyJSON, std::vector<BaseCompetitionStatus>& out) {
  const platform::Json reply = BackendJson::ParseObject(replyJSON);
  const auto competitions = reply.find("competitions");
  if (competitions == reply.end() || competitions->is_null()) return;
  if (!competitions->is_array()) throw ReplyFormatError("competitions: expected a list");
  for (const platform::Json& element : *competitions) {
    if (!element.is_object()) throw ReplyFormatError("competitions: expected an object");
    BaseCompetitionStatus status;
    const auto name = element.find("CompetitionName");
    if (name != element.end() && !name->is_null()) {
      if (!name->is_string()) throw ReplyFormatError("CompetitionName: expected a text");
      status.CompetitionName = name->get<std::string>();
    }
    const auto details = element.find("CompetitionDetails");
    if (details != element.end() && !details->is_null()) {
      if (!details->is_string()) throw ReplyFormatError("CompetitionDetails: expected a text");
      status.RawCompetitionJSON = details->get<std::string>();
    }
    out.push_back(std::move(status));
  }
}

platform::Routine CompetitionStatusFirebaseManager::GetCompetitionStatusCR(std::int32_t competitionVersion) {
  // Emptied before the layer check, so a request that fails early does not leave the previous
  // listing for the event's subscribers.
  ActiveCompetitions.clear();
  FirebaseAsyncOperationsLayer* layer = Layer();
  if (!layer) {
    platform::Log::Error("GetCompetitionStatus fail, Exception: no backend layer");
    EGotCompetitionStatus();
    co_return;
  }
  DocumentMap request;
  request.Set("bundleID", BaseGameSettings::Instance ? BaseGameSettings::Instance->BundleID : std::string());
  request.Set("competitionVersion", static_cast<double>(static_cast<float>(competitionVersion)));
  // Not waiting for readiness: a layer that is not ready fails the call at once.
  FirebaseProcessHandle process = layer->ExecuteCloudFunction("GetCompetitionListings", request);
  const double start = GetEngine().GetClock().Time();
  // The lambda refers to process and start by reference; both live in the routine's frame and so
  // outlast the wait.
  co_await platform::WaitWhile{[&] { return StillRunning(process) && GetEngine().GetClock().Time() - start < TIME_LIMIT_SECONDS; }};
  // After a timeout the process is still running, so its result is not touched and the list stays
  // empty.
  if (!StillRunning(process)) {
    // An absent reply and a malformed one both end in the catch, which keeps the exception inside
    // the routine and lets the event below still fire.
    try {
      if (!process->ResultJSON()) throw std::runtime_error("the call left no reply");
      ReadListing(*process->ResultJSON(), ActiveCompetitions);
    } catch (const std::exception& e) {
      platform::Log::Error("GetCompetitionStatus fail, Exception: ", e.what());
    }
  }
  EGotCompetitionStatus();
}

}  // namespace backend
