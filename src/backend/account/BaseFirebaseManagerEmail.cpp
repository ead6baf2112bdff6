// The e-mail login and password recovery calls of the backend facade.
#include "backend/account/BaseFirebaseManager.h"
#include "backend/layer/BackendJson.h"
#include "backend/layer/FirebaseAsyncOperationsLayer.h"
#include "backend/layer/SyncAccountResultObject.h"
#include "platform/base/Log.h"

// The request is built here and moved into the routine by value, so the routine doesn't depend on
// the caller's strings once it is suspended.
platform::RoutineHandle BaseFirebaseManager::EmailPasswordLogin(const std::string& email, const std::string& password) {
  DocumentMap request;
  request.Set("email", email);
  request.Set("password", password);
  return StartRoutine(EmailPasswordLoginCR(std::move(request)));
}

platform::Routine BaseFirebaseManager::EmailPasswordLoginCR(DocumentMap request) {
  co_await WaitForFirebaseReadyForOperations();
  // The request is emptied right after this call, so nothing later in the routine can read it
  // again.
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("EmailLogin", request);
  request = {};  // the password is not kept while the call runs
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  // A call that succeeded without a JSON body counts as failed too, because the pointer can only
  // come from the reply.
  if (!process->Success() || !process->ResultJSON()) {
    EEmailLoginAnswered(EmailLoginOutcome::Failed, "", nullptr);
    co_return;
  }
  // Same shape as the sync-code answer: the pointer, and the other record's document when it is not ours.
  std::string error;
  auto reply = BackendJson::TryReadReply<SyncAccountResultObject>(*process->ResultJSON(), &error);
  // An empty pointer is treated like an unreadable reply, so listeners get a pointer with both
  // other outcomes.
  if (!reply || reply->pointer.empty()) {
    platform::Log::Warning("!@! EmailLogin: unreadable reply: ", error);
    EEmailLoginAnswered(EmailLoginOutcome::Failed, "", nullptr);
    co_return;
  }
  if (!reply->userData) {
    EEmailLoginAnswered(EmailLoginOutcome::OwnAccount, reply->pointer, nullptr);
    co_return;
  }
  // The document is copied into its own shared record, so a listener can keep it after the routine
  // and its reply are gone.
  EEmailLoginAnswered(EmailLoginOutcome::OtherAccount, reply->pointer, std::make_shared<const BaseUserData>(*reply->userData));
}

platform::RoutineHandle BaseFirebaseManager::RecoverPass(const std::string& email) {
  DocumentMap request;
  request.Set("email", email);
  return StartRoutine(RecoverPassCR(std::move(request)));
}

platform::Routine BaseFirebaseManager::RecoverPassCR(DocumentMap request) {
  co_await WaitForFirebaseReadyForOperations();
  FirebaseProcessHandle process = Layer()->ExecuteCloudFunction("RecoverPassword", request);
  co_await platform::WaitWhile{[&process] { return StillRunning(process); }};
  // Only the success flag is passed on; the reply body is not read.
  ERecoverPassAnswered(process->Success());
}
