#pragma once
// The phone platform's games-service connector, as the backend facade reads it: the games-service id of
// the local player, which goes into the user-data requests. The login flow signs in and fills it.
#include <string>

#include "platform/engine/Component.h"

class PlatformConnectivityMaster : public platform::Component {
public:
  // The games-service player id; empty while unknown.
  std::string PlatformID;
};
