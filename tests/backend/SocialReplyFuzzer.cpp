// Any bytes as a reply of the social and competition server functions or as a competition's details:
// reading never crashes; a reader either gives a record or refuses the whole text.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "backend/competitions/CompetitionStatusFirebaseManager.h"
#include "backend/competitions/PeriodicHighScoreCompetitionStatus.h"
#include "backend/competitions/PlayerHighScoreData.h"
#include "backend/competitions/PvPCompetitionData.h"
#include "backend/layer/BackendJson.h"
#include "backend/social/PrivateSingleGameData.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Log::SetMinimumLevel(platform::LogLevel::Error), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  BackendJson::TryReadReply<PrivateSingleGameData>(text);
  BackendJson::TryReadReply<PrivateGamesData>(text);
  BackendJson::TryReadReply<backend::HighScoresResultData>(text);
  BackendJson::TryReadReply<backend::PeriodicHighScoreCompetitionStatus>(text);
  try {
    std::vector<backend::BaseCompetitionStatus> listing;
    backend::CompetitionStatusFirebaseManager::ReadListing(text, listing);
  } catch (const std::exception&) {
  }
  try {
    for (const auto& entry : backend::ReadPvPEntries(text)) (void)entry.ToLine("me");
  } catch (const std::exception&) {
  }
  return 0;
}
