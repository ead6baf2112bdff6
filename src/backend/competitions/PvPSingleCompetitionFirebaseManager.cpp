/*
 * Keeps the player's head-to-head lines in memory, syncs them with the backend through cloud
 * functions and follows whether the opponents are online. Each backend operation is a routine that
 * waits for the layer to be ready, starts its call and polls until the call ends or a time limit
 * passes; events then report the outcome. A fetch replaces PvPCompetitionDatas and decides whose
 * online state is followed. Expiry times per user, shared by the listener callback and Update,
 * turn a friend offline when no newer state arrives.
 */
#include "backend/competitions/PvPSingleCompetitionFirebaseManager.h"

#include <algorithm>
#include <exception>

#include "backend/layer/BackendJson.h"
#include "core/BaseGameSettings.h"
#include "platform/base/Log.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/Engine.h"

namespace backend {

// Looked up on each use, so a layer whose Instance appears later is still found.
FirebaseAsyncOperationsLayer* PvPSingleCompetitionFirebaseManager::Layer() const {
  return FirebaseLayerRef ? FirebaseLayerRef : FirebaseAsyncOperationsLayer::Instance;
}

double PvPSingleCompetitionFirebaseManager::Now() const { return GetEngine().GetClock().Time(); }
std::int64_t PvPSingleCompetitionFirebaseManager::UtcNow() const { return GetEngine().GetClock().UtcNowTicks(); }

// How long an online report stays valid: the settings' value, or 600 seconds without settings. The
// 64-bit seconds keep the multiplication from overflowing 32 bits.
std::int64_t PvPSingleCompetitionFirebaseManager::ExpiryTicks() const {
  const std::int64_t seconds = BaseGameSettings::Instance ? BaseGameSettings::Instance->PlayerOnlineStateExpirySeconds : 600;
  return seconds * platform::kTicksPerSecond;
}

// Has no time limit of its own. Once it returns, the routines use Layer() without a null check.
platform::Routine PvPSingleCompetitionFirebaseManager::WaitForReady() {
  co_await platform::WaitUntil{[this] { return Layer() && Layer()->IsReadyForFirebaseOperations; }};
}

// ---- the lines ------------------------------------------------------------------------------------------

platform::RoutineHandle PvPSingleCompetitionFirebaseManager::GetPvPDatas(const std::string& myUserID) {
  return StartRoutine(GetPvPDatasCR(myUserID));
}

// The id is taken by value because the routine goes on after the caller's string may be gone; the
// other routines here do the same.
platform::Routine PvPSingleCompetitionFirebaseManager::GetPvPDatasCR(std::string myUserID) {
  // Subscribes on the first fetch that finds a layer, and just once, so repeated fetches do not
  // report each change several times.
  if (!_inited && Layer()) {
    _inited = true;
    Layer()->EUserOnlineStateChanged.Subscribe(
        [this](const std::string& id, const FirebaseAsyncOperationsLayer::FirestoreUserOnlineStateData& state) {
          OnUserOnlineStateChanged(id, state);
        });
  }
  const double start = Now();
  DocumentMap request;
  request.Set("userID", myUserID);
  co_await WaitForReady();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("GetMyPvPData", request);
  co_await platform::WaitWhile{[&] { return StillRunning(process) && Now() - start < GET_TIME_LIMIT_SECONDS; }};
  // Stays empty on a timeout, a failed call, a missing result or an unreadable reply, which sets
  // those cases apart from a valid reply with no lines.
  std::optional<std::vector<PvPCompetitionDBEntry>> entries;
  if (!StillRunning(process) && process->Success() && process->ResultJSON()) {
    try {
      entries = ReadPvPEntries(*process->ResultJSON());
    } catch (const std::exception& e) {
      platform::Log::Error("!@! GetMyPvPData: unreadable reply: ", e.what());
    }
  }
  // Happens on failure too, so a failed fetch leaves an empty list. Lines added only locally go as
  // well, and pointers from GetPvPCompetitionDataByOpponentID become invalid.
  PvPCompetitionDatas.clear();
  if (entries) {
    std::vector<std::string> keep;
    for (const PvPCompetitionDBEntry& entry : *entries) {
      PvPCompetitionData line = entry.ToLine(myUserID);
      // The opponent's record may come without an id; the line's own opponent id stands in, so
      // readers of the record can still tell whose it is.
      if (line.OpponentUserData && line.OpponentUserData->objectId.empty()) line.OpponentUserData->objectId = line.OpponentID;
      PvPCompetitionDatas.push_back(line);
      keep.push_back(line.OpponentID);
      AddUserOnlineStateListener(line.OpponentID);
    }
    // Drops the listeners and expiries of opponents no longer in the list. If lines A and B become
    // B and C, A goes and B and C stay. After a failed fetch this is skipped and the earlier ones
    // remain.
    Layer()->ClearUnneededUserOnlineStateListeners(keep);
    std::erase_if(_playerOnlineStateExpiryByID,
                  [&](const auto& item) { return std::find(keep.begin(), keep.end(), item.first) == keep.end(); });
  }
  // Raised before ERefreshed because a subscriber may sort the list in place, and the refresh
  // should then pass on the sorted order.
  EGotFriendsList(PvPCompetitionDatas);
  ERefreshed();
}

PvPCompetitionData PvPSingleCompetitionFirebaseManager::NewLocalLine(const std::string& myUserID, const std::string& opponentID) const {
  PvPCompetitionData line;
  line.MyID = myUserID;
  line.OpponentID = opponentID;
  // Ticks since the Unix epoch cut down to whole seconds, the same unit as the _seconds that
  // ToLine copies from stored lines.
  line.LastInteractedWithTimeInSeconds =
      static_cast<std::int32_t>((UtcNow() - platform::kUnixEpochTicks) / platform::kTicksPerSecond);
  return line;
}

// Does not look for an existing line, calls no cloud function and raises no event;
// CreatePvPCompetitionCR does its own lookup first.
void PvPSingleCompetitionFirebaseManager::AddPvPDataToLocalOnly(const std::string& myUserID, const std::string& opponentID) {
  PvPCompetitionDatas.push_back(NewLocalLine(myUserID, opponentID));
}

void PvPSingleCompetitionFirebaseManager::DeletePvPDataLocalOnly(const std::string& opponentID) {
  // Walks from the back so that erasing does not shift elements still to be visited. With
  // opponents A, B, B, removing B erases index 2, then 1, and then checks 0.
  for (auto i = PvPCompetitionDatas.size(); i-- > 0;)
    if (PvPCompetitionDatas[i].OpponentID == opponentID) PvPCompetitionDatas.erase(PvPCompetitionDatas.begin() + static_cast<std::ptrdiff_t>(i));
}

PvPCompetitionData* PvPSingleCompetitionFirebaseManager::GetPvPCompetitionDataByOpponentID(const std::string& opponentID) {
  for (PvPCompetitionData& line : PvPCompetitionDatas)
    if (line.OpponentID == opponentID) return &line;
  return nullptr;
}

platform::RoutineHandle PvPSingleCompetitionFirebaseManager::CreatePvPCompetition(const std::string& myUserID,
                                                                                  const std::string& opponentID) {
  return StartRoutine(CreatePvPCompetitionCR(myUserID, opponentID));
}

platform::Routine PvPSingleCompetitionFirebaseManager::CreatePvPCompetitionCR(std::string myUserID, std::string opponentID) {
  DocumentMap request;
  request.Set("Player1ID", myUserID);
  request.Set("Player2ID", opponentID);
  // An opponent who already has a line needs no new one, so only a refresh is raised and the
  // backend is not called.
  if (GetPvPCompetitionDataByOpponentID(opponentID)) {
    ERefreshed();
    co_return;
  }
  // Added before the first wait, so the line can be found while the call is still running. The
  // call's result is not checked: the line stays even after a failure or timeout.
  AddPvPDataToLocalOnly(myUserID, opponentID);
  co_await WaitForReady();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("CreatePvPData", request);
  const double start = Now();
  co_await platform::WaitWhile{[&] { return StillRunning(process) && Now() - start < CREATE_DELETE_TIME_LIMIT_SECONDS; }};
  ERefreshed();
}

platform::RoutineHandle PvPSingleCompetitionFirebaseManager::DeletePvPCompetition(const std::string& myUserID,
                                                                                  const std::string& opponentID, bool isFriendFBID) {
  return StartRoutine(DeletePvPCompetitionCR(myUserID, opponentID, isFriendFBID));
}

platform::Routine PvPSingleCompetitionFirebaseManager::DeletePvPCompetitionCR(std::string myUserID, std::string opponentID,
                                                                              bool isFriendFBID) {
  DocumentMap request;
  request.Set("PlayerID", myUserID);
  request.Set("FriendID", opponentID);
  request.Set("isFriendFBID", isFriendFBID);
  co_await WaitForReady();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("DeletePvPData", request);
  const double start = Now();
  co_await platform::WaitWhile{[&] { return StillRunning(process) && Now() - start < CREATE_DELETE_TIME_LIMIT_SECONDS; }};
  // Removes the local line whatever the backend answered; only the event below tells success from
  // failure.
  DeletePvPDataLocalOnly(opponentID);
  // A call still running after 10 seconds counts as failed, and its Success is not asked for.
  const bool success = !StillRunning(process) && process->Success();
  EFriendRemoved(success ? std::optional<std::string>(opponentID) : std::nullopt);
}

// Changes only the local score, and sends just the player's own wins. From 3:2, a win gives 4:2
// and a RegisterVictory call, a loss 3:3 and no call. A game against an opponent without a line is
// not counted.
void PvPSingleCompetitionFirebaseManager::UpdateEndGame(const std::string& myUserID, const std::string& opponentUserID, bool iWon) {
  PvPCompetitionData* line = GetPvPCompetitionDataByOpponentID(opponentUserID);
  if (!line) return;
  if (iWon) {
    line->MyScore += 1;
    RegisterVictory(opponentUserID, myUserID, false);
  } else {
    line->OpponentScore += 1;  // the opponent's device registers its own win
  }
}

platform::RoutineHandle PvPSingleCompetitionFirebaseManager::RegisterVictory(const std::string& opponentID,
                                                                             const std::string& myUserID, bool isRetry) {
  return StartRoutine(RegisterVictoryCR(opponentID, myUserID, isRetry));
}

// A first call fills the retry counter and a retry uses it up. With RETRY_AMOUNT 2, a failed first
// call leads to a retry that sees 2 and sends again; if that fails too, the next sees 1 and ends
// with a refresh. So at most two calls are sent for one win.
platform::Routine PvPSingleCompetitionFirebaseManager::RegisterVictoryCR(std::string opponentID, std::string myUserID, bool isRetry) {
  if (!isRetry) {
    _registerVictoryRetryCount = RETRY_AMOUNT;
  } else {
    const std::int32_t before = _registerVictoryRetryCount--;
    if (before <= 1) {
      ERefreshed();
      co_return;
    }
  }
  const double start = Now();
  DocumentMap request;
  request.Set("winnerID", myUserID);
  request.Set("opponentID", opponentID);
  co_await WaitForReady();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("RegisterPvPVictory", request);
  co_await platform::WaitWhile{[&] { return StillRunning(process) && Now() - start < VICTORY_TIME_LIMIT_SECONDS; }};
  // Only a call that ended in failure is repeated. One still running at the limit may yet be
  // counted by the backend, and sending it again could count the win twice.
  if (StillRunning(process) || process->Success()) {
    ERefreshed();
  } else {
    RegisterVictory(opponentID, myUserID, true);
  }
}

// ---- presence -------------------------------------------------------------------------------------------

void PvPSingleCompetitionFirebaseManager::AddUserOnlineStateListener(const std::string& userID) {
  // Gives the user a full expiry period from now, so one whose state never arrives is still
  // reported offline later. Set before the listener is added, so that a state reported at once is
  // not overwritten.
  _playerOnlineStateExpiryByID[userID] = UtcNow() + ExpiryTicks();
  Layer()->AddUserOnlineStateListener(userID);
}

void PvPSingleCompetitionFirebaseManager::OnUserOnlineStateChanged(
    const std::string& userID, const FirebaseAsyncOperationsLayer::FirestoreUserOnlineStateData& state) {
  // The layer keeps a last state only for a document that exists; a missing one is reported as offline.
  const FirebaseAsyncOperationsLayer* layer = Layer();
  const bool exists = layer && layer->LastKnownOnlineStates().contains(userID);
  bool online = false;
  if (exists) {
    // Counts from when the state was written, not from when it arrived. With 600 seconds, an
    // online state written 9 minutes ago holds for one more minute, while one written 11 minutes
    // ago is already offline.
    const std::int64_t until = DocumentValues::TicksFromTimestamp(state.updated) + ExpiryTicks();
    online = state.online == 1 && until > UtcNow();
    if (online) _playerOnlineStateExpiryByID[userID] = until;
  }
  EFriendOnlineStateChanged(userID, online, !exists);
}

void PvPSingleCompetitionFirebaseManager::Update() {
  // Read once, so that all users are measured against the same moment.
  const std::int64_t now = UtcNow();
  std::string last;
  bool any = false;
  // Copied: a subscriber may change the map.
  const auto expiries = _playerOnlineStateExpiryByID;
  for (const auto& [userID, until] : expiries) {
    // A user whose expiry is exactly now is not yet reported.
    if (until >= now) continue;
    EFriendOnlineStateChanged(userID, false, false);
    last = userID;
    any = true;
  }
  if (any) _playerOnlineStateExpiryByID.erase(last);
}

void PvPSingleCompetitionFirebaseManager::StopGetFriendsOnlineStatus() {
  // Ends the listeners only; the lines and the expiry times stay as they are.
  if (FirebaseAsyncOperationsLayer* layer = Layer()) layer->RemoveAllUserOnlineStateListeners();
}

}  // namespace backend
