#pragma once
// Signs the player in to the backend and fetches the user documents, as a table-driven flow driven once a
// frame by AsyncFlowController. The only real sign-in is the device account; the social-network and Apple
// states conclude at once, the games-service state waits at most 5 s for an id. When the backend links
// another account to this device, the account-choice popup asks which one to keep.
//
// The player-data master starts every login (Login) and takes the two results: EPrivateDataReady (the
// documents are in) and ELoginProcessComplete (the login ended, with its reason).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/AsyncFlowTyped.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "session/ports/LoginMaster.h"

class BaseFirebaseManager;
class BaseLocalStorage;
class PlatformConnectivityMaster;
class ISyncAccountView;

namespace backend {

class AppleAuthMaster;
class FacebookMaster;
class LoginAsyncFlow;

class LoginMaster : public platform::Component, public ::LoginMaster {
public:
  enum class LoginState : std::int32_t {
    LoggedOut = 0,
    ConnectToFacebook = 1,
    ConnectToApple = 2,
    GettingPlatformID = 3,
    FacebookLogin = 4,
    AppleLogin = 5,
    DeviceLogin = 6,
    GettingPrivateDatas = 7,
    PromptUserOfAccountChange = 8,
    LoggedIn = 9,
    RequestedLogout = 10,
    LoginFailure = 11
  };
  enum class CompleteReasons : std::int32_t {
    LoginOnly = 0,
    LoginAndSyncToPlatform = 1,
    InitiatedLogout = 2,
    LoginFailure = 3
  };

  // Scene references.
  AppleAuthMaster* AppleAuthMasterRef = nullptr;
  BaseFirebaseManager* FirebaseManagerRef = nullptr;
  PlatformConnectivityMaster* PlatformConnectivityMasterRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;
  ISyncAccountView* SyncAccountViewRef = nullptr;  // may be absent: the device account is kept
  FacebookMaster* FacebookMasterRef = nullptr;    // read by a connector's completion only

  // The device's identifiers: the published hash (BaseLocalStorage::UniqueIdentifier) and the raw one
  // the device account's password is made from (the platform's). Tests give each device its own.
  std::function<std::string()> UniqueIdentifierSource;
  std::function<std::string()> RawDeviceIdSource;

  Event<CompleteReasons> ELoginProcessComplete;
  Event<bool, std::int32_t> EPrivateDataReady;  // isNewUser, the reply's sync status
  // The player took the other account in the account-change prompt (raised before LoggedIn is entered),
  // so the player-data master takes that account's record as it is.
  Event<> EOtherAccountTaken;

  LoginMaster();
  ~LoginMaster() override;

  // Subscribes to the facade, the connectors and the flow; registers the flow with the driver.
  void Init();
  // Starts a login from LoggedOut or LoggedIn; during a running login it does nothing (logged).
  void Login();
  // From LoggedIn only; elsewhere the flow refuses and stays where it is.
  void Logout();
  bool RequestLogout() override;

  LoginPublicStates LoginPublicState() const override { return _loginPublicState; }
  void SetLoginPublicState(LoginPublicStates value);

  void RecoverPass(const std::string& email);

  // Handlers (public so that the connectors and tests can reach them).
  void FacebookConnected(bool success);
  void FacebookLoggedOut();
  void AppleConnected(bool success);
  void AppleLoggedOut();
  void LoginComplete(bool success);
  void PrivateDataReceived(bool success);
  void PlatformIDReceived();
  void FlowStateStarted(LoginState state);

  LoginAsyncFlow& Flow() { return *_loginFlow; }
  LoginState CurrentState() const;
  bool IsLoginRunning() const;
  const std::optional<std::string>& AnonimousFirebaseUserID() const { return _anonimousFirebaseUserID; }

  // The device account: e-mail {id}@{id}.com from the published identifier cut to 60 characters; the
  // password from the raw device identifier, which is never published.
  static std::string DeviceAccountName(const std::string& uniqueIdentifier);
  static std::string DeviceAccountEmail(const std::string& uniqueIdentifier);
  static std::string DeviceAccountPassword(const std::string& rawDeviceId);

private:
  void PromptUserOfAccountChange();
  void SignOut();

  std::unique_ptr<LoginAsyncFlow> _loginFlow;
  CompleteReasons _completeReason = CompleteReasons::LoginOnly;
  LoginPublicStates _loginPublicState = LoginPublicStates::LoggedOut;
  std::optional<std::string> _anonimousFirebaseUserID;
  std::optional<std::string> _facebookFirebaseUserID;
  std::optional<std::string> _appleFirebaseUserID;
  bool _initiated = false;
};

}  // namespace backend

template <> struct EnumNames<backend::LoginMaster::LoginState> {
  using E = backend::LoginMaster::LoginState;
  static constexpr EnumMember<E> Members[] = {{E::LoggedOut, "LoggedOut"},
                                              {E::ConnectToFacebook, "ConnectToFacebook"},
                                              {E::ConnectToApple, "ConnectToApple"},
                                              {E::GettingPlatformID, "GettingPlatformID"},
                                              {E::FacebookLogin, "FacebookLogin"},
                                              {E::AppleLogin, "AppleLogin"},
                                              {E::DeviceLogin, "DeviceLogin"},
                                              {E::GettingPrivateDatas, "GettingPrivateDatas"},
                                              {E::PromptUserOfAccountChange, "PromptUserOfAccountChange"},
                                              {E::LoggedIn, "LoggedIn"},
                                              {E::RequestedLogout, "RequestedLogout"},
                                              {E::LoginFailure, "LoginFailure"}};
};
template <> struct EnumNames<backend::LoginMaster::CompleteReasons> {
  using E = backend::LoginMaster::CompleteReasons;
  static constexpr EnumMember<E> Members[] = {{E::LoginOnly, "LoginOnly"},
                                              {E::LoginAndSyncToPlatform, "LoginAndSyncToPlatform"},
                                              {E::InitiatedLogout, "InitiatedLogout"},
                                              {E::LoginFailure, "LoginFailure"}};
};

namespace backend {

// The login table over LoginMaster::LoginState; the state number equals the enum value.
class LoginAsyncFlow : public AsyncFlowTyped<LoginMaster::LoginState> {
public:
  void DefineFlowSteps() override;
};

}  // namespace backend
