/*
 * Turns a reply's "pvpData" list into stored lines, and a stored line into the view one player has
 * of it. ReadPvPEntries runs first; ToLine is then called on an entry with that player's own id.
 */
#include "backend/competitions/PvPCompetitionData.h"

#include "backend/layer/BackendJson.h"

namespace backend {

PvPCompetitionData PvPCompetitionDBEntry::ToLine(const std::string& myID) const {
  PvPCompetitionData line;
  line.MyID = myID;
  line.LastInteractedWithTimeInSeconds = LastInteractedWithTime._seconds;
  // The player may be on either side of a stored line. With Player1ID "A" at 3 and Player2ID "B"
  // at 5, A gets 3:5 and B gets 5:3. Any id other than Player1ID is taken as player 2.
  if (Player1ID == myID) {
    line.OpponentID = Player2ID.empty() ? Player2FBID : Player2ID;
    line.MyScore = Player1Score;
    line.OpponentScore = Player2Score;
  } else {
    line.OpponentID = Player1ID.empty() ? Player1FBID : Player1ID;
    line.MyScore = Player2Score;
    line.OpponentScore = Player1Score;
  }
  line.OpponentUserData = OpponentUserData;
  return line;
}

std::vector<PvPCompetitionDBEntry> ReadPvPEntries(const std::string& replyJSON) {
  const platform::Json reply = BackendJson::ParseObject(replyJSON);
  std::vector<PvPCompetitionDBEntry> entries;
  const auto lines = reply.find("pvpData");
  if (lines == reply.end() || lines->is_null()) return entries;
  if (!lines->is_array()) throw ReplyFormatError("pvpData: expected a list");
  for (const platform::Json& element : *lines) {
    PvPCompetitionDBEntry entry;
    BackendJson::ReadRecord(element, entry);
    const auto user = element.find("OpponentUserData");
    if (user != element.end() && !user->is_null()) {
      // Read into a plain record, because ReadValue on the optional field would reset it when the
      // objectId is empty.
      BaseUserData record;
      BackendJson::ReadValue(*user, "OpponentUserData", record);
      entry.OpponentUserData = std::move(record);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace backend
