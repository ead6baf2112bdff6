#pragma once
// The phone platform's games-service connector: the games-service id of the local player, which goes
// into the user-data requests. There is no games service on this machine: Init signs nobody in, so the
// id stays empty and WaitForID ends after its 5 s.
#include <string>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class PlatformConnectivityMaster : public platform::Component {
public:
  static constexpr double WAIT_FOR_ID_SECONDS = 5.0;

  // The games-service player id; empty while unknown.
  std::string PlatformID;
  Event<> EGotPlatformID;

  // Asks the games service to sign the local player in (none here: the sign-in fails at once).
  void Init();
  // The games service's answer: the id on success, empty on failure.
  void AuthCallback(bool success, const std::string& playerID);
  // Raises EGotPlatformID once the id is known or 5 s of game time have passed; checks at once first.
  void WaitForID();
  platform::Routine WaitForIDCR();
};
