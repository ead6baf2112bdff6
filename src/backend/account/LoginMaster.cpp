#include "backend/account/LoginMaster.h"

namespace backend {

LoginMaster::LoginMaster() : _loginFlow(std::make_unique<LoginAsyncFlow>()) {}
LoginMaster::~LoginMaster() = default;
void LoginMaster::Init() {}
void LoginMaster::Login() {}
void LoginMaster::Logout() {}
void LoginMaster::SetLoginPublicState(LoginPublicStates value) {
  _loginPublicState = value;
  ELoginPublicStateChanged();
}
void LoginMaster::RecoverPass(const std::string&) {}
void LoginMaster::FacebookConnected(bool) {}
void LoginMaster::FacebookLoggedOut() {}
void LoginMaster::AppleConnected(bool) {}
void LoginMaster::AppleLoggedOut() {}
void LoginMaster::LoginComplete(bool) {}
void LoginMaster::PrivateDataReceived(bool) {}
void LoginMaster::PlatformIDReceived() {}
void LoginMaster::FlowStateStarted(LoginState) {}
LoginMaster::LoginState LoginMaster::CurrentState() const { return _loginFlow->CurrentStateEnum(); }
bool LoginMaster::IsLoginRunning() const { return false; }
std::string LoginMaster::DeviceAccountName(const std::string& id) { return id.substr(0, 60); }
std::string LoginMaster::DeviceAccountEmail(const std::string& id) { return id; }
std::string LoginMaster::DeviceAccountPassword(const std::string&) { return {}; }
void LoginMaster::PromptUserOfAccountChange() {}
void LoginMaster::SignOut() {}
void LoginAsyncFlow::DefineFlowSteps() { AsyncFlowTyped::DefineFlowSteps(); }

}  // namespace backend
