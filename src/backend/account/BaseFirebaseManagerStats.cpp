// The backend facade's statistics (the cached record, the read, the server-side increments after each
// game) and the presence write.
#include "backend/account/BaseFirebaseManager.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "core/BaseLocalStorage.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"

#include <limits>

namespace {

// With these two values the address is looked up about ten times, once every 0.5 seconds for 5
// seconds, before a read gives up.
constexpr double kAddressWaitSeconds = 5.0;
constexpr double kAddressPollSeconds = 0.5;
constexpr double kReadLimitSeconds = 10.0;

// Covers both a layer that does not exist yet and one that exists but cannot take operations, so
// callers may pass Layer() straight in.
bool LayerReady(const FirebaseAsyncOperationsLayer* layer) { return layer && layer->IsReadyForFirebaseOperations; }

// Counters saturate instead of wrapping.
template <typename T> void AddTo(T& field, std::int64_t amount) {
  // The sum is formed in 64 bits, so a 32-bit field cannot wrap before the limits are checked. For
  // example, 2147483647 + 5 gives 2147483652, which is above hi, and the field stays at
  // 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(field) + amount;
  constexpr std::int64_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
  field = static_cast<T>(sum < lo ? lo : sum > hi ? hi : sum);
}

}  // namespace

// Loads the record lazily: the copy in memory wins, and local storage is parsed only while there
// is none. Null means no record is known on this device, and callers must handle it. Nothing is
// remembered about a failed load, so the next call tries the stored text again.
std::shared_ptr<UserGameStats> BaseFirebaseManager::UserGameStatsFromFirebase() {
  if (_userGameStats || !LocalStorageRef) return _userGameStats;
  const std::string text = LocalStorageRef->GetSetting(USER_GAME_STATS_KEY, "");
  if (text.empty()) return nullptr;
  try {
    auto stats = std::make_shared<UserGameStats>();
    platform::OverwriteFromJsonText(text, *stats);
    // The member is set only after the whole text has been parsed. If parsing throws, the
    // half-filled object is dropped and null is returned.
    _userGameStats = std::move(stats);
  } catch (const std::exception& error) {
    platform::Log::Warning("!@! Stored game statistics are unreadable: ", error.what());
  }
  return _userGameStats;
}

// Replaces the copy in memory and the stored one together. Null is a valid argument and deletes
// the stored text, so the old record does not come back at the next start.
void BaseFirebaseManager::SetUserGameStatsFromFirebase(std::shared_ptr<UserGameStats> stats) {
  _userGameStats = std::move(stats);
  if (!LocalStorageRef) return;
  if (_userGameStats) LocalStorageRef->SetSetting(USER_GAME_STATS_KEY, platform::ToJsonText(*_userGameStats));
  else LocalStorageRef->DeleteSetting(USER_GAME_STATS_KEY);
}

// An empty result stands for both no storage and no saved address. Callers then skip the server
// and work on the cached record alone.
std::string BaseFirebaseManager::PlayerGameStatsAddress() const {
  return LocalStorageRef ? LocalStorageRef->GetSetting(PLAYER_GAME_STATS_ADDRESS_KEY, "") : std::string();
}

