// Who may read and write which document. Clients reach only the paths below; every other path,
// and every server-private collection (names starting with "_"), is refused.
//
//   UserData/{id}                       owner reads; owner updates the record keys (bounded)
//   UserData/{id}/ExtraData/GameStats   owner reads; owner sets all 12 keys or updates them
//   UserOnlineState/{id}                signed-in users read; owner sets {online, updated}
//   UserMessages/{id}                   owner reads and empties it; others send one message
//   PushTokens/{id}                     nobody reads; owner sets {"p"}
//   PrivateGames/Games/Rooms/{room}     the inviter and invitees read (a missing one: anyone
//                                       signed in); server functions write
//   PrivateGames/InvitationalGames/Rooms/{room}  signed-in users read, by name or by the
//                                       "RoomCode" query; server functions write
//   Settings/..., Shop/...              everyone reads (also whole collections), also before
//                                       sign-in; operators write
#include <array>
#include <limits>

#include "ServiceInternal.h"

namespace servers::cloud {

namespace {

// Decides whether a caller may read, write, query or list a path, and brings accepted client
// writes into the form to be stored. The four Check functions let operators through first; for
// reads, writes and lists the path is sorted into a kind, and the rule of that kind applies. A
// refusal leaves through Refuse, Denied or BadArgument, which must not return, since the code
// after them relies on the condition they guard. CheckWrite also edits the fields it is given,
// normalising numbers and putting in the server's time, so they have to be stored after the check,
// not before.
constexpr std::array<const char*, 14> kUserKeys = {
    "objectId",  "GoldCoins",  "PlayerFaceBookId", "XP",       "PlayerName",        "PlayerImageURL",
    "Score",     "TotalGamesPlayed", "TotalSingleGamesPlayed", "PlayerLanguage", "PlayerOS",
    "HasFacebookLogin", "HasPlatformLogin", "IsFlaggedForDeletion"};

// The number of entries matters as well as the names: a whole write of the statistics is compared
// with this size.
constexpr std::array<const char*, 12> kStatKeys = {
    "MultiplayerGamesPlayed", "MultiplayerGamesWon",  "MultiplayerScore",       "MultiplayerXP",
    "MultiplayerTimePlayed",  "MultiplayerFastestWin", "MultiplayerHighestScore", "SingleplayerGamesPlayed",
    "SingleplayerGamesWon",   "SingleplayerXP",       "SingleplayerTimePlayed", "SingleplayerFastestWin"};

constexpr std::array<const char*, 4> kMessageTypes = {"PrivateGameInvite", "PrivateGameDecline",
                                                      "PrivateGameUnableToAccept", "FriendRemoved"};

// Exact, case-sensitive comparison, so "xp" does not match "XP".
template <std::size_t N> bool OneOf(const std::array<const char*, N>& list, const std::string& key) {
  for (const char* k : list)
    if (key == k) return true;
  return false;
}

enum class Kind { UserData, GameStats, Presence, Inbox, PushToken, PrivateRoom, InvitationalRoom, Settings, Other };

// Reads the first segment unchecked, so a path needs at least one. Settings and Shop match at any
// depth, which lets CheckList use this for collections too; the other kinds need the exact number
// of segments. UserData/a is UserData, UserData/a/ExtraData/GameStats is GameStats, and
// UserData/a/ExtraData/Other falls to Other, which clients can neither read nor write.
Kind Classify(const DocumentPath& path) {
  const auto& s = path.segments;
  if (s[0] == "Settings" || s[0] == "Shop") return Kind::Settings;
  if (s.size() == 2) {
    if (s[0] == "UserData") return Kind::UserData;
    if (s[0] == "UserOnlineState") return Kind::Presence;
    if (s[0] == "UserMessages") return Kind::Inbox;
    if (s[0] == "PushTokens") return Kind::PushToken;
  }
  if (s.size() == 4 && s[0] == "UserData" && s[2] == "ExtraData" && s[3] == "GameStats") return Kind::GameStats;
  if (s.size() == 4 && s[0] == "PrivateGames" && s[2] == "Rooms") {
    if (s[1] == "Games") return Kind::PrivateRoom;
    if (s[1] == "InvitationalGames") return Kind::InvitationalRoom;
  }
  return Kind::Other;
}

// A caller without a user document has an empty objectId and owns nothing, even where the compared
// id is empty too.
bool IsOwner(const Caller& caller, const std::string& id) { return !caller.objectId.empty() && caller.objectId == id; }

void RequireSignedIn(const Caller& caller) {
  if (!caller.Authenticated()) Refuse(401, codes::Unauthenticated, "sign in first");
}

// A value that is not an array counts as an empty list, and entries that are not texts are passed
// over.
bool Listed(const Json& list, const std::string& id) {
  if (!list.is_array()) return false;
  for (const Json& entry : list)
    if (entry.is_string() && entry.get_ref<const std::string&>() == id) return true;
  return false;
}

// Both ends of the range are allowed. Callers write the result back into the fields, so what is
// stored is the parsed integer and not the client's own notation.
std::int64_t NonNegative(const Json& value, const std::string& key, std::int64_t max) {
  auto whole = WholeNumber(value);
  if (!whole || *whole < 0 || *whole > max) BadArgument(key + " must be a whole number from 0 to " + std::to_string(max));
  return *whole;
}

// The limit counts UTF-16 units, not bytes: 64 characters outside the basic plane count as 128 and
// fail a limit of 64. Null passes only where allowNull is set.
void BoundedText(const Json& value, const std::string& key, std::size_t maxUnits, bool allowNull) {
  if (allowNull && value.is_null()) return;
  if (!value.is_string() || Utf16Length(value.get<std::string>()) > maxUnits)
    BadArgument(key + " must be a text of at most " + std::to_string(maxUnits) + " characters");
}

// Checks the keys that were sent and leaves absent ones alone, so a partial update is fine. Edits
// fields in place through the value references.
void CheckUserUpdate(const Caller& caller, const DocumentPath& path, Json& fields, const std::optional<Json>& existing,
                     std::int64_t now) {
  // Has to come first: the login flags and the deletion flag below are compared with the stored
  // record.
  if (!existing) Refuse(404, codes::NotFound, "no document at " + path.text);
  constexpr std::int64_t kInt32 = std::numeric_limits<std::int32_t>::max();
  for (auto& [key, value] : fields.items()) {
    // Whatever the client sent here is ignored, because the last line overwrites it.
    if (key == "UpdatedAt") continue;
    if (!OneOf(kUserKeys, key)) BadArgument("unknown key " + key.substr(0, 64));
    // The limits below hold for final values; an increment carries just a step, and its result is
    // not known here.
    if (IsIncrement(value)) BadArgument("the user record takes no increments");
    if (key == "objectId") {
      if (!value.is_string() || value.get_ref<const std::string&>() != path.Id()) BadArgument("objectId must be the document's id");
    } else if (key == "GoldCoins" || key == "TotalGamesPlayed" || key == "TotalSingleGamesPlayed") {
      value = NonNegative(value, key, kInt32);
    } else if (key == "XP" || key == "Score") {
      // Half of the 64-bit maximum, so that even the sum of two such values still fits.
      value = NonNegative(value, key, std::numeric_limits<std::int64_t>::max() / 2);
    } else if (key == "PlayerName") {
      BoundedText(value, key, 64, true);
    } else if (key == "PlayerImageURL") {
      BoundedText(value, key, 512, true);
    } else if (key == "PlayerFaceBookId" || key == "PlayerLanguage" || key == "PlayerOS") {
      BoundedText(value, key, 128, true);
    } else if (key == "HasFacebookLogin" || key == "HasPlatformLogin") {
      // Sending the stored value back is allowed, so a client can return its whole record
      // unchanged. A flag missing from the record counts as false.
      if (value != existing->value(key, Json(false))) Denied(key + " cannot be changed by the client");
    } else if (key == "IsFlaggedForDeletion") {
      if (!value.is_boolean()) BadArgument(key + " must be a truth value");
      // The flag goes one way: false to true passes, true to true passes, true to false is
      // refused.
      if (!value.get<bool>() && existing->value(key, false)) Denied("a deletion request cannot be taken back");
    }
  }
  (void)caller;
  fields["UpdatedAt"] = MakeTimestamp(now);  // the server's time, whatever the device says
}

// A Set gives the whole record as plain numbers; otherwise the write is taken as an update with
// increments. CheckWrite turns Add away before calling this.
void CheckStatsWrite(WriteKind kind, Json& fields) {
  if (kind == WriteKind::Set) {
    // Object keys are unique, so twelve keys that are all known must be exactly the twelve. One
    // left out fails the count, one swapped for another name fails the lookup.
    if (fields.size() != kStatKeys.size()) BadArgument("the statistics hold exactly their 12 keys");
    for (auto& [key, value] : fields.items()) {
      if (!OneOf(kStatKeys, key)) BadArgument("unknown key " + key.substr(0, 64));
      value = NonNegative(value, key, std::numeric_limits<std::int64_t>::max() / 2);
    }
    return;
  }
  for (auto& [key, value] : fields.items()) {
    if (!OneOf(kStatKeys, key)) BadArgument("unknown key " + key.substr(0, 64));
    // Records such as the highest score or fastest win are replaced rather than summed, so these
    // three may come as plain values; the running totals may not.
    bool bestValue = key == "MultiplayerHighestScore" || key == "MultiplayerFastestWin" || key == "SingleplayerFastestWin";
    if (!IsIncrement(value)) {
      if (!bestValue) BadArgument(key + " changes only by increments");
      value = NonNegative(value, key, std::numeric_limits<std::int32_t>::max());
      continue;
    }
    // Keys with "Games" in their name count games and grow by at most 1 in a write, the others by
    // at most 100,000. MultiplayerGamesWon +2 is refused, MultiplayerXP +500 passes.
    bool count = key.find("Games") != std::string::npos;
    std::int64_t by = IncrementBy(value);
    std::int64_t max = count ? 1 : 100'000;
    if (by < 0 || by > max) BadArgument(key + " grows by 0 to " + std::to_string(max) + " at a time");
  }
}

// Two keys in total with both names present leaves no room for a third. The client's time must be
// a timestamp but is then replaced by the server's.
void CheckPresence(Json& fields, std::int64_t now) {
  if (fields.size() != 2 || !fields.contains("online") || !fields.contains("updated"))
    BadArgument("presence holds exactly \"online\" and \"updated\"");
  auto online = WholeNumber(fields["online"]);
  if (!online || (*online != 0 && *online != 1)) BadArgument("\"online\" must be 0 or 1");
  if (!IsTimestamp(fields["updated"])) BadArgument("\"updated\" must be a timestamp");
  fields["online"] = *online;
  fields["updated"] = MakeTimestamp(now);
}

void CheckMessage(CloudService::Impl& impl, const Caller& caller, const DocumentPath& path, const Json& fields,
                  std::int64_t now) {
  // An empty write means emptying the inbox, which is the owner's right; everything below is about
  // sending a message.
  if (fields.empty()) {
    if (!IsOwner(caller, path.Id())) Denied("only the owner empties an inbox");
    return;
  }
  // Without this an empty senderID would equal the empty objectId and pass the sender check.
  if (caller.objectId.empty()) Denied("the sender has no user document");
  if (fields.size() != 3 || !fields.contains("messageType") || !fields.contains("message") || !fields.contains("senderID"))
    BadArgument("a message holds exactly \"messageType\", \"message\" and \"senderID\"");
  const Json& type = fields["messageType"];
  if (!type.is_string() || !OneOf(kMessageTypes, type.get<std::string>())) BadArgument("unknown message type");
  BoundedText(fields["message"], "message", 256, false);
  if (!fields["senderID"].is_string() || fields["senderID"].get_ref<const std::string&>() != caller.objectId)
    Denied("senderID must be the sender's own id");
  // Asked last, so a message refused above does not count against the sender's limit. The limit
  // belongs to the sender, not to the inbox.
  if (!impl.messages.Take(caller.objectId, now)) Refuse(429, codes::RateLimited, "too many messages; try later");
}

}  // namespace

// doc is the stored document, or empty when there is none; only private rooms look at it.
void CheckRead(const Caller& caller, const DocumentPath& path, const std::optional<Json>& doc) {
  if (caller.operatorRights) return;
  switch (Classify(path)) {
    case Kind::Settings:
      return;
    case Kind::UserData:
    case Kind::GameStats:
    case Kind::Inbox:
      RequireSignedIn(caller);
      // The owner's id is segment 1 in all three kinds, including the four-segment statistics
      // path, where the last segment is "GameStats".
      if (!IsOwner(caller, path.segments[1])) Denied("only the owner reads " + path.segments[0] + " documents");
      return;
    case Kind::Presence:
    case Kind::InvitationalRoom:
      RequireSignedIn(caller);
      return;
    case Kind::PrivateRoom:
      RequireSignedIn(caller);
      if (!doc) return;  // that it is gone is no secret
      // A room without InviterID or InviteeIDs yields an empty text and a null, and neither
      // matches a caller.
      if (IsOwner(caller, doc->value("InviterID", std::string())) || (!caller.objectId.empty() && Listed(doc->value("InviteeIDs", Json()), caller.objectId)))
        return;
      Denied("only the inviter and the invitees read a private game");
    // Leads to the general refusal, so even its owner cannot read a push token back.
    case Kind::PushToken:
    case Kind::Other:
      break;
  }
  Denied("no client reads " + path.text);
}

// The kind of path decides who may write and with which WriteKind; a break in the switch ends in
// the refusal at the bottom.
void CheckWrite(CloudService::Impl& impl, const Caller& caller, WriteKind kind, const DocumentPath& path, Json& fields,
                const std::optional<Json>& existing) {
  std::int64_t now = impl.service.NowMs();
  Kind what = Classify(path);
  // Operator writes skip the checks and the edits alike: their fields stay as given, without a
  // server timestamp added here.
  if (caller.operatorRights) return;  // operators keep the settings and the catalogue
  RequireSignedIn(caller);
  switch (what) {
    case Kind::UserData:
      if (!IsOwner(caller, path.Id())) Denied("only the owner writes a user document");
      if (kind != WriteKind::Update) Denied("user documents are created by the service");
      return CheckUserUpdate(caller, path, fields, existing, now);
    case Kind::GameStats:
      if (!IsOwner(caller, path.segments[1])) Denied("only the owner writes statistics");
      if (kind == WriteKind::Add) break;
      return CheckStatsWrite(kind, fields);
    case Kind::Presence:
      if (!IsOwner(caller, path.Id())) Denied("only the owner writes a presence");
      if (kind != WriteKind::Set) Denied("presence is written whole");
      return CheckPresence(fields, now);
    case Kind::Inbox:
      if (kind != WriteKind::Set) Denied("messages are written whole");
      // No owner check at this point, since other users write here too; CheckMessage separates the
      // two cases.
      return CheckMessage(impl, caller, path, fields, now);
    case Kind::PushToken:
      if (!IsOwner(caller, path.Id())) Denied("only the owner writes a push token");
      if (kind != WriteKind::Set) Denied("push tokens are written whole");
      // The type is tested before get_ref, which throws on a value that is not a text. This limit
      // counts bytes, unlike BoundedText.
      if (fields.size() != 1 || !fields.contains("p") || !fields["p"].is_string() ||
          fields["p"].get_ref<const std::string&>().empty() || fields["p"].get_ref<const std::string&>().size() > 4096)
        BadArgument("a push token is {\"p\": text}");
      return;
    default:
      break;
  }
  Denied("clients do not write " + path.text);
}

void CheckQuery(CloudService::Impl& impl, const Caller& caller, const DocumentPath& collection, const std::string& field) {
  if (caller.operatorRights) return;
  RequireSignedIn(caller);
  if (collection.text != pub::InvitationalRooms || field != "RoomCode") Denied("this query is not open to clients");
  // Counted by uid, because a signed-in caller may still have an empty objectId. Lookups refused
  // above are not counted.
  if (!impl.roomCodeLookups.Take(caller.uid, impl.service.NowMs()))
    Refuse(429, codes::RateLimited, "too many room-code lookups; try later");
}

// Does not ask for a sign-in, as the settings must be readable before it. A path that names a
// document is refused as a list.
void CheckList(const Caller& caller, const DocumentPath& collection) {
  if (caller.operatorRights) return;
  if (collection.IsDocument() || Classify(collection) != Kind::Settings) Denied("clients do not list " + collection.text);
}

// Counts lead bytes of well-formed UTF-8. A lead byte from 0xF0 up starts a four-byte character,
// which takes two units (a surrogate pair) in UTF-16. One ASCII letter, one two-byte letter and
// one emoji make 7 bytes and 1 + 1 + 2 = 4 units.
std::size_t Utf16Length(const std::string& utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace servers::cloud
