/*
 * Counts a started game in the lifetime statistics and keeps a pending entry in local storage
 * until the end of the game turns it into a result and a history line. GameStarted has to come
 * before GameEnded, which takes the start time, names and type from that entry. The history is
 * read from storage once, cached, changed in memory and written back whole. Statistics flow the
 * other way: an event from the facade or the player-data master makes PlayerStatsUpdated push the
 * facade's current figures to the view.
 */
#include "backend/account/GameStatsManager.h"

#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/DatabaseMaster.h"
#include "core/BaseLocalStorage.h"
#include "game/BaseGameClient.h"
#include "game/BaseGameData.h"
#include "platform/base/Log.h"
#include "platform/engine/CivilTime.h"
#include "platform/engine/Engine.h"
#include "session/ports/BaseGameStatsView.h"

namespace backend {

namespace {

// Gives none for absent storage, a missing or empty setting, and text that does not parse. Callers
// therefore treat a damaged entry like one that was not saved.
template <typename R> std::optional<R> ReadStored(const BaseLocalStorage* storage, const char* key) {
  if (!storage) return std::nullopt;
  const std::string text = storage->GetSetting(key, "");
  if (text.empty()) return std::nullopt;
  try {
    R record;
    platform::OverwriteFromJsonText(text, record);
    return record;
  } catch (const std::exception& error) {
    platform::Log::Warning("!@! Stored ", key, " is unreadable and is ignored: ", error.what());
    return std::nullopt;
  }
}

}  // namespace

void GameStatsManager::Init() {
  if (FirebaseManagerRef) FirebaseManagerRef->EGotPlayerStats.Subscribe([this] { PlayerStatsUpdated(); });
  if (DatabaseMasterRef) DatabaseMasterRef->EPlayerStatsLoadedFromLocalStorage.Subscribe([this] { PlayerStatsUpdated(); });
  if (GameStatsViewRef) GameStatsViewRef->EPlayerStatsRequested.Subscribe([this] { GetPlayerStats(); });
  // Figures that arrived before the subscriptions above raised no event here, so they are pushed
  // once by hand.
  PlayerStatsUpdated();
  if (GameStatsViewRef) {
    GameStatsViewRef->Init(static_cast<std::int32_t>(ALL_GAME_HISTORY_MAX_LENGTH));
    GameStatsViewRef->UpdateGameHistoryDataEntries();
  }
}

void GameStatsManager::GameStarted(const BaseGameData& gameData, const std::string& roomName) {
  const bool isMultiplayer = gameData.PlayersType != BaseGameData::GamePlayersType::Single;
  if (DatabaseMasterRef) DatabaseMasterRef->AddGamePlayedStat(isMultiplayer);
  BaseGameHistoryData entry;
  entry.GameName = roomName;
  entry.GameType = gameData.PlayersType;
  entry.GameStartTicks = LocalNowTicks();
  for (const auto& client : gameData.Clients) {
    if (!entry.PlayerNames.empty()) entry.PlayerNames += ", ";
    entry.PlayerNames += client->PlayersName.value_or("");
  }
  // This replaces a pending entry left by a game that did not end. That game stays counted as
  // played but does not reach the history.
  SetPendingGameHistoryData(entry);
}

void GameStatsManager::GameEnded(const BaseGameData& gameData, const std::string& playerClientID) {
  std::optional<BaseGameHistoryData> pending = PendingGameHistoryData();
  if (!pending) return;
  // Used once: a later end without its own start must not count this game again.
  SetPendingGameHistoryData(std::nullopt);

  const bool isSingle = gameData.PlayersType == BaseGameData::GamePlayersType::Single;
  const auto found = gameData.ClientsByIDs.find(playerClientID);
  const BaseGameClient* player = found == gameData.ClientsByIDs.end() ? nullptr : found->second;
  if (!player) platform::Log::Warning("!@! GameEnded: no client ", playerClientID, " in the game");
  // A single-player game is recorded with score 0 whatever the client holds, and the same 0 goes
  // to the statistics below.
  pending->Score = isSingle || !player ? 0 : player->EndOfGameScore;
  pending->Rank = player ? player->EndOfGameRank : 0;
  AddGameToAllGameHistory(*pending);

  // A clock set back during the game would make the duration negative.
  const std::int64_t elapsedTicks = LocalNowTicks() - pending->GameStartTicks;
  const double seconds = elapsedTicks > 0 ? static_cast<double>(elapsedTicks) / platform::kTicksPerSecond : 0.0;
  // Rank 0 means a win. A missing client is also stored with rank 0, so the player test keeps it
  // from counting as one.
  if (DatabaseMasterRef)
    DatabaseMasterRef->AddGameEndedStat(!isSingle, player && pending->Rank == 0, pending->Score,
                                        player ? player->EndOfGameXP : 0, static_cast<float>(seconds));
}

const AllGameHistoryDataObject* GameStatsManager::AllGameHistoryDatas() const {
  LoadHistory();
  // The pointer leads into the cache, so games added later show through it. It is null while no
  // history exists.
  return _allGameHistoryDatas ? &*_allGameHistoryDatas : nullptr;
}

std::optional<BaseGameHistoryData> GameStatsManager::PendingGameHistoryData() const {
  return ReadStored<BaseGameHistoryData>(LocalStorageRef, PENDING_GAME_HISTORY_DATA_KEY);
}

void GameStatsManager::SetPendingGameHistoryData(const std::optional<BaseGameHistoryData>& entry) {
  if (!LocalStorageRef) return;
  if (entry) LocalStorageRef->SetSetting(PENDING_GAME_HISTORY_DATA_KEY, platform::ToJsonText(*entry));
  else LocalStorageRef->DeleteSetting(PENDING_GAME_HISTORY_DATA_KEY);
}

void GameStatsManager::AddGameToAllGameHistory(const BaseGameHistoryData& entry) {
  LoadHistory();
  if (!_allGameHistoryDatas) {
    _allGameHistoryDatas.emplace();
    SaveAllGameHistoryDatas();
  }
  auto& list = _allGameHistoryDatas->GameHistoryList;
  // Makes room before adding. With 10 entries, 10 - 10 + 1 = 1 is removed and the new one makes 10
  // again; a stored list of 12 loses 3. Sorting first puts the earliest starts at the front, where
  // the removal happens.
  if (list.size() >= ALL_GAME_HISTORY_MAX_LENGTH) {
    std::stable_sort(list.begin(), list.end(), [](const BaseGameHistoryData& a, const BaseGameHistoryData& b) {
      return a.GameStartTicks < b.GameStartTicks;
    });
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - ALL_GAME_HISTORY_MAX_LENGTH + 1));
  }
  list.push_back(entry);
  SaveAllGameHistoryDatas();
  if (GameStatsViewRef) GameStatsViewRef->UpdateGameHistoryDataEntries();
}

