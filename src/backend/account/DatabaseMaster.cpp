#include "backend/account/DatabaseMaster.h"

namespace backend {

DatabaseMaster::~DatabaseMaster() = default;
void DatabaseMaster::Init() { InitPrivateGameEvents(); }
bool DatabaseMaster::InitialLogin() { return false; }
void DatabaseMaster::Login(LoginMaster::LoginStartSource) {}
void DatabaseMaster::Login(LoginMaster::LoginStartSource, bool, bool) {}
void DatabaseMaster::RetryLogin() {}
void DatabaseMaster::LoginComplete(LoginMaster::CompleteReasons) {}
void DatabaseMaster::GotPlayerDataFromDB(bool, std::int32_t) {}
void DatabaseMaster::InitPlayerDataFromDB(bool) {}
void DatabaseMaster::UserDescisionOnUnsyncedPlayer(bool) {}
DatabaseMaster::AttributeSyncState DatabaseMaster::DynamicParamsSyncedWithDB() const { return AttributeSyncState::CleanUnsynced; }
void DatabaseMaster::SetDynamicParamsSyncedWithDB(AttributeSyncState) {}
void DatabaseMaster::ModifyCoins(std::int32_t, CurrencySpendType, CurrencySourceType) {}
void DatabaseMaster::ModifyXPScoreAndCoins(std::int32_t, std::int32_t, std::int32_t) {}
void DatabaseMaster::ModifyXP(std::int32_t) {}
void DatabaseMaster::ModifyScore(std::int32_t) {}
void DatabaseMaster::IncreasePlayedGamesCount(bool) {}
void DatabaseMaster::ModifyPlayerData(const std::string&, const std::string&) {}
void DatabaseMaster::SetAccountForDeletion() {}
void DatabaseMaster::ApplyFacebookDataToPlayer(const std::string&) {}
void DatabaseMaster::ClearPlayerFacebookData() {}
void DatabaseMaster::SyncPrivateData() {}
void DatabaseMaster::PublicPrivateDataSaved(bool) {}
void DatabaseMaster::GetOrRegisterSyncAccountCode() {}
void DatabaseMaster::SyncAccount(const std::string&) {}
void DatabaseMaster::SyncAccountDataReceived(const std::optional<std::string>&, std::shared_ptr<const BaseUserData>) {}
void DatabaseMaster::CheckDailyBonus() {}
void DatabaseMaster::CollectDailyBonus() {}
void DatabaseMaster::GotDailyBonus(std::shared_ptr<const DailyBonusData>) {}
void DatabaseMaster::CheckIfForceUpdateNeeded() {}
void DatabaseMaster::GetMinimumVersionComplete(const std::string&) {}
std::optional<bool> DatabaseMaster::IsUpdateNeeded(const std::string&, const std::string&) { return std::nullopt; }
void DatabaseMaster::SetPlayerOnlineInDB() {}
void DatabaseMaster::SetPlayerOfflineInDB() {}
void DatabaseMaster::OnFocusStateChanged(bool) {}
void DatabaseMaster::GetDynamicAdsData(std::int32_t) { EDynamicAdsSettingsReceived(nullptr); }
void DatabaseMaster::GetPlayerGameStats() {}
void DatabaseMaster::AddGamePlayedStat(bool) {}
void DatabaseMaster::AddGameEndedStat(bool, bool, std::int32_t, std::int32_t, float) {}
std::shared_ptr<const UserGameStats> DatabaseMaster::LastKnownUserGameStats() const { return nullptr; }
void DatabaseMaster::Update() {}

}  // namespace backend
