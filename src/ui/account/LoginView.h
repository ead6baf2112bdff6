#pragma once
// The e-mail login panel, or its password-recovery panel (the same view on the recovery screen, with the
// recovery field set): checks the typed address, shows why a request was refused, and shows the
// loading state while a request runs. The typed password is handed
// to the account service in memory only; it is never logged, stored or shown.
#include <string>

#include "core/Event.h"
#include "platform/toolkit/NodeRef.h"
#include "ui/account/LoginerBase.h"

class TranslateText;
namespace platform::toolkit {
class InputField;
}

class LoginView : public LoginerBase {
public:
  enum class FieldStatus { OK = 0, Empty = 1, Invalid = 2 };

  // Scene data.
  platform::toolkit::NodeRef EmailLoginLoadingContainer;
  platform::toolkit::NodeRef EmailLoginNotLoadingContainer;
  platform::toolkit::InputField* LoginEmailInputField = nullptr;
  platform::toolkit::InputField* LoginPasswordInputField = nullptr;
  platform::toolkit::InputField* PasswordRecoverInputField = nullptr;
  TranslateText* EmailLoginRejectText = nullptr;
  TranslateText* EmailRecoverRejectText = nullptr;

  Event<const std::string& /*email*/> ERecoverRequested;
  // The login button: a well-formed address and a password. The account service signs in with them
  // and answers through LoginRequestFinished.
  Event<const std::string& /*email*/, const std::string& /*password*/> EEmailLoginRequested;

  static FieldStatus ValidateEmail(const std::string& email);
  static FieldStatus ValidatePassword(const std::string& password);
  static FieldStatus ValidateFullName(const std::string& fullName);

  void PasswordRecoverRequestHandle();
  void EmailLoginButtonPressed();
  void LoginRequestFinished(bool success) override;
  // The recovery request's answer: sent leaves the field empty; otherwise "connectionfailure".
  void RecoverRequestFinished(bool sent);
  void SetLoadingObjectsActiveState(bool isLoading);

protected:
  void OnEnable() override;

private:
  static void SetRejection(TranslateText* text, const std::string& key);
};
