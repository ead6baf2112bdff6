/*
 * Talks to the backend for games between people who know each other and reports each outcome
 * through events. The awaited operations build a request document, start a routine that waits for
 * the layer to be ready, run a cloud function or a Firestore read, and raise one event whether the
 * call worked or not. Deletes and declines are sent without waiting. The class also keeps the list
 * of rooms whose removal it follows, which SocialMaster brings in line with its pending
 * invitations. Init has to run once the layer exists, or removals are not heard.
 */
#include "backend/social/PrivateGamesFirebaseManager.h"

#include <cmath>
#include <exception>

#include "backend/account/BaseFirebaseManager.h"
#include "backend/layer/BackendJson.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/BaseGameSettings.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace backend {

// Looked up anew on each call, so a layer that appears later is still found. It can be null, which
// is why IsReady tests it before reading the flag; code past WaitForReady or an IsReady check uses
// the result directly.
FirebaseAsyncOperationsLayer* PrivateGamesFirebaseManager::Layer() const {
  return FirebaseLayerRef ? FirebaseLayerRef : FirebaseAsyncOperationsLayer::Instance;
}

bool PrivateGamesFirebaseManager::IsReady() const { return Layer() && Layer()->IsReadyForFirebaseOperations; }

double PrivateGamesFirebaseManager::Now() const { return GetEngine().GetClock().Time(); }

// Empty while no user document is active. FindMyPrivateGamesCR waits on exactly that, so the empty
// text serves as "not signed in yet".
std::string PrivateGamesFirebaseManager::ActiveUserID() const {
  const BaseUserData* active = FirebaseManagerRef ? FirebaseManagerRef->ActiveUserData() : nullptr;
  return active ? active->objectId : std::string();
}

// Polls with no time limit: a routine started early stays parked here until the layer reports
// ready. The TIME_LIMIT_SECONDS checks elsewhere cover only the server's answer to a call already
// made.
platform::Routine PrivateGamesFirebaseManager::WaitForReady() {
  co_await platform::WaitUntil{[this] { return IsReady(); }};
}

PrivateGamesFirebaseManager* PrivateGamesFirebaseManager::BesideFacade(BaseFirebaseManager* facade) {
  return facade ? facade->Object().GetComponent<PrivateGamesFirebaseManager>() : nullptr;
}

// With no layer at this moment nothing is subscribed and nothing retries later, so the layer must
// be in place before the call.
void PrivateGamesFirebaseManager::Init() {
  if (FirebaseAsyncOperationsLayer* layer = Layer())
    layer->EPrivateGameRoomRemoved.Subscribe([this](const std::string& room) { PrivateGameRoomRemovedCallback(room); });
}

// ---- private games --------------------------------------------------------------------------------------

platform::RoutineHandle PrivateGamesFirebaseManager::CreatePrivateGameInvitation(
    const std::string& roomName, const std::vector<std::string>& participantsIDs, const std::string& inviterID,
    const std::string& playerName, std::int32_t gameValueIndex, std::int32_t turnTimeIndex) {
  // The request is filled here, before the routine starts, and then moved into it. The routine can
  // outlast this call, so it must not hold on to the caller's strings or vector.
  DocumentValue::List players;
  for (const std::string& id : participantsIDs) players.emplace_back(id);
  DocumentMap request;
  request.Set("players", std::move(players));
  request.Set("inviterID", inviterID);
  request.Set("roomName", roomName);
  request.Set("playerName", playerName);
  request.Set("bundleID", BaseGameSettings::Instance ? BaseGameSettings::Instance->BundleID : std::string());
  request.Set("gameValueIndex", static_cast<double>(gameValueIndex));
  request.Set("turnTimeIndex", static_cast<double>(turnTimeIndex));
  request.Set("isFirestoreRequest", true);
  return StartRoutine(CreatePrivateGameInvitationCR(std::move(request)));
}