// Must stay the mirror of StatsFromDocument: a counter added to only one of them is either never
// written by a full write or always read back as 0. The 32-bit counters are widened because the
// document holds 64-bit integers; the two play times already have that width.
DocumentMap BaseFirebaseManager::StatsAsDict(const UserGameStats& s) {
  DocumentMap map;
  map.Set(UserGameStats::MULTIPLAYER_GAMES_PLAYED_STAT_KEY, std::int64_t{s.MultiplayerGamesPlayed});
  map.Set(UserGameStats::MULTIPLAYER_GAMES_WON_STAT_KEY, std::int64_t{s.MultiplayerGamesWon});
  map.Set(UserGameStats::MULTIPLAYER_GAMES_SCORE_STAT_KEY, std::int64_t{s.MultiplayerScore});
  map.Set(UserGameStats::MULTIPLAYER_GAMES_XP_STAT_KEY, std::int64_t{s.MultiplayerXP});
  map.Set(UserGameStats::MULTIPLAYER_GAMES_TIME_PLAYED_STAT_KEY, s.MultiplayerTimePlayed);
  map.Set(UserGameStats::MULTIPLAYER_FASTEST_WIN, std::int64_t{s.MultiplayerFastestWin});
  map.Set(UserGameStats::MULTIPLAYER_HIGHEST_SCORE, std::int64_t{s.MultiplayerHighestScore});
  map.Set(UserGameStats::SINGLEPLAYER_GAMES_PLAYED_STAT_KEY, std::int64_t{s.SingleplayerGamesPlayed});
  map.Set(UserGameStats::SINGLEPLAYER_GAMES_WON_STAT_KEY, std::int64_t{s.SingleplayerGamesWon});
  map.Set(UserGameStats::SINGLEPLAYER_GAMES_XP_STAT_KEY, std::int64_t{s.SingleplayerXP});
  map.Set(UserGameStats::SINGLEPLAYER_GAMES_TIME_PLAYED_STAT_KEY, s.SingleplayerTimePlayed);
  map.Set(UserGameStats::SINGLEPLAYER_FASTEST_WIN, std::int64_t{s.SingleplayerFastestWin});
  return map;
}

UserGameStats BaseFirebaseManager::StatsFromDocument(const DocumentMap& document) {
  // A counter that is missing or not an integer reads as 0 (logged); the server copy replaces it later.
  UserGameStats stats;
  auto read64 = [&](const char* key, std::int64_t& out) {
    const DocumentValue* value = document.Find(key);
    if (value && value->IsInteger()) {
      out = value->AsInteger();
    } else {
      platform::Log::Warning("!@! Game statistics: ", key, " is missing or not an integer; read as 0");
      out = 0;
    }
  };
  // Reads through a 64-bit value and clamps it, since a plain cast could turn a large counter
  // negative: 3000000000 becomes 2147483647.
  auto read32 = [&](const char* key, std::int32_t& out) {
    std::int64_t v = 0;
    read64(key, v);
    out = v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(v);
  };
  read32(UserGameStats::MULTIPLAYER_GAMES_PLAYED_STAT_KEY, stats.MultiplayerGamesPlayed);
  read32(UserGameStats::MULTIPLAYER_GAMES_WON_STAT_KEY, stats.MultiplayerGamesWon);
  read32(UserGameStats::MULTIPLAYER_GAMES_SCORE_STAT_KEY, stats.MultiplayerScore);
  read32(UserGameStats::MULTIPLAYER_GAMES_XP_STAT_KEY, stats.MultiplayerXP);
  read64(UserGameStats::MULTIPLAYER_GAMES_TIME_PLAYED_STAT_KEY, stats.MultiplayerTimePlayed);
  read32(UserGameStats::MULTIPLAYER_FASTEST_WIN, stats.MultiplayerFastestWin);
  read32(UserGameStats::MULTIPLAYER_HIGHEST_SCORE, stats.MultiplayerHighestScore);
  read32(UserGameStats::SINGLEPLAYER_GAMES_PLAYED_STAT_KEY, stats.SingleplayerGamesPlayed);
  read32(UserGameStats::SINGLEPLAYER_GAMES_WON_STAT_KEY, stats.SingleplayerGamesWon);
  read32(UserGameStats::SINGLEPLAYER_GAMES_XP_STAT_KEY, stats.SingleplayerXP);
  read64(UserGameStats::SINGLEPLAYER_GAMES_TIME_PLAYED_STAT_KEY, stats.SingleplayerTimePlayed);
  read32(UserGameStats::SINGLEPLAYER_FASTEST_WIN, stats.SingleplayerFastestWin);
  return stats;
}

platform::RoutineHandle BaseFirebaseManager::GetPlayerGameStats() { return StartRoutine(GetPlayerGameStatsCR()); }

