#include "backend/account/GameStatsManager.h"

namespace backend {

void GameStatsManager::Init() {}
void GameStatsManager::GameStarted(const BaseGameData&, const std::string&) {}
void GameStatsManager::GameEnded(const BaseGameData&, const std::string&) {}
const AllGameHistoryDataObject* GameStatsManager::AllGameHistoryDatas() const { return nullptr; }
std::optional<BaseGameHistoryData> GameStatsManager::PendingGameHistoryData() const { return std::nullopt; }
void GameStatsManager::SetPendingGameHistoryData(const std::optional<BaseGameHistoryData>&) {}
void GameStatsManager::AddGameToAllGameHistory(const BaseGameHistoryData&) {}
void GameStatsManager::SaveAllGameHistoryDatas() {}
void GameStatsManager::PlayerStatsUpdated() {}
void GameStatsManager::GetPlayerStats() {}
void GameStatsManager::LoadHistory() const {}
std::int64_t GameStatsManager::LocalNowTicks() const { return 0; }

}  // namespace backend
