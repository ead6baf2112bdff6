/*
 * Turns a player into short-key dictionary entries and back, and copies one field by field. Keys
 * go under the group prefix that is open at the time, so the caller opens the group first:
 * DeserializeClientGroups does so for reading, BaseGameData::Serialize for writing. The subclass
 * adds its own keys to the same group through SerializeLocal and DeserializeLocal. A new field has
 * to be added by hand to the writer, the reader and Clone.
 */
#include "game/BaseGameClient.h"

#include "game/BaseGlobalClassFactory.h"
#include "game/BasePreGameData.h"
#include "game/DictionaryText.h"
#include "game/SerializerHelper.h"

namespace {

// No listing stays none, and {"A", "B"} becomes "A,B". Commas inside an entry are not escaped, so
// such an entry reads back as two. A listing with no entries becomes the empty text, which
// SplitListing reads back as none.
std::optional<std::string> JoinListing(const std::optional<std::vector<std::string>>& listing) {
  if (!listing) return std::nullopt;
  std::string joined;
  for (std::size_t i = 0; i < listing->size(); ++i) {
    if (i > 0) joined += ',';
    joined += (*listing)[i];
  }
  return joined;
}

// The empty text is no listing; any other text splits at every "," (empty pieces kept).
std::optional<std::vector<std::string>> SplitListing(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    // For "A,,B" the passes give "A", "" and "B". After a trailing comma, as in "A,", the search
    // starts at the end of the text and adds one last empty piece.
    entries.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return entries;
}

}  // namespace

std::string BaseGameClient::ToString() const {
  return dictionary_text::Concat("ID: ", ID, ", seat: ", Seat, ", platform: ", Platform, ", name: ", PlayersName,
                                 ", level: ", PlayersLevel, ", activityState: ", ActivityState,
                                 ", disqualified: ", Disqualified, ", inactiveTurns: ", InactiveTurns,
                                 ", currentMoveNum: ", CurrentMoveNum, ", isPendingToLeave: ", IsPendingToLeave,
                                 ", IsPendingToPlayAgain: ", IsPendingToPlayAgain);
}

void BaseGameClient::Serialize(SerializedDictionary& dictionary) const {
  using S = SerializerHelper;
  S::SerializeProperty(dictionary, CLIENT_ID_KEY, ID);
  S::SerializeProperty(dictionary, CLIENT_IS_PLAYER, true);
  S::SerializeProperty(dictionary, CLIENT_SEAT_KEY, Seat);
  S::SerializeProperty(dictionary, CLIENT_PLATFORM_KEY, Platform);
  S::SerializeProperty(dictionary, CLIENT_NAME_KEY, PlayersName);
  S::SerializeProperty(dictionary, CLIENT_IMAGEURL_KEY, PlayersImageURL);
  S::SerializeProperty(dictionary, CLIENT_LEVEL_KEY, PlayersLevel);
  S::SerializeProperty(dictionary, CLIENT_COMPETITION_LISTING_STRING_KEY, JoinListing(CompetitionListing));
  S::SerializeProperty(dictionary, CLIENT_ACTIVITY_STATE_KEY, ActivityState);
  S::SerializeProperty(dictionary, CLIENT_IS_DISQUALIFIED_KEY, Disqualified);
  S::SerializeProperty(dictionary, CLIENT_INACTIVE_TURNS_KEY, InactiveTurns);
  S::SerializeProperty(dictionary, CLIENT_CURRENT_MOVE_KEY, CurrentMoveNum);
  S::SerializeProperty(dictionary, CLIENT_PENDING_TO_LEAVE_KEY, IsPendingToLeave);
  S::SerializeProperty(dictionary, CLIENT_PENDING_TO_PLAY_AGAIN_KEY, IsPendingToPlayAgain);
  SerializeLocal(dictionary);
}

void BaseGameClient::SerializeEmpty(SerializedDictionary& dictionary) {
  using S = SerializerHelper;
  S::SerializeProperty(dictionary, CLIENT_ID_KEY, std::nullopt);
  S::SerializeProperty(dictionary, CLIENT_IS_PLAYER, true);
  for (std::string_view key : {CLIENT_SEAT_KEY, CLIENT_PLATFORM_KEY, CLIENT_NAME_KEY, CLIENT_IMAGEURL_KEY, CLIENT_LEVEL_KEY,
                               CLIENT_COMPETITION_LISTING_STRING_KEY, CLIENT_ACTIVITY_STATE_KEY, CLIENT_IS_DISQUALIFIED_KEY,
                               CLIENT_INACTIVE_TURNS_KEY, CLIENT_CURRENT_MOVE_KEY, CLIENT_PENDING_TO_LEAVE_KEY})
    S::SerializeProperty(dictionary, key, std::nullopt);
}

