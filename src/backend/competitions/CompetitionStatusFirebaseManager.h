#pragma once
// Asks the backend which competitions are active ("GetCompetitionListings").
#include <cstdint>
#include <vector>

#include "backend/competitions/BaseCompetitionStatus.h"
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class FirebaseAsyncOperationsLayer;

namespace backend {

class CompetitionStatusFirebaseManager : public platform::Component {
public:
  static constexpr double TIME_LIMIT_SECONDS = 10;

  FirebaseAsyncOperationsLayer* FirebaseLayerRef = nullptr;  // the layer's Instance when not set

  // Emptied when a request starts; the reply's entries in order (those read before an unreadable one).
  std::vector<BaseCompetitionStatus> ActiveCompetitions;
  Event<> EGotCompetitionStatus;  // after every request, also a failed or late one

  // competitionVersion goes out as a floating-point number.
  platform::RoutineHandle GetCompetitionStatus(std::int32_t competitionVersion);

  // The entries of a listing reply, appended to out; throws on the first unreadable element.
  static void ReadListing(const std::string& replyJSON, std::vector<BaseCompetitionStatus>& out);

private:
  platform::Routine GetCompetitionStatusCR(std::int32_t competitionVersion);
  FirebaseAsyncOperationsLayer* Layer() const;
};

}  // namespace backend