void GameStatsManager::SaveAllGameHistoryDatas() {
  if (LocalStorageRef && _allGameHistoryDatas)
    LocalStorageRef->SetSetting(ALL_GAME_HISTORY_DATA_KEY, platform::ToJsonText(*_allGameHistoryDatas, 1024));
}

void GameStatsManager::PlayerStatsUpdated() {
  if (!GameStatsViewRef || !FirebaseManagerRef) return;
  // No figures received yet means the view is left as it is.
  if (std::shared_ptr<UserGameStats> stats = FirebaseManagerRef->UserGameStatsFromFirebase())
    GameStatsViewRef->GotPlayerStats(*stats);
}

void GameStatsManager::GetPlayerStats() {
  if (DatabaseMasterRef) DatabaseMasterRef->GetPlayerGameStats();
}

void GameStatsManager::LoadHistory() const {
  if (_historyLoaded) return;
  // Set before the read, so a missing or unreadable history is not parsed again at each call.
  // LocalStorageRef must therefore be in place before the first use.
  _historyLoaded = true;
  _allGameHistoryDatas = ReadStored<AllGameHistoryDataObject>(LocalStorageRef, ALL_GAME_HISTORY_DATA_KEY);
}

std::int64_t GameStatsManager::LocalNowTicks() const { return GetEngine().GetClock().LocalNowTicks(); }

}  // namespace backend