bool BaseGameClient::Deserialize(const SerializedDictionary& dictionary) {
  using S = SerializerHelper;
  // Tested before a field is touched, so a group without a player leaves this client as it was.
  if (!S::CheckProperty(dictionary, CLIENT_NAME_KEY)) return false;
  // A false result here does not stop the reading below; it is only handed back at the end.
  bool localResult = DeserializeLocal(dictionary);
  PlayersName = S::GetValueByKey<std::string>(dictionary, CLIENT_NAME_KEY, "unknownClientName");
  PlayersImageURL = S::GetValueByKey<std::string>(dictionary, CLIENT_IMAGEURL_KEY, "unknownClientImage");
  Seat = S::GetValueByKey<std::int32_t>(dictionary, CLIENT_SEAT_KEY, 0);
  Platform = S::GetValueByKey<std::string>(dictionary, CLIENT_PLATFORM_KEY, std::string(DEVICE_PLATFORM_NAME));
  PlayersLevel = S::GetValueByKey<std::int32_t>(dictionary, CLIENT_LEVEL_KEY, 0);
  // A missing key gives the empty text, which SplitListing turns into no listing.
  CompetitionListing = SplitListing(S::GetValueByKey<std::string>(dictionary, CLIENT_COMPETITION_LISTING_STRING_KEY, ""));
  IsPendingToLeave = S::GetValueByKey<bool>(dictionary, CLIENT_PENDING_TO_LEAVE_KEY, false);
  IsPendingToPlayAgain = S::GetValueByKey<bool>(dictionary, CLIENT_PENDING_TO_PLAY_AGAIN_KEY, false);
  // Without an id these five fields are not reset to defaults but keep what they held, which for a
  // newly made client is the initial values.
  if (S::CheckProperty(dictionary, CLIENT_ID_KEY)) {
    ID = S::GetValueByKey<std::string>(dictionary, CLIENT_ID_KEY, "unknownClientID");
    ActivityState = S::GetValueByKey<ClientState>(dictionary, CLIENT_ACTIVITY_STATE_KEY, ClientState::ActiveHuman);
    Disqualified = S::GetValueByKey<bool>(dictionary, CLIENT_IS_DISQUALIFIED_KEY, false);
    InactiveTurns = S::GetValueByKey<std::int32_t>(dictionary, CLIENT_INACTIVE_TURNS_KEY, 0);
    CurrentMoveNum = S::GetValueByKey<std::int32_t>(dictionary, CLIENT_CURRENT_MOVE_KEY, 0);
  }
  return localResult;
}

// Reads until Deserialize first says false, which happens for a group without a name and also when
// the subclass rejects its part. Players after a gap are not reached: with groups 0 and 2 filled,
// only group 0 is read.
void BaseGameClient::DeserializeClientGroups(const SerializedDictionary& dictionary,
                                             std::vector<std::unique_ptr<BaseGameClient>>& clients) {
  BaseGlobalClassFactory& factory = BaseGlobalClassFactory::Get();
  clients.clear();
  while (true) {
    std::unique_ptr<BaseGameClient> client = factory.CreateGameClient();
    // The list's size doubles as the next group number, since a client is added only after a
    // successful read. The prefix object has to stay in scope during Deserialize, which looks its
    // keys up under it.
    SerializerHelper::GroupPrefix group(BasePreGameData::CLIENT_GROUP_PREFIX_KEY, static_cast<int>(clients.size()));
    if (!client->Deserialize(dictionary)) break;
    clients.push_back(std::move(client));
  }
}

std::unique_ptr<BaseGameClient> BaseGameClient::Clone() const {
  // The factory supplies the concrete type, as this class is abstract. Only the fields declared in
  // this class are copied here.
  std::unique_ptr<BaseGameClient> copy = BaseGlobalClassFactory::Get().CreateGameClient();
  copy->ID = ID;
  copy->Seat = Seat;
  copy->Platform = Platform;
  copy->PlayersName = PlayersName;
  copy->PlayersImageURL = PlayersImageURL;
  copy->PlayersLevel = PlayersLevel;
  copy->ActivityState = ActivityState;
  copy->Disqualified = Disqualified;
  copy->InactiveTurns = InactiveTurns;
  copy->CurrentMoveNum = CurrentMoveNum;
  copy->CompetitionListing = CompetitionListing;
  copy->IsPendingToLeave = IsPendingToLeave;
  copy->IsPendingToPlayAgain = IsPendingToPlayAgain;
  // The results are in neither serialised form, so a copy made by writing and reading back would
  // lose them.
  copy->EndOfGameScore = EndOfGameScore;
  copy->EndOfGameXP = EndOfGameXP;
  copy->EndOfGameCoins = EndOfGameCoins;
  copy->EndOfGameRank = EndOfGameRank;
  return copy;
}