// Raises EPrivateGameCreated exactly once per run. A refusal, a timeout, a missing result and an
// unreadable reply all end as a null pointer; only the unreadable reply is logged here.
platform::Routine PrivateGamesFirebaseManager::CreatePrivateGameInvitationCR(DocumentMap request) {
  co_await WaitForReady();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("RegisterPrivateGame", request);
  const double start = Now();
  // The wait ends on an answer or once more than 10 seconds have passed. It does not say which, so
  // the process is tested again below before its result is read. The captured locals live in the
  // routine's frame and stay valid while it is suspended.
  co_await platform::WaitWhile{[&] { return StillRunning(process) && Now() - start <= TIME_LIMIT_SECONDS; }};
  std::shared_ptr<const PrivateSingleGameData> created;
  if (!StillRunning(process) && process->Success() && process->ResultJSON()) {
    std::string error;
    if (auto read = BackendJson::TryReadReply<PrivateSingleGameData>(*process->ResultJSON(), &error)) {
      created = std::make_shared<const PrivateSingleGameData>(std::move(*read));
    } else {
      platform::Log::Error("!@! RegisterPrivateGame: unreadable reply: ", error);
    }
  }
  EPrivateGameCreated(created);
}

platform::RoutineHandle PrivateGamesFirebaseManager::FindMyPrivateGames() { return StartRoutine(FindMyPrivateGamesCR()); }

platform::Routine PrivateGamesFirebaseManager::FindMyPrivateGamesCR() {
  // The user's ID goes into the request, so it has to be known before the document is built.
  // Sending earlier would ask for the games of an empty ID.
  co_await platform::WaitUntil{[this] { return !ActiveUserID().empty(); }};
  const double start = Now();
  DocumentMap request;
  request.Set("myID", ActiveUserID());
  request.Set("isFirestoreRequest", true);
  co_await WaitForReady();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("FindMyPrivateGames", request);
  co_await platform::WaitWhile{[&] { return StillRunning(process) && Now() - start < TIME_LIMIT_SECONDS; }};
  // Starts empty and is replaced only by a readable reply, so subscribers get an event either way.
  // SocialMaster rebuilds its pending list from whatever arrives here.
  PrivateGamesData found;
  if (!StillRunning(process) && process->Success() && process->ResultJSON()) {
    std::string error;
    if (auto read = BackendJson::TryReadReply<PrivateGamesData>(*process->ResultJSON(), &error)) {
      found = std::move(*read);
    } else {
      platform::Log::Error("!@! FindMyPrivateGames: unreadable reply: ", error);
    }
  }
  EPrivateGameFound(found);
}

void PrivateGamesFirebaseManager::DeletePrivateGame(const std::string& roomName) {
  if (!IsReady()) return;
  DocumentMap request;
  request.Set("roomName", roomName);
  request.Set("isFirestoreRequest", true);
  Layer()->ExecuteCloudFunction("DeletePrivateGame", request);
}

// SocialMaster sends this for accepted invitations as well as declined ones, because both take the
// player off the invitation.
void PrivateGamesFirebaseManager::PrivateGameInvitationDeclined(const std::string& roomName, const std::string& rejecterID) {
  if (!IsReady()) return;
  DocumentMap request;
  request.Set("roomName", roomName);
  request.Set("rejecterID", rejecterID);
  request.Set("isFirestoreRequest", true);
  Layer()->ExecuteCloudFunction("DeclinePrivateGame", request);
}

void PrivateGamesFirebaseManager::DeleteInvitationalGame(const std::string& roomName) {
  if (!IsReady()) return;
  DocumentMap request;
  request.Set("roomName", roomName);
  Layer()->ExecuteCloudFunction("DeleteInvitationalGame", request);
}

// ---- following the invitation rooms ---------------------------------------------------------------------

void PrivateGamesFirebaseManager::SetPrivateGameDBListeners(const std::vector<PrivateSingleGameData>& pendingGames) {
  // A copy, because SetSinglePrivateGameDBListener erases from _privateGamesListeners while this
  // loop runs. With rooms A and B followed and B and C pending, A is dropped here, C is added by
  // the second loop and B is left untouched.
  const std::vector<std::string> followed = _privateGamesListeners;
  for (const std::string& name : followed) {
    const bool pending = std::any_of(pendingGames.begin(), pendingGames.end(),
                                     [&](const PrivateSingleGameData& game) { return game.RoomName == name; });
    if (!pending) SetSinglePrivateGameDBListener(name, false);
  }
  for (const PrivateSingleGameData& game : pendingGames) {
    if (std::find(_privateGamesListeners.begin(), _privateGamesListeners.end(), game.RoomName) == _privateGamesListeners.end())
      SetSinglePrivateGameDBListener(game.RoomName, true);
  }
}

