/*
 * Drives a login as a chain of states, from LoggedOut past the optional account providers to the
 * device account, its user document, a possible account choice and LoggedIn. DefineFlowSteps says
 * which moves are allowed. FlowStateStarted does the work on entering a state and either concludes
 * it at once or leaves that to the handler of the awaited event. Results can come late, so
 * AppleConnected, PlatformIDReceived, LoginComplete and PrivateDataReceived look at the current
 * state before concluding it. The gathered user IDs and the completion reason must be set before a
 * state is concluded, because later states read them.
 */
#include "backend/account/LoginMaster.h"

#include "backend/account/AppleAuthMaster.h"
#include "backend/account/BaseFirebaseManager.h"
#include "backend/account/FacebookMaster.h"
#include "backend/account/PlatformConnectivityMaster.h"
#include "backend/layer/SupportData.h"
#include "core/AsyncFlowController.h"
#include "core/BaseLocalStorage.h"
#include "core/Hasher.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"
#include "session/ports/BaseAnalyticsMaster.h"
#include "session/ports/IPopupManager.h"
#include "session/ports/ISyncAccountView.h"

namespace backend {

namespace {

using State = LoginMaster::LoginState;

// Does nothing without an analytics instance, so the flow can report events without checking for
// one.
void SendLoginEvent(BaseAnalyticsMaster::LoginEventType type) {
  if (BaseAnalyticsMaster::Instance)
    BaseAnalyticsMaster::Instance->SendLoginEvent(type, LoginMaster::LoginStartSource::LoginScreen, State::LoggedOut);
}

// The cut is part of the account's address. Another length would give devices with longer
// identifiers a different address, and so a different account.
constexpr std::size_t kDeviceAccountNameLength = 60;

}  // namespace

// ---- the table --------------------------------------------------------------------------------------------

void LoginAsyncFlow::DefineFlowSteps() {
  const std::uint32_t any = AsyncFlowState::DefaultMask;
  // Describes a state that is left by naming the next one. The two masks limit where it may be
  // entered from and where it may go.
  auto choice = [&](State, std::uint32_t from, std::uint32_t to, float timeout, bool resettable) {
    AsyncFlowState s;
    s.ResolveType = AsyncFlowState::StateResolveType::MultiOption;
    s.AllowedFromStatesBits = from;
    s.AllowedToStatesBits = to;
    s.Timeout = timeout;
    s.Resetable = resettable;
    s.FailureStateNum = EnumToStateNum(State::LoggedOut);  // a time-out lands in LoggedOut
    return s;
  };
  // Describes a state that ends in yes or no: yes leads to the given state, no to LoginFailure.
  // The masks are open because the two targets already fix the way out.
  auto successFail = [&](float timeout, int retries, State success) {
    AsyncFlowState s;
    s.ResolveType = AsyncFlowState::StateResolveType::SuccessFail;
    s.AllowedFromStatesBits = any;
    s.AllowedToStatesBits = any;
    s.Timeout = timeout;
    s.Retries = retries;
    s.SuccessStateNum = EnumToStateNum(success);
    s.FailureStateNum = EnumToStateNum(State::LoginFailure);
    return s;
  };
  auto bits = [&](std::initializer_list<State> states) { return GetBitsFromEnums(states); };

  AsyncFlowState loggedOut = choice(State::LoggedOut, any, any, 0, true);
  // LoggedOut can be entered from anywhere, since time-outs, failures and logouts all end there.
  loggedOut.AlwaysAllowedFromStatesBits = any;
  AddState(State::LoggedOut, loggedOut);
  // This state and the next two form a strict chain in which the masks of neighbours must agree. A
  // state inserted between two of them needs the exit mask of the one before and the entry mask of
  // the one after changed as well.
  AddState(State::ConnectToFacebook, choice(State::ConnectToFacebook, bits({State::LoggedOut}), bits({State::ConnectToApple}), 50, false));
  AddState(State::ConnectToApple, choice(State::ConnectToApple, bits({State::ConnectToFacebook}), bits({State::GettingPlatformID}), 303, false));
  AddState(State::GettingPlatformID, choice(State::GettingPlatformID, bits({State::ConnectToApple}), bits({State::FacebookLogin}), 30, false));
  AddState(State::FacebookLogin, successFail(30, 2, State::AppleLogin));
  AddState(State::AppleLogin, successFail(30, 1, State::DeviceLogin));
  AddState(State::DeviceLogin, successFail(30, 2, State::GettingPrivateDatas));
  // Success leads to the account choice even when there is nothing to choose;
  // PromptUserOfAccountChange then passes straight on to LoggedIn.
  AddState(State::GettingPrivateDatas, successFail(40, 0, State::PromptUserOfAccountChange));
  AddState(State::PromptUserOfAccountChange,
           choice(State::PromptUserOfAccountChange, bits({State::GettingPrivateDatas}), bits({State::LoggedIn}), 0, false));
  // The way out named here is RequestedLogout. A new login from LoggedIn does not use it: Login
  // resets the flow instead.
  AddState(State::LoggedIn, choice(State::LoggedIn, any, bits({State::RequestedLogout}), 0, true));
  AddState(State::RequestedLogout, choice(State::RequestedLogout, bits({State::LoggedIn}), bits({State::LoggedOut}), 0, false));
  AddState(State::LoginFailure, choice(State::LoginFailure, any, bits({State::LoggedOut}), 0, false));
  AsyncFlowTyped::DefineFlowSteps();
}

// ---- lifecycle --------------------------------------------------------------------------------------------

LoginMaster::LoginMaster() : _loginFlow(std::make_unique<LoginAsyncFlow>()) {}

LoginMaster::~LoginMaster() = default;

void LoginMaster::Init() {
  // A second run would subscribe the handlers again, and one result would then be handled twice.
  if (_initiated) return;
  _initiated = true;
  if (AppleAuthMasterRef) {
    AppleAuthMasterRef->EConnectionComplete.Subscribe([this](bool success) { AppleConnected(success); });
    AppleAuthMasterRef->ELoggedOut.Subscribe([this] { AppleLoggedOut(); });
  }
  if (FirebaseManagerRef) {
    FirebaseManagerRef->ELoginComplete.Subscribe([this](bool success) { LoginComplete(success); });
    FirebaseManagerRef->EPrivateDataReceivedDuringLogin.Subscribe([this](bool success) { PrivateDataReceived(success); });
  }
  if (PlatformConnectivityMasterRef) PlatformConnectivityMasterRef->EGotPlatformID.Subscribe([this] { PlatformIDReceived(); });
  AsyncFlowController::RegisterFlow(_loginFlow.get());
  _loginFlow->EStateStarted.Subscribe([this](LoginState state) { FlowStateStarted(state); });
}

LoginMaster::LoginState LoginMaster::CurrentState() const { return _loginFlow->CurrentStateEnum(); }

bool LoginMaster::IsLoginRunning() const {
  const LoginState state = CurrentState();
  const bool resting = state == LoginState::LoggedOut || state == LoginState::LoggedIn;
  // A resting state that is already resolved counts as running, because the flow is about to leave
  // it. This covers the moment after Login has concluded LoggedOut, when a second call must still
  // be refused.
  return !resting || _loginFlow->IsStateResolved;
}

void LoginMaster::Login() {
  // A second login while one runs would sign the running one out under its feet.
  if (IsLoginRunning()) {
    platform::Log::Info("!@! Login ignored, login in progress (", EnumToName(CurrentState()), ")");
    return;
  }
  SetLoginPublicState(LoginPublicStates::Processing);
  SignOut();
  // LoginOnly also stands for no bad outcome so far: LoggedIn reports it unchanged, while reaching
  // LoggedOut with it is turned into LoginFailure.
  _completeReason = CompleteReasons::LoginOnly;
  // The flow may be resting in LoggedIn, and the next call concludes LoggedOut, so it has to be
  // put back first.
  _loginFlow->Reset();
  _loginFlow->ConcludeState(LoginState::LoggedOut, LoginState::ConnectToFacebook);
}

void LoginMaster::Logout() { _loginFlow->ConcludeCurrentState(LoginState::RequestedLogout); }

// The same request as Logout, but the flow's answer is returned. The table opens RequestedLogout
// from LoggedIn alone, so a request made during a login has no allowed move.
bool LoginMaster::RequestLogout() { return _loginFlow->ConcludeCurrentState(LoginState::RequestedLogout); }

void LoginMaster::SetLoginPublicState(LoginPublicStates value) {
  // The event carries no value, so the field is set first for listeners that read it. Setting the
  // same value again is announced too.
  _loginPublicState = value;
  ELoginPublicStateChanged();
}

void LoginMaster::RecoverPass(const std::string& email) {
  if (FirebaseManagerRef) FirebaseManagerRef->RecoverPass(email);
}

// Ends the backend session without concluding a flow state; callers that need the flow to move do
// that themselves.
void LoginMaster::SignOut() {
  if (FirebaseManagerRef) FirebaseManagerRef->Logout(true);
}

// ---- the device account -----------------------------------------------------------------------------------

std::string LoginMaster::DeviceAccountName(const std::string& uniqueIdentifier) {
  return uniqueIdentifier.size() > kDeviceAccountNameLength ? uniqueIdentifier.substr(0, kDeviceAccountNameLength)
                                                            : uniqueIdentifier;
}

std::string LoginMaster::DeviceAccountEmail(const std::string& uniqueIdentifier) {
  const std::string name = DeviceAccountName(uniqueIdentifier);
  // The name is used on both sides of the sign, so a full-length name of 60 gives 60 + 1 + 60 + 4
  // = 125 characters.
  return name + "@" + name + ".com";
}

// The published identifier travels in room names and player ids, so it must not open the account.
std::string LoginMaster::DeviceAccountPassword(const std::string& rawDeviceId) {
  // The text must come out the same at every login of a device. A change to the prefix or the hash
  // would lock existing device accounts out.
  return Hasher::Hash("MavoDeviceAccount:" + rawDeviceId);
}

// ---- handlers ---------------------------------------------------------------------------------------------

void LoginMaster::FacebookConnected(bool success) {
  // The connector of this build never reports; kept for a build that has one.
  const bool connected =
      success && FacebookMasterRef && FacebookMasterRef->State == FacebookMaster::ConnectionState::LoggedIn;
  if (LocalStorageRef) LocalStorageRef->SetAllowFacebookConnection(connected);
  if (!connected) SendLoginEvent(BaseAnalyticsMaster::LoginEventType::FailFacebookNotConnected);
  // The login goes on to the next provider whether or not this one connected, because the device
  // account does not depend on it.
  _loginFlow->ConcludeState(LoginState::ConnectToFacebook, LoginState::ConnectToApple);
}

// The stored public state is not changed here. The event just tells listeners to look at the
// connections again, and AppleLoggedOut does the same.
void LoginMaster::FacebookLoggedOut() { ELoginPublicStateChanged(); }

void LoginMaster::AppleConnected(bool success) {
  const bool connected =
      success && AppleAuthMasterRef && AppleAuthMasterRef->State == AppleAuthMaster::ConnectionState::LoggedIn;
  if (LocalStorageRef) LocalStorageRef->SetAllowAppleConnection(connected);
  // A connection can also be reported after the state timed out or outside a login. Then the
  // stored permission is updated and the flow is left alone. Inside the state, a failed connection
  // moves on just like a successful one.
  if (CurrentState() == LoginState::ConnectToApple && !_loginFlow->IsStateResolved)
    _loginFlow->ConcludeState(LoginState::ConnectToApple, LoginState::GettingPlatformID);
}

void LoginMaster::AppleLoggedOut() { ELoginPublicStateChanged(); }

void LoginMaster::PlatformIDReceived() {
  // A wait that outlived its state (the flow timed out or moved on) has nothing left to conclude.
  if (CurrentState() != LoginState::GettingPlatformID || _loginFlow->IsStateResolved) return;
  _loginFlow->ConcludeCurrentState(LoginState::FacebookLogin);
}

void LoginMaster::LoginComplete(bool success) {
  // The event says just yes or no, so the current state tells which sign-in it belongs to. In
  // DeviceLogin, a success stores the user ID as the anonymous one and moves the flow to
  // GettingPrivateDatas.
  const LoginState state = CurrentState();
  if (_loginFlow->IsStateResolved) return;
  if (success) {
    const std::string userID = FirebaseManagerRef ? FirebaseManagerRef->CurrentUserID() : std::string();
    switch (state) {
      case LoginState::FacebookLogin: _facebookFirebaseUserID = userID; break;
      case LoginState::AppleLogin: _appleFirebaseUserID = userID; break;
      case LoginState::DeviceLogin: _anonimousFirebaseUserID = userID; break;
      default: return;  // a late result of a sign-in that is no longer waited for
    }
    // The ID has to be stored before this call, because GettingPrivateDatas sends it to the
    // backend.
    _loginFlow->ConcludeState(state, true);
    return;
  }
  // States that are left by naming a successor have no failure to take, so a late failure in
  // LoggedIn is ignored. GettingPrivateDatas is a yes-or-no state, so a failure arriving there
  // does fail it.
  const AsyncFlowState* record = _loginFlow->CurrentState();
  if (record && record->ResolveType == AsyncFlowState::StateResolveType::SuccessFail) _loginFlow->ConcludeState(state, false);
}

void LoginMaster::PrivateDataReceived(bool success) {
  SendLoginEvent(success ? BaseAnalyticsMaster::LoginEventType::UserDataReceived
                         : BaseAnalyticsMaster::LoginEventType::FailedToGetUserData);
  // The analytics event above is sent for late answers too, but the flow moves just while it is
  // waiting for this one.
  if (CurrentState() == LoginState::GettingPrivateDatas && !_loginFlow->IsStateResolved)
    _loginFlow->ConcludeState(LoginState::GettingPrivateDatas, success);
}

// A case that starts a request leaves its state open for the matching handler to conclude. A case
// that can start nothing must conclude the state itself, or the login would hang until the
// time-out.
void LoginMaster::FlowStateStarted(LoginState state) {
  switch (state) {
    case LoginState::LoggedOut:
      // Only a time-out of the first states arrives here with LoginOnly: the login did not complete.
      if (_completeReason == CompleteReasons::LoginOnly) _completeReason = CompleteReasons::LoginFailure;
      // RequestedLogout and LoginFailure set their own reason before coming here, and it is passed
      // on unchanged.
      ELoginProcessComplete(_completeReason);
      break;
    case LoginState::ConnectToFacebook: _loginFlow->ConcludeState(state, LoginState::ConnectToApple); break;
    case LoginState::ConnectToApple:
      // AppleConnected stores its outcome in this flag, so after a failed connection later logins
      // pass this state by until the flag is set again.
      if (LocalStorageRef && LocalStorageRef->AllowAppleConnection() && AppleAuthMasterRef)
        AppleAuthMasterRef->ConnectAndGetData();
      else
        _loginFlow->ConcludeState(state, LoginState::GettingPlatformID);
      break;
    case LoginState::GettingPlatformID:
      // PlatformIDReceived concludes this state. If no ID comes, the time-out ends the login in
      // LoggedOut.
      if (PlatformConnectivityMasterRef) PlatformConnectivityMasterRef->WaitForID();
      else _loginFlow->ConcludeState(state, LoginState::FacebookLogin);
      break;
    case LoginState::FacebookLogin:
    // No sign-in is made for these two states. They pass as successful and store no user ID, and
    // an ID that is not set goes to GetUserData as empty text.
    case LoginState::AppleLogin: _loginFlow->ConcludeState(state, true); break;
    case LoginState::DeviceLogin: {
      SignOut();
      // The first identifier makes the account's address and the second its password, so both must
      // stay the same between runs. A source set from outside takes precedence over the device's
      // own.
      const std::string unique = UniqueIdentifierSource ? UniqueIdentifierSource() : BaseLocalStorage::UniqueIdentifier();
      const std::string raw = RawDeviceIdSource ? RawDeviceIdSource() : platform::DeviceInfo::UniqueDeviceId();
      // Without a remembered successful login the account may not exist yet, so signing up is
      // tried first. LoggedIn sets the memory and LoginFailure clears it.
      const bool signUpFirst = !(LocalStorageRef && LocalStorageRef->LastLoginWasSuccessful());
      // Without a facade no ELoginComplete would arrive, so the state fails now instead of waiting
      // for its time-out.
      if (!FirebaseManagerRef) {
        _loginFlow->ConcludeState(state, false);
        break;
      }
      FirebaseManagerRef->EmailLogin(DeviceAccountEmail(unique), DeviceAccountPassword(raw), signUpFirst);
      break;
    }
    case LoginState::GettingPrivateDatas: {
      if (!FirebaseManagerRef) {
        _loginFlow->ConcludeState(state, false);
        break;
      }
      FirebaseManagerRef->GetUserData(_anonimousFirebaseUserID.value_or(""), _facebookFirebaseUserID.value_or(""),
                                      _appleFirebaseUserID.value_or(""), false);
      const std::string platformID = PlatformConnectivityMasterRef ? PlatformConnectivityMasterRef->PlatformID : std::string();
      SupportData::SetUserDataPointers(_anonimousFirebaseUserID.value_or(""), _facebookFirebaseUserID.value_or(""), platformID);
      break;
    }
    case LoginState::PromptUserOfAccountChange: PromptUserOfAccountChange(); break;
    case LoginState::LoggedIn: {
      if (LocalStorageRef) LocalStorageRef->SetLastLoginWasSuccessful(true);
      SetLoginPublicState(LoginPublicStates::LoggedIn);
      const UserDataCollection* reply = FirebaseManagerRef ? FirebaseManagerRef->UserDatasFromFirebase.get() : nullptr;
      // The record is handed over before the completion is announced, so listeners to the
      // completion run after those that take in the data. Without a reply the values are false and
      // 0.
      EPrivateDataReady(reply && reply->IsNewData, reply ? reply->RtdbSyncStatus : 0);
      ELoginProcessComplete(_completeReason);
      break;
    }
    case LoginState::RequestedLogout:
      // Set before the state is concluded, because LoggedOut announces whatever reason it finds.
      _completeReason = CompleteReasons::InitiatedLogout;
      SignOut();
      _loginFlow->ConcludeState(state, LoginState::LoggedOut);
      break;
    case LoginState::LoginFailure:
      // This makes the next device login try signing up first.
      if (LocalStorageRef) LocalStorageRef->SetLastLoginWasSuccessful(false);
      _completeReason = CompleteReasons::LoginFailure;
      SignOut();
      _loginFlow->ConcludeState(state, LoginState::LoggedOut);
      break;
  }
}

void LoginMaster::PromptUserOfAccountChange() {
  UserDataCollection* reply = FirebaseManagerRef ? FirebaseManagerRef->UserDatasFromFirebase.get() : nullptr;
  // A document without an objectId counts as absent, so an empty one does not bring up the choice.
  const auto present = [](const std::optional<BaseUserData>& document) { return document && !document->objectId.empty(); };
  bool isApple = false;
  std::string otherID;
  // The platform's record is looked at first. When both it and Apple's are present, just the
  // platform's is offered.
  if (reply && present(reply->PlatformUserData)) {
    otherID = PlatformConnectivityMasterRef ? PlatformConnectivityMasterRef->PlatformID : std::string();
    SendLoginEvent(BaseAnalyticsMaster::LoginEventType::CollidingPrivateDatasPlatform);
  } else if (reply && present(reply->AppleUserData)) {
    isApple = true;
    otherID = _appleFirebaseUserID.value_or("");
    SendLoginEvent(BaseAnalyticsMaster::LoginEventType::CollidingPrivateDatasApple);
  } else {
    _loginFlow->ConcludeState(LoginState::PromptUserOfAccountChange, LoginState::LoggedIn);
    return;
  }

  // The choice is made later, so the buttons get copies of this login's IDs and still act on them
  // if the fields have changed by then.
  const std::string anonymous = _anonimousFirebaseUserID.value_or("");
  const std::string facebook = _facebookFirebaseUserID.value_or("");
  const std::string apple = _appleFirebaseUserID.value_or("");
  auto closePopup = [this] {
    if (SyncAccountViewRef && IPopupManager::Instance) IPopupManager::Instance->ClosePopup(*SyncAccountViewRef);
  };
  auto keepDevice = [this, isApple, anonymous, facebook, apple, closePopup] {
    closePopup();
    SendLoginEvent(BaseAnalyticsMaster::LoginEventType::LoginSyncOptionGuest);
    // The reply is fetched again instead of captured, because the facade may hold another one, or
    // none, by the time the button is pressed. The device's record then replaces the other copy.
    if (UserDataCollection* r = FirebaseManagerRef ? FirebaseManagerRef->UserDatasFromFirebase.get() : nullptr)
      (isApple ? r->AppleUserData : r->PlatformUserData) = r->AnonymousUserData;
    if (FirebaseManagerRef) FirebaseManagerRef->RedirectUserData(anonymous, anonymous, facebook, apple, false);
    _loginFlow->ConcludeState(LoginState::PromptUserOfAccountChange, LoginState::LoggedIn);
  };
  auto takeOther = [this, isApple, otherID, anonymous, facebook, apple, closePopup] {
    closePopup();
    SendLoginEvent(isApple ? BaseAnalyticsMaster::LoginEventType::LoginSyncOptionApple
                           : BaseAnalyticsMaster::LoginEventType::LoginSyncOptionPlatform);
    // The other account's ID goes first, where keepDevice passes the anonymous one. The device's
    // slot in the reply is then overwritten with the chosen record, so the reply agrees with the
    // redirect.
    if (FirebaseManagerRef) FirebaseManagerRef->RedirectUserData(otherID, anonymous, facebook, apple, false);
    if (UserDataCollection* r = FirebaseManagerRef ? FirebaseManagerRef->UserDatasFromFirebase.get() : nullptr)
      r->AnonymousUserData = isApple ? r->AppleUserData : r->PlatformUserData;
    // Raised before the state is concluded, so listeners know of the switch when LoggedIn hands
    // over the record.
    EOtherAccountTaken();
    _loginFlow->ConcludeState(LoginState::PromptUserOfAccountChange, LoginState::LoggedIn);
  };
  // Stays empty for a platform account, so the view has to test it before calling: an empty
  // std::function throws when called.
  std::function<void()> cancel;
  if (isApple) {
    cancel = [this, closePopup] {
      closePopup();
      SendLoginEvent(BaseAnalyticsMaster::LoginEventType::SyncOptionDontSync);
      if (AppleAuthMasterRef) AppleAuthMasterRef->Disconnect();
      // Clearing the permission keeps the next login from connecting to Apple and asking the same
      // question again. The backend's records are not redirected on this path.
      if (LocalStorageRef) LocalStorageRef->SetAllowAppleConnection(false);
      _loginFlow->ConcludeState(LoginState::PromptUserOfAccountChange, LoginState::LoggedIn);
    };
  }
  if (!SyncAccountViewRef) {
    // Nobody to ask: keep this device's account, which changes nothing on the backend's side.
    platform::Log::Warning("!@! Another account is linked to this device, but there is no account-choice popup");
    keepDevice();
    return;
  }
  // The early return above has taken the case of no reply. The device's record is shown on top and
  // the other account's below, in the same order as the two actions.
  const PlayerData top = reply->AnonymousUserData->ToPartialPlayerData();
  const PlayerData bottom = (isApple ? *reply->AppleUserData : *reply->PlatformUserData).ToPartialPlayerData();
  // The actions and records are filled in before the popup is shown, so it does not open with
  // those of an earlier choice.
  SyncAccountViewRef->FillSyncAccount(keepDevice, takeOther, cancel, top, bottom);
  SyncAccountViewRef->SetSyncAccountPopupState(true, false);
  if (IPopupManager::Instance) IPopupManager::Instance->ShowPopup(*SyncAccountViewRef, false);
}

}  // namespace backend
