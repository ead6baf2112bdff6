// The player-data master's private and invitational game operations: forwarders to the backend facade.
#include "backend/account/DatabaseMaster.h"

namespace backend {

void DatabaseMaster::InitPrivateGameEvents() {}

void DatabaseMaster::CreatePrivateGameInvitation(const std::string&, const std::vector<std::string>&,
                                                 const std::string&, const std::string&, std::int32_t,
                                                 std::int32_t) {}

void DatabaseMaster::CreateInvitationalGame(const std::string&, std::int32_t, std::int32_t) {}

void DatabaseMaster::FindInvitationalGame(const std::string&) {}

void DatabaseMaster::DeleteGameInvitation(const std::string&, BaseGameData::GamePlayersType) {}

void DatabaseMaster::PrivateGameInvitationDeclined(const std::string&, const std::string&) {}

void DatabaseMaster::CheckPrivateGameInvitations() {}

void DatabaseMaster::SetPrivateGameDBListeners(const std::vector<PrivateSingleGameData>&) {}

}  // namespace backend