// Adds or removes one room in both the layer and the local list, keeping the two in step. While
// the layer is not ready neither changes, so the next SetPrivateGameDBListeners call sees the same
// difference and tries again. The search before push_back keeps a room from being listed twice.
void PrivateGamesFirebaseManager::SetSinglePrivateGameDBListener(const std::string& roomName, bool doAdd) {
  if (!IsReady()) return;
  Layer()->SetPrivateGameRemovedListener(roomName, ActiveUserID(), doAdd);
  const auto found = std::find(_privateGamesListeners.begin(), _privateGamesListeners.end(), roomName);
  if (doAdd && found == _privateGamesListeners.end()) _privateGamesListeners.push_back(roomName);
  if (!doAdd && found != _privateGamesListeners.end()) _privateGamesListeners.erase(found);
}

void PrivateGamesFirebaseManager::PrivateGameRoomRemovedCallback(const std::string& roomName) {
  // A copy: stopping the listener may free the text the layer handed over.
  const std::string room = roomName;
  // The room leaves the followed list before the event goes out, so subscribers that call
  // SetPrivateGameDBListeners in response find it already gone.
  SetSinglePrivateGameDBListener(room, false);
  EPlayerRemovedFromPrivateRoom(room);
}

// ---- invitational games ---------------------------------------------------------------------------------

std::string PrivateGamesFirebaseManager::GenerateRandomRoomShortCode() {
  // The maximum is exclusive: with the fallback of 1000000 the codes run from 0 to 999999.
  const std::int32_t max = BaseGameSettings::Instance ? BaseGameSettings::Instance->INVITATIONAL_GAME_ROOM_CODE_MAX_NUMBER : 1000000;
  // The zeros only supply the code's width. For 1000000 the logarithm is 6, so i runs from 0 to 5
  // and gives six zeros; for 500 it is about 2.7, which gives three. The width is worked out once
  // and then kept for the life of the component.
  if (_invitationalToStringFormat.empty()) {
    for (std::int32_t i = 0; std::log10(static_cast<double>(max)) > i; ++i) _invitationalToStringFormat += "0";
  }
  // The inner max keeps the upper bound from falling below the lower one, which the distribution
  // does not allow. A maximum of 0 or 1 therefore yields 0.
  std::uniform_int_distribution<std::int32_t> draw(0, std::max(0, max - 1));
  std::string code = std::to_string(draw(_random));
  // Left-pads to full width so that every code has the same length: 42 becomes "000042" when the
  // width is six.
  if (code.size() < _invitationalToStringFormat.size()) code.insert(0, _invitationalToStringFormat.size() - code.size(), '0');
  return code;
}

platform::RoutineHandle PrivateGamesFirebaseManager::CreateInvitationalGame(const std::string& userObjectId,
                                                                            const std::string& roomName,
                                                                            std::int32_t gameValueIndex,
                                                                            std::int32_t turnTimeIndex,
                                                                            const PlayerData& creatorData) {
  DocumentMap request;
  request.Set("roomName", roomName);
  request.Set("gameValueIndex", static_cast<double>(gameValueIndex));
  request.Set("turnTimeIndex", static_cast<double>(turnTimeIndex));
  request.Set("userObjectId", userObjectId);
  // A local record of the room, kept beside the request because the server's reply is not read for
  // its contents. Once registration succeeds, this record with its final room code is what
  // subscribers receive.
  InvitationalGame game;
  game.RoomName = roomName;
  game.GameValueIndex = gameValueIndex;
  game.TurnTimeIndex = turnTimeIndex;
  game.CreatorUserData = creatorData;
  return StartRoutine(CreateInvitationalGameCR(std::move(request), std::move(game)));
}

