// Server functions of private games (invitations to named friends) and invitational games
// (joined by a room code).
#include <algorithm>

#include "ServiceInternal.h"

namespace servers::cloud {

namespace {

// An expiry equal to now already counts as expired. Expired rooms can still be in the store, so
// callers filter with this and do not rely on their absence.
bool Live(const Json& registration, std::int64_t now) {
  return TimestampMs(registration.value("ExpiresAt", Json())) > now;
}

// A value that is not an array, such as the null passed for a missing field, contains nobody, and
// elements that are not strings are skipped.
bool Contains(const Json& list, const std::string& id) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(),
                     [&](const Json& e) { return e.is_string() && e.get_ref<const std::string&>() == id; });
}

std::string RoomNameArg(const Json& data) {
  std::string room = TextArg(data, "roomName", 128);
  // The name becomes part of a document path, so it must parse as a single segment and come back
  // from ParsePath unchanged.
  auto path = ParsePath(room);
  if (!path || path->segments.size() != 1 || path->text != room) BadArgument("\"roomName\" is not a valid room name");
  return room;
}

Json CallerDocument(FunctionContext& c) {
  auto me = c.tx.Get(pub::User(c.caller.objectId));
  if (IsDeletedUser(me)) FunctionFailed("the caller's user document is missing");
  return *me;
}

// PrivateSingleGameData: the inviter first, then the invitees in their order.
Json PrivateGameReply(FunctionContext& c, const Json& room) {
  // DeclinedIDs is not consulted, so a player who declined still appears. One whose user document
  // is deleted is left out, which can make Players shorter than the stored ids.
  Json players = Json::array();
  std::vector<std::string> ids{room.value("InviterID", "")};
  for (const Json& id : room.value("InviteeIDs", Json::array()))
    if (id.is_string()) ids.push_back(id.get<std::string>());
  for (const std::string& id : ids)
    if (auto user = c.tx.Get(pub::User(id)); !IsDeletedUser(user)) players.push_back(PublicUserData(*user));
  return Json{{"RoomName", room.value("RoomName", "")},
              {"InviterID", room.value("InviterID", "")},
              {"Players", players},
              {"GameValueIndex", room.value("GameValueIndex", 0)},
              {"TurnTimeIndex", room.value("TurnTimeIndex", 0)}};
}