// Reads the server's record into the cache. EGotPlayerStats is raised on each path that runs to
// the end, also without an address or after a failed read, so a listener learns that the attempt
// is over but not that it succeeded.
platform::Routine BaseFirebaseManager::GetPlayerGameStatsCR() {
  const double start = Now();
  while (PlayerGameStatsAddress().empty() && Now() - start < kAddressWaitSeconds)
    co_await platform::WaitForSeconds{kAddressPollSeconds};
  // Read again after the loop, which ends either because an address appeared or because the time
  // ran out.
  const std::string address = PlayerGameStatsAddress();
  if (address.empty()) {
    EGotPlayerStats();
    co_return;
  }
  // The request below uses Layer() without a null check, so this wait has to come first.
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->GetObjectFromFirestore(address);
  process->SetProcessType(FirebaseProcess::ProcessTypes::GameStatsAction);
  const double requested = Now();
  // Ends when the read finishes or after 10 seconds, whichever comes first. The lambda may capture
  // locals by reference because they live in the coroutine's frame across the suspension.
  co_await platform::WaitWhile{[&] { return process->IsRunning() && Now() - requested <= kReadLimitSeconds; }};
  // A read that is still running after the limit counts as failed, and the cached record stays as
  // it was.
  if (!process->IsRunning() && process->Success()) {
    if (process->ResultDict()) {
      SetUserGameStatsFromFirebase(std::make_shared<UserGameStats>(StatsFromDocument(*process->ResultDict())));
    } else {
      // The read succeeded but brought no document, so one is created with every counter at 0 and
      // the cache is set to the same zeros. If the layer is no longer ready, only the cache gets
      // them.
      UserGameStats zeros;
      FirebaseAsyncOperationsLayer* layer = Layer();
      if (LayerReady(layer)) layer->SetDBRef(address, StatsAsDict(zeros), false);
      SetUserGameStatsFromFirebase(std::make_shared<UserGameStats>(zeros));
    }
  }
  EGotPlayerStats();
}

// Counts a started game twice: as an increment for the server and directly in the cached record,
// so the display need not wait for a new read. Without a cached record only the server is updated.
void BaseFirebaseManager::AddGamePlayedStat(bool isMultiplayer) {
  const char* key = isMultiplayer ? UserGameStats::MULTIPLAYER_GAMES_PLAYED_STAT_KEY
                                  : UserGameStats::SINGLEPLAYER_GAMES_PLAYED_STAT_KEY;
  DocumentMap update;
  // An increment adds to whatever the server holds, so the cached total may be out of date without
  // spoiling the server's.
  update.Set(key, DatabaseIncrement(1));
  if (std::shared_ptr<UserGameStats> stats = UserGameStatsFromFirebase()) {
    // Both counters have the same type, so the conditional yields the field itself and not a copy,
    // and AddTo changes the record.
    AddTo(isMultiplayer ? stats->MultiplayerGamesPlayed : stats->SingleplayerGamesPlayed, 1);
    EGotPlayerStats();
  }
  const std::string address = PlayerGameStatsAddress();
  FirebaseAsyncOperationsLayer* layer = Layer();
  // Without an address or a ready layer the update is dropped here; it is not queued for later.
  if (!address.empty() && LayerReady(layer)) layer->UpdateDBRef(address, update);
}

