#pragma once
// Sign in with Apple: not available on this platform. It answers the login flow at once and only clears
// what it keeps (always empty here) when asked to disconnect.
#include <cstdint>
#include <string>

#include "core/EnumNames.h"
#include "core/Event.h"
#include "platform/engine/Component.h"

class BaseLocalStorage;

namespace backend {

class AppleAuthMaster : public platform::Component {
public:
  enum class ConnectionState : std::int32_t { None = 0, Processing = 1, LoggedIn = 2, Unauthorized = 3, Error = 4 };
  static constexpr const char* APPLE_AUTH_IDENTITY_TOKEN_KEY = "AppleAuthIdentityTokenKey";
  static constexpr const char* APPLE_AUTH_AUTHORIZATION_CODE_KEY = "AppleAuthAuthorizationCodeKey";

  BaseLocalStorage* LocalStorageRef = nullptr;
  ConnectionState State = ConnectionState::None;
  std::string IdentityToken;
  std::string RawNonce;
  std::string AuthorizationCode;

  Event<bool> EConnectionComplete;
  Event<> ELoggedOut;

  // Raises EConnectionComplete(true) at once.
  void ConnectAndGetData();
  // Stores empty texts under both keys, forgets the tokens and raises ELoggedOut.
  void Disconnect();
  void GetCredentialState(const std::string&) {}
};

}  // namespace backend

template <> struct EnumNames<backend::AppleAuthMaster::ConnectionState> {
  using E = backend::AppleAuthMaster::ConnectionState;
  static constexpr EnumMember<E> Members[] = {{E::None, "None"},
                                              {E::Processing, "Processing"},
                                              {E::LoggedIn, "LoggedIn"},
                                              {E::Unauthorized, "Unauthorized"},
                                              {E::Error, "Error"}};
};
