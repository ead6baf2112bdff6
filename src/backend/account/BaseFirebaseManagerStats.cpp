#include "backend/account/BaseFirebaseManager.h"

std::shared_ptr<UserGameStats> BaseFirebaseManager::UserGameStatsFromFirebase() { return _userGameStats; }
void BaseFirebaseManager::SetUserGameStatsFromFirebase(std::shared_ptr<UserGameStats> stats) { _userGameStats = std::move(stats); }
std::string BaseFirebaseManager::PlayerGameStatsAddress() const { return {}; }
platform::RoutineHandle BaseFirebaseManager::GetPlayerGameStats() { return {}; }
void BaseFirebaseManager::AddGamePlayedStat(bool) {}
void BaseFirebaseManager::AddGameEndedStat(bool, bool, std::int32_t, std::int32_t, std::int32_t) {}
DocumentMap BaseFirebaseManager::StatsAsDict(const UserGameStats&) { return {}; }
std::optional<UserGameStats> BaseFirebaseManager::StatsFromDocument(const DocumentMap&) { return std::nullopt; }
platform::RoutineHandle BaseFirebaseManager::SetPlayerOnlineState(std::int32_t) { return {}; }
