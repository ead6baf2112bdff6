/*
 * Checks typed credentials before raising a login or recovery request, and shows the outcome as a
 * translated rejection message. A request that passes clears the old message, turns loading on and
 * raises its event; the owner must then call LoginRequestFinished or RecoverRequestFinished, which
 * turn loading off. Both paths share one pair of loading containers.
 */
#include "ui/account/LoginView.h"

#include "core/TranslateText.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Node.h"
#include "ui/account/UserTextChecks.h"

// Empty is tested before the pattern so that a blank field gets its own message instead of the
// malformed-address one.
LoginView::FieldStatus LoginView::ValidateEmail(const std::string& email) {
  if (email.empty()) return FieldStatus::Empty;
  return UserTextChecks::MatchesEmailPattern(email) ? FieldStatus::OK : FieldStatus::Invalid;
}

// Any non-empty password passes; judging it is left to whoever handles the request.
LoginView::FieldStatus LoginView::ValidatePassword(const std::string& password) {
  return password.empty() ? FieldStatus::Empty : FieldStatus::OK;
}

LoginView::FieldStatus LoginView::ValidateFullName(const std::string& fullName) {
  return fullName.empty() ? FieldStatus::Empty : FieldStatus::OK;
}

// Messages from an earlier visit are cleared each time the view is enabled.
void LoginView::OnEnable() {
  SetRejection(EmailLoginRejectText, "");
  SetRejection(EmailRecoverRejectText, "");
}

// An empty key clears the text. A null text is skipped, since a panel may have only one of the two
// labels set.
void LoginView::SetRejection(TranslateText* text, const std::string& key) {
  if (!text) return;
  if (key.empty())
    text->TranslatableTextProp().ClearText();
  else
    text->TranslatableTextProp().SetKey(key, true);
}

void LoginView::PasswordRecoverRequestHandle() {
  const std::string email = PasswordRecoverInputField ? PasswordRecoverInputField->Text() : std::string();
  switch (ValidateEmail(email)) {
    case FieldStatus::Empty:
      SetRejection(EmailRecoverRejectText, "youmustinsertanemail");
      return;
    case FieldStatus::Invalid:
      SetRejection(EmailRecoverRejectText, "invalidemailaddress");
      return;
    case FieldStatus::OK:
      SetRejection(EmailRecoverRejectText, "");
      // Loading must be on before the event is raised: if a listener answers immediately, its
      // switch to off has to come last.
      SetLoadingObjectsActiveState(true);
      ERecoverRequested.Raise(email);
      return;
  }
}

void LoginView::EmailLoginButtonPressed() {
  const std::string email = LoginEmailInputField ? LoginEmailInputField->Text() : std::string();
  switch (ValidateEmail(email)) {
    case FieldStatus::Empty:
      SetRejection(EmailLoginRejectText, "youmustinsertanemail");
      return;
    case FieldStatus::Invalid:
      SetRejection(EmailLoginRejectText, "invalidemailaddress");
      return;
    case FieldStatus::OK:
      break;
  }
  const std::string password = LoginPasswordInputField ? LoginPasswordInputField->Text() : std::string();
  // An empty password shows the same message as a refused login, and no request is raised.
  if (ValidatePassword(password) != FieldStatus::OK) {
    SetRejection(EmailLoginRejectText, "unabletologin");
    return;
  }
  SetRejection(EmailLoginRejectText, "");
  SetLoadingObjectsActiveState(true);
  EEmailLoginRequested.Raise(email, password);
}

void LoginView::LoginRequestFinished(bool success) {
  SetLoadingObjectsActiveState(false);
  SetRejection(EmailLoginRejectText, success ? "" : "unabletologin");
  // The password is not kept once the attempt is over.
  if (LoginPasswordInputField) LoginPasswordInputField->SetTextWithoutNotify("");
}

// On failure the typed address stays in the field for another try.
void LoginView::RecoverRequestFinished(bool sent) {
  SetLoadingObjectsActiveState(false);
  SetRejection(EmailRecoverRejectText, sent ? "" : "connectionfailure");
  if (sent && PasswordRecoverInputField) PasswordRecoverInputField->SetTextWithoutNotify("");
}

void LoginView::SetLoadingObjectsActiveState(bool isLoading) {
  if (auto* node = EmailLoginLoadingContainer.Get()) node->SetActive(isLoading);
  if (auto* node = EmailLoginNotLoadingContainer.Get()) node->SetActive(!isLoading);
}