platform::Routine PrivateGamesFirebaseManager::CreateInvitationalGameCR(DocumentMap request, InvitationalGame game) {
  co_await WaitForReady();
  bool created = false;
  // Runs at most four times: the first try plus ROOM_CODE_RETRIES. Each pass draws a new code and
  // overwrites "roomCode" in the same request, and the time limit starts again for each.
  for (std::int32_t attempt = 0; attempt <= ROOM_CODE_RETRIES && !created; ++attempt) {
    game.RoomCode = GenerateRandomRoomShortCode();
    request.Set("roomCode", game.RoomCode);
    FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("RegisterInvitationalGame", request);
    const double start = Now();
    co_await platform::WaitWhile{[&] { return StillRunning(process) && Now() - start <= TIME_LIMIT_SECONDS; }};
    if (StillRunning(process)) break;  // no answer in time: a retry could register the room twice
    created = process->Success();
    if (!created) platform::Log::Warning("!@! RegisterInvitationalGame refused room code ", game.RoomCode);
  }
  // After a timeout or four refusals created is still false, and subscribers get null.
  EInvitationalGameCreated(created ? std::make_shared<const InvitationalGame>(game) : nullptr);
}

// Turns a stored document into a game, with a missing or unconvertible field read as empty text or
// 0. Only the room name is required, since a game cannot be joined without it.
std::shared_ptr<const InvitationalGame> PrivateGamesFirebaseManager::ReadInvitationalGame(const DocumentMap& document,
                                                                                          const std::string* roomCode) {
  auto game = std::make_shared<InvitationalGame>();
  const auto text = [&](const DocumentMap& fields, const char* key) {
    const DocumentValue* value = fields.Find(key);
    return value ? DocumentValues::TextOf(*value).value_or("") : std::string();
  };
  const auto number = [&](const DocumentMap& fields, const char* key) {
    const DocumentValue* value = fields.Find(key);
    return value ? DocumentValues::NarrowToInt32(*value).value_or(0) : 0;
  };
  game->RoomName = text(document, "RoomName");
  if (game->RoomName.empty()) return nullptr;
  // A search by code passes the code it looked for, and that one is used; a lookup by name passes
  // null and takes the code from the document.
  game->RoomCode = roomCode ? *roomCode : text(document, "RoomCode");
  game->GameValueIndex = number(document, "GameValueIndex");
  game->TurnTimeIndex = number(document, "TurnTimeIndex");
  // The creator is optional: if the entry is absent or not a map, the game is still returned with
  // a default CreatorUserData.
  if (const DocumentValue* creator = document.Find("CreatorUserData"); creator && creator->IsMap()) {
    const DocumentMap& map = creator->AsMap();
    game->CreatorUserData.DatabaseID = text(map, "objectId");
    game->CreatorUserData.FullName = text(map, "PlayerName");
    game->CreatorUserData.XP = number(map, "XP");
    game->CreatorUserData.Score = number(map, "Score");
    game->CreatorUserData.ImageUrl = text(map, "PlayerImageURL");
  }
  return game;
}

platform::RoutineHandle PrivateGamesFirebaseManager::GetInvitationalGameByRoomCode(const std::string& roomCode) {
  return StartRoutine(GetInvitationalGameCR(roomCode, ""));
}

platform::RoutineHandle PrivateGamesFirebaseManager::GetInvitationalGameByRoomName(const std::string& roomName) {
  return StartRoutine(GetInvitationalGameCR("", roomName));
}

// Shared by both lookups, which each leave one argument empty. An empty roomName selects the query
// on the "RoomCode" field; otherwise the document is read directly at INVITATIONAL_GAMES_REF plus
// the name, so room "abc" is "PrivateGames/InvitationalGames/Rooms/abc". The strings are taken by
// value because the routine can outlive its caller's arguments.
platform::Routine PrivateGamesFirebaseManager::GetInvitationalGameCR(std::string roomCode, std::string roomName) {
  co_await WaitForReady();
  FirebaseProcessHandle process;
  if (roomName.empty()) {
    process = Layer()->QueryFirestore(INVITATIONAL_GAMES_REF, "RoomCode", roomCode, 1);
  } else {
    process = Layer()->GetObjectFromFirestore(std::string(INVITATIONAL_GAMES_REF) + roomName);
  }
  process->SetProcessType(FirebaseProcess::ProcessTypes::InvitationalGameAction);
  co_await platform::WaitWhile{[&] { return StillRunning(process); }};
  std::shared_ptr<const InvitationalGame> game;
  if (process->Success() && process->ResultDict()) game = ReadInvitationalGame(*process->ResultDict(), roomName.empty() ? &roomCode : nullptr);
  EInvitationalGameFound(game);
}

}  // namespace backend
