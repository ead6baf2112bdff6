#pragma once
// A stand-in player-data master for the social tests: the record of the signed-in account, read from
// the facade's active user document. It lives apart because the player-data port and the facade's
// headers cannot meet in one file yet (both name the ad-settings records).
#include <functional>
#include <memory>

class BaseUserData;
class DatabaseMaster;

namespace backend_test {

std::shared_ptr<DatabaseMaster> MakeDocumentDatabaseMaster(std::function<const BaseUserData*()> activeDocument);

}  // namespace backend_test
