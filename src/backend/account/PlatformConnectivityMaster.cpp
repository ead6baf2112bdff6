/*
 * Holds the local player's games-service id and lets a caller wait for it through a routine that
 * looks once a frame and then raises an event.
 */
#include "backend/account/PlatformConnectivityMaster.h"

#include "platform/engine/Engine.h"

// No games service runs on this machine: the sign-in fails at once.
void PlatformConnectivityMaster::Init() { AuthCallback(false, ""); }

void PlatformConnectivityMaster::AuthCallback(bool success, const std::string& playerID) {
  PlatformID = success ? playerID : std::string();
}

void PlatformConnectivityMaster::WaitForID() { StartRoutine(WaitForIDCR()); }

platform::Routine PlatformConnectivityMaster::WaitForIDCR() {
  const double start = GetEngine().GetClock().Time();
  while (PlatformID.empty() && GetEngine().GetClock().Time() - start < WAIT_FOR_ID_SECONDS)
    co_await platform::NextFrame{};
  // Raised on timeout as well, so a listener must be ready for an empty PlatformID.
  EGotPlatformID();
}