// Checks the arguments and every invitee before the first write, then stores the registration and
// pushes an invitation to each invitee with a token. The caller must be in "players", yet is
// stored as InviterID and not among the InviteeIDs.
Json RegisterPrivateGame(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "inviterID");
  std::string room = RoomNameArg(data);
  std::int64_t gameValue = IntArg(data, "gameValueIndex", 0, c.settings.gameValueCount - 1);
  std::int64_t turnTime = IntArg(data, "turnTimeIndex", 0, c.settings.turnTimeCount - 1);
  std::string bundle = OptionalTextArg(data, "bundleID", 128).value_or("");
  auto players = data.find("players");
  if (players == data.end() || !players->is_array()) BadArgument("\"players\" must be a list of user ids");
  bool callerListed = false;
  std::vector<std::string> invitees;
  for (const Json& id : *players) {
    if (!id.is_string()) BadArgument("\"players\" must be a list of user ids");
    const std::string& text = id.get_ref<const std::string&>();
    if (text == c.caller.objectId) {
      callerListed = true;
    } else if (std::find(invitees.begin(), invitees.end(), text) == invitees.end()) {
      // Repeats collapse and first-seen order is kept: the caller plus x, x, y gives the invitees
      // x, y.
      invitees.push_back(text);
    }
  }
  if (!callerListed) BadArgument("the inviter must be one of the players");
  // The inviter takes one of the seats: with availableSeats 4, one to three others may be invited.
  if (invitees.empty() || static_cast<std::int64_t>(invitees.size()) > c.settings.availableSeats - 1)
    BadArgument("a private game invites 1 to " + std::to_string(c.settings.availableSeats - 1) + " players");
  for (const std::string& id : invitees) {
    auto path = ParsePath(id);
    // The id comes from the request and goes into a document path, so its shape is tested before
    // pub::User(id) is read. The order of the || operands matters.
    if (!path || path->segments.size() != 1 || IsDeletedUser(c.tx.Get(pub::User(id))))
      FunctionFailed("an invited player does not exist");
  }
  // An expired registration under this name does not block it; the Put below replaces it.
  if (auto existing = c.tx.Get(pub::PrivateRoom(room)); existing && Live(*existing, c.now))
    Refuse(409, codes::AlreadyExists, "that room name is taken");
  Json me = CallerDocument(c);
  // The type is tested first because value() with a string default throws when the field holds
  // another type.
  std::string name = me.value("PlayerName", Json("")).is_string() ? me.value("PlayerName", "") : "";
  Json registration{{"RoomName", room},
                    {"InviterID", c.caller.objectId},
                    {"InviteeIDs", invitees},
                    {"DeclinedIDs", Json::array()},
                    {"GameValueIndex", gameValue},
                    {"TurnTimeIndex", turnTime},
                    {"PlayerName", name},
                    {"BundleID", bundle},
                    {"CreatedAt", MakeTimestamp(c.now)},
                    {"ExpiresAt", MakeTimestamp(c.now + c.settings.privateGameTtlMs)}};
  c.tx.Put(pub::PrivateRoom(room), registration);
  for (const std::string& id : invitees) {
    auto token = c.tx.Get(pub::PushToken(id));
    // Without a usable token the invitation is still stored, and FindMyPrivateGames shows it.
    if (!token || !token->value("p", Json()).is_string()) continue;
    c.tx.Push((*token)["p"].get<std::string>(),
              Json{{"from", c.caller.objectId},
                   {"title", name},
                   {"body", "PrivateGameInvite"},
                   {"data", Json{{"messageType", "PrivateGameInvite"}, {"roomName", room}, {"bundleID", bundle}}}});
  }
  return PrivateGameReply(c, registration);
}

Json FindMyPrivateGames(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "myID");
  std::vector<Json> mine;
  // Looks through all private rooms, since the invitees are listed inside the documents and not in
  // their paths.
  for (StoredDocument& doc : c.tx.List(pub::PrivateRooms))
    if (Live(doc.fields, c.now) && Contains(doc.fields.value("InviteeIDs", Json()), c.caller.objectId) &&
        !Contains(doc.fields.value("DeclinedIDs", Json()), c.caller.objectId))
      mine.push_back(std::move(doc.fields));
  // Newest first; the stable sort keeps the order of List for rooms with equal creation times.
  std::stable_sort(mine.begin(), mine.end(), [](const Json& a, const Json& b) {
    return TimestampMs(a.value("CreatedAt", Json())) > TimestampMs(b.value("CreatedAt", Json()));
  });
  Json games = Json::array();
  for (const Json& room : mine) games.push_back(PrivateGameReply(c, room));
  return Json{{"MyGames", games}};
}

Json DeletePrivateGame(FunctionContext& c, const Json& data) {
  std::string room = RoomNameArg(data);
  auto doc = c.tx.Get(pub::PrivateRoom(room));
  // A room that is already gone gives the same empty reply, so a repeated request succeeds.
  if (!doc) return Json::object();
  const std::string& me = c.caller.objectId;
  // An empty caller id is ruled out first, since a document without InviterID yields "" and would
  // match it.
  bool inviter = !me.empty() && doc->value("InviterID", "") == me;
  // Declining gives up the right to delete: with invitees a and b, of whom a declined, b may
  // delete the room and a may not.
  bool invitee = !me.empty() && Contains(doc->value("InviteeIDs", Json()), me) &&
                 !Contains(doc->value("DeclinedIDs", Json()), me);
  if (!inviter && !invitee) Denied("only the inviter or an invitee deletes a private game");
  c.tx.Delete(pub::PrivateRoom(room));
  return Json::object();
}

