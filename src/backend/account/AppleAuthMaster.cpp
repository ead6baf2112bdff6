/*
 * Disconnect raises ELoggedOut last, so a listener that reads the state or the token fields finds
 * them already cleared.
 */
#include "backend/account/AppleAuthMaster.h"

#include "core/BaseLocalStorage.h"
#include "session/ports/BaseAnalyticsMaster.h"

namespace backend {

void AppleAuthMaster::ConnectAndGetData() { EConnectionComplete(true); }

void AppleAuthMaster::Disconnect() {
  // Analytics and local storage may each be missing; the fields are cleared and the event raised
  // all the same.
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendAppleLoginEvent(BaseAnalyticsMaster::AppleLoginEventType::AppleDisconnect, "");
  if (LocalStorageRef) {
    LocalStorageRef->SetSetting(APPLE_AUTH_IDENTITY_TOKEN_KEY, "");
    LocalStorageRef->SetSetting(APPLE_AUTH_AUTHORIZATION_CODE_KEY, "");
  }
  State = ConnectionState::None;
  RawNonce.clear();
  AuthorizationCode.clear();
  IdentityToken.clear();
  ELoggedOut();
}

}  // namespace backend