// Gathers all changes of one finished game into a single update. Totals are sent as increments and
// need no cached record. Records such as the highest score are sent as plain values, which
// requires a known old value to compare with, so they are left out when stats is null.
void BaseFirebaseManager::AddGameEndedStat(bool isMultiplayer, bool isWin, std::int32_t score, std::int32_t xp,
                                           std::int32_t gameTimeSec) {
  std::shared_ptr<UserGameStats> stats = UserGameStatsFromFirebase();
  DocumentMap update;
  if (isMultiplayer) {
    update.Set(UserGameStats::MULTIPLAYER_GAMES_SCORE_STAT_KEY, DatabaseIncrement(score));
    update.Set(UserGameStats::MULTIPLAYER_GAMES_XP_STAT_KEY, DatabaseIncrement(xp));
    update.Set(UserGameStats::MULTIPLAYER_GAMES_TIME_PLAYED_STAT_KEY, DatabaseIncrement(gameTimeSec));
    if (stats) {
      AddTo(stats->MultiplayerScore, score);
      AddTo(stats->MultiplayerXP, xp);
      AddTo(stats->MultiplayerTimePlayed, gameTimeSec);
      // A tie writes nothing. With a cached best of 900, a score of 1200 is sent as the value
      // 1200, not as an increment of 300.
      if (stats->MultiplayerHighestScore < score) {
        update.Set(UserGameStats::MULTIPLAYER_HIGHEST_SCORE, std::int64_t{score});
        stats->MultiplayerHighestScore = score;
      }
    }
    if (isWin) {
      update.Set(UserGameStats::MULTIPLAYER_GAMES_WON_STAT_KEY, DatabaseIncrement(1));
      if (stats) {
        AddTo(stats->MultiplayerGamesWon, 1);
        // Zero or less means no win has been timed yet, so the first win sets the value. Starting
        // from 0, a win in 95 seconds stores 95, a later one in 120 changes nothing and one in 80
        // stores 80.
        if (stats->MultiplayerFastestWin <= 0 || gameTimeSec < stats->MultiplayerFastestWin) {
          update.Set(UserGameStats::MULTIPLAYER_FASTEST_WIN, std::int64_t{gameTimeSec});
          stats->MultiplayerFastestWin = gameTimeSec;
        }
      }
    }
  } else {
    // Single-player games keep no score total or highest score, so score is unused in this branch.
    update.Set(UserGameStats::SINGLEPLAYER_GAMES_XP_STAT_KEY, DatabaseIncrement(xp));
    update.Set(UserGameStats::SINGLEPLAYER_GAMES_TIME_PLAYED_STAT_KEY, DatabaseIncrement(gameTimeSec));
    if (stats) {
      AddTo(stats->SingleplayerXP, xp);
      AddTo(stats->SingleplayerTimePlayed, gameTimeSec);
    }
    if (isWin) {
      update.Set(UserGameStats::SINGLEPLAYER_GAMES_WON_STAT_KEY, DatabaseIncrement(1));
      if (stats) {
        AddTo(stats->SingleplayerGamesWon, 1);
        if (stats->SingleplayerFastestWin <= 0 || gameTimeSec < stats->SingleplayerFastestWin) {
          update.Set(UserGameStats::SINGLEPLAYER_FASTEST_WIN, std::int64_t{gameTimeSec});
          stats->SingleplayerFastestWin = gameTimeSec;
        }
      }
    }
  }
  if (stats) {
    // The record was changed in place; passing the same pointer back is what writes it to local
    // storage.
    SetUserGameStatsFromFirebase(stats);
    EGotPlayerStats();
  }
  const std::string address = PlayerGameStatsAddress();
  FirebaseAsyncOperationsLayer* layer = Layer();
  if (!address.empty() && LayerReady(layer)) layer->UpdateDBRef(address, update);
}

platform::RoutineHandle BaseFirebaseManager::SetPlayerOnlineState(std::int32_t state) {
  // Only the latest state is written: a write still waiting for its turn is dropped.
  StopRoutine(_presenceWrite);
  // Stopping this routine cannot recall a write already handed to the layer. That one is tracked
  // separately in _presenceInFlight.
  _presenceWrite = StartRoutine(SetPlayerOnlineStateCR(state));
  return _presenceWrite;
}

platform::Routine BaseFirebaseManager::SetPlayerOnlineStateCR(std::int32_t state) {
  // Wait for a user document and for the previous write to land, so writes reach the backend in order.
  co_await platform::WaitUntil{[this] { return ActiveUserData() && !StillRunning(_presenceInFlight); }};
  FirebaseAsyncOperationsLayer* layer = Layer();
  if (!LayerReady(layer)) co_await WaitForFirebaseReadyForOperations();
  // Looked up again because the user document may have gone during the wait for the backend. There
  // is no suspension between here and the use of the pointer.
  const BaseUserData* active = ActiveUserData();
  if (!active) co_return;
  DocumentMap map;
  map.Set("online", std::int64_t{state});
  map.Set("updated", DocumentValues::TimestampFromTicks(GetEngine().GetClock().UtcNowTicks()));
  // Keeping the handle makes the next presence routine wait until this write has ended, so an
  // older state cannot land after a newer one.
  _presenceInFlight = Layer()->SetDBRef("UserOnlineState/" + active->objectId, map, false);
}