// Records the refusal and keeps the document, since other invitees may still hold the invitation.
// FindMyPrivateGames then hides the room from this caller.
Json DeclinePrivateGame(FunctionContext& c, const Json& data) {
  std::string room = RoomNameArg(data);
  RequireOwnUser(c.caller, data, "rejecterID");
  auto doc = c.tx.Get(pub::PrivateRoom(room));
  if (!doc) return Json::object();
  if (!Contains(doc->value("InviteeIDs", Json()), c.caller.objectId)) Denied("the caller is not invited");
  // A second refusal finds the id already there and writes nothing, so this function adds no
  // repeats.
  if (!Contains(doc->value("DeclinedIDs", Json()), c.caller.objectId)) {
    (*doc)["DeclinedIDs"].push_back(c.caller.objectId);
    c.tx.Put(pub::PrivateRoom(room), *doc);
  }
  return Json::object();
}

Json RegisterInvitationalGame(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "userObjectId");
  std::string room = RoomNameArg(data);
  std::int64_t gameValue = IntArg(data, "gameValueIndex", 0, c.settings.gameValueCount - 1);
  std::int64_t turnTime = IntArg(data, "turnTimeIndex", 0, c.settings.turnTimeCount - 1);
  std::string code = TextArg(data, "roomCode", 16);
  // With roomCodeDigits 4, "0427" passes, while "427" and "42a7" do not. The code stays text,
  // which keeps its leading zeros.
  if (static_cast<int>(code.size()) != c.settings.roomCodeDigits ||
      !std::all_of(code.begin(), code.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    BadArgument("\"roomCode\" must have exactly " + std::to_string(c.settings.roomCodeDigits) + " digits");
  // Rooms are keyed by name, so a code in use is found only by going through them. Expired rooms
  // are passed over, which frees both their name and their code.
  for (StoredDocument& doc : c.tx.List(pub::InvitationalRooms)) {
    if (!Live(doc.fields, c.now)) continue;
    if (doc.fields.value("RoomCode", "") == code) Refuse(409, codes::AlreadyExists, "that room code is taken");
    if (doc.fields.value("RoomName", "") == room) Refuse(409, codes::AlreadyExists, "that room name is taken");
  }
  Json me = CallerDocument(c);
  // A copy of the creator's profile at this moment; later changes to the user document do not
  // reach the room.
  Json creator{{"objectId", c.caller.objectId},
               {"PlayerName", me.value("PlayerName", Json(""))},
               {"XP", me.value("XP", Json(0))},
               {"Score", me.value("Score", Json(0))},
               {"PlayerImageURL", me.value("PlayerImageURL", Json(""))}};
  c.tx.Put(pub::InvitationalRoom(room), Json{{"RoomName", room},
                                              {"RoomCode", code},
                                              {"GameValueIndex", gameValue},
                                              {"TurnTimeIndex", turnTime},
                                              {"CreatorUserData", creator},
                                              {"CreatorID", c.caller.objectId},
                                              {"CreatedAt", MakeTimestamp(c.now)},
                                              {"ExpiresAt", MakeTimestamp(c.now + c.settings.invitationalExpiryMs)}});
  return Json::object();
}

Json DeleteInvitationalGame(FunctionContext& c, const Json& data) {
  std::string room = RoomNameArg(data);
  auto doc = c.tx.Get(pub::InvitationalRoom(room));
  if (!doc) return Json::object();
  if (c.caller.objectId.empty() || doc->value("CreatorID", "") != c.caller.objectId)
    Denied("only the creator deletes an invitational game");
  c.tx.Delete(pub::InvitationalRoom(room));
  return Json::object();
}

}  // namespace

// The flag is true for the five functions that write or delete through the transaction and false
// for FindMyPrivateGames, which only reads.
void RegisterGameFunctions(std::unordered_map<std::string, ServerFunction>& t) {
  t["RegisterPrivateGame"] = {true, RegisterPrivateGame};
  t["FindMyPrivateGames"] = {false, FindMyPrivateGames};
  t["DeletePrivateGame"] = {true, DeletePrivateGame};
  t["DeclinePrivateGame"] = {true, DeclinePrivateGame};
  t["RegisterInvitationalGame"] = {true, RegisterInvitationalGame};
  t["DeleteInvitationalGame"] = {true, DeleteInvitationalGame};
}

}  // namespace servers::cloud
