// The e-mail login of the player-data master: the panel's address and password checked by the
// service, and the account choice when they belong to another record.
#include "backend/account/DatabaseMaster.h"
#include "platform/base/Log.h"
#include "session/ports/ILoginerBase.h"

namespace backend {

// The facade's answer comes back as an event, and this subscription is what carries it to
// EmailLoginAnswered. It must be made before the first EmailLogin.
void DatabaseMaster::WireEmailLoginEvents() {
  if (!FirebaseManagerRef) return;
  FirebaseManagerRef->EEmailLoginAnswered.Subscribe(
      [this](BaseFirebaseManager::EmailLoginOutcome outcome, const std::string& pointer,
             std::shared_ptr<const BaseUserData> userData) { EmailLoginAnswered(outcome, pointer, std::move(userData)); });
}

void DatabaseMaster::EmailLogin(const std::string& email, const std::string& password) {
  // With no facade there would be no answer event, so the failure is delivered here and the login
  // panel still gets its result.
  if (!FirebaseManagerRef) {
    EmailLoginAnswered(BaseFirebaseManager::EmailLoginOutcome::Failed, "", nullptr);
    return;
  }
  FirebaseManagerRef->EmailPasswordLogin(email, password);
}

void DatabaseMaster::EmailLoginAnswered(BaseFirebaseManager::EmailLoginOutcome outcome, const std::string& pointer,
                                        std::shared_ptr<const BaseUserData> userData) {
  using Outcome = BaseFirebaseManager::EmailLoginOutcome;
  // OwnAccount succeeds without a record. OtherAccount with a null userData counts as a failure,
  // because the offer below dereferences it.
  const bool success = outcome != Outcome::Failed && (outcome == Outcome::OwnAccount || userData);
  for (ILoginerBase* requestor : LoginRequestors)
    if (requestor) requestor->LoginRequestFinished(success);
  // The requestors have heard the result by now, and EEmailLoginFinished follows once the choice
  // has been offered.
  if (success && outcome == Outcome::OtherAccount) {
    const std::string own = FirebaseManagerRef ? FirebaseManagerRef->DevicePointerID : std::string();
    OfferOtherAccount(own, pointer, *userData);
  }
  EEmailLoginFinished(success);
}

}  // namespace backend
