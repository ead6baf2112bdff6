#pragma once
// Head-to-head lines: one line as the device keeps it, and the stored line as "GetMyPvPData" returns it.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backend/layer/BaseUserData.h"
#include "platform/json/JsonRecord.h"
#include "session/ports/PvPCompetitionData.h"

namespace backend {

// The port's line (what the views read) with the opponent's record as the backend sends it.
struct PvPCompetitionData : ::PvPCompetitionData {
  std::optional<BaseUserData> OpponentUserData;  // none for a line opened on the device

  std::string ToString() const {
    return "MyID: " + MyID + ", OpponentID: " + OpponentID + ", MyScore: " + std::to_string(MyScore) +
           ", OpponentScore: " + std::to_string(OpponentScore) +
           ", OpponentUserData: " + (OpponentUserData ? OpponentUserData->ToString() : std::string());
  }
};

struct TimeStampFromDBEntry {
  std::int32_t _seconds = 0;
  std::int32_t _nanoseconds = 0;
  static constexpr auto JsonFields() {
    using R = TimeStampFromDBEntry;
    return std::make_tuple(platform::JsonField("_seconds", &R::_seconds), platform::JsonField("_nanoseconds", &R::_nanoseconds));
  }
};

struct PvPCompetitionDBEntry {
  TimeStampFromDBEntry LastInteractedWithTime;
  std::string Player1FBID, Player2FBID, Player1ID, Player2ID;
  std::int32_t Player1Score = 0;
  std::int32_t Player2Score = 0;
  // Kept even with an empty objectId: the fetch fills it with the line's opponent id.
  std::optional<BaseUserData> OpponentUserData;

  // The line for the player myID.
  PvPCompetitionData ToLine(const std::string& myID) const;

  // Every key but OpponentUserData, which is read apart (an empty objectId must not drop it).
  static constexpr auto JsonFields() {
    using R = PvPCompetitionDBEntry;
    using platform::JsonField;
    return std::make_tuple(JsonField("LastInteractedWithTime", &R::LastInteractedWithTime),
                           JsonField("Player1FBID", &R::Player1FBID), JsonField("Player2FBID", &R::Player2FBID),
                           JsonField("Player1ID", &R::Player1ID), JsonField("Player2ID", &R::Player2ID),
                           JsonField("Player1Score", &R::Player1Score), JsonField("Player2Score", &R::Player2Score));
  }
};

// The stored lines of a "GetMyPvPData" reply ("pvpData"); throws ReplyFormatError when unreadable.
std::vector<PvPCompetitionDBEntry> ReadPvPEntries(const std::string& replyJSON);

}  // namespace backend
