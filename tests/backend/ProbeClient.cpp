/*
 * Sits in front of another cloud client, notes each request in Records and passes it to _inner
 * unless a test has arranged another outcome. Sign-ins and updates can fail, sign-ins and function
 * calls can stall, reads can be held back, and function calls can get a prepared reply. Every such
 * arrangement is used up by the call it affects, after which requests reach _inner again. A
 * request is recorded before any of this is decided, so intercepted requests count as well.
 */
#include "ProbeClient.h"

#include <algorithm>
#include <chrono>

namespace backend_test {

namespace {
// The operation is finished before the caller receives it, so callers meet a handle that is
// already complete on return.
CloudHandle Completed(CloudResult result) {
  auto operation = std::make_shared<CloudOperation>();
  operation->Complete(std::move(result));
  return operation;
}
}  // namespace

int ProbeClient::Count(const std::string& what) const {
  return static_cast<int>(std::count_if(Records.begin(), Records.end(), [&](const Record& r) { return r.what == what; }));
}

// Searches from the newest record backwards and returns null when nothing matches. The pointer
// leads into Records itself, so read it before further requests are made.
const ProbeClient::Record* ProbeClient::Last(const std::string& what) const {
  for (auto it = Records.rbegin(); it != Records.rend(); ++it)
    if (it->what == what) return &*it;
  return nullptr;
}

// A null result means the call should go on to _inner. Failures are used up before stalls: with
// one of each arranged, the first sign-in fails, the second stalls and the third goes through.
// SignUp and SignIn draw on the same counters.
CloudHandle ProbeClient::Intercept(bool signIn, const std::string& function) {
  if (signIn && _failSignIns > 0) {
    --_failSignIns;
    CloudResult lost;
    lost.error = CloudError::Network;
    lost.message = "connection lost (test)";
    return Completed(std::move(lost));
  }
  bool stallCall = false;
  if (!signIn) {
    if (auto it = std::find(_stallCalls.begin(), _stallCalls.end(), function); it != _stallCalls.end()) {
      // Removes a single entry, so a function listed twice stalls its next two calls.
      _stallCalls.erase(it);
      stallCall = true;
    }
  }
  if ((signIn && _stallSignIns > 0) || stallCall) {
    if (signIn) --_stallSignIns;
    // The caller gets an operation that has not been completed, shared with _stalled.
    _stalled.push_back(std::make_shared<CloudOperation>());
    return _stalled.back();
  }
  return nullptr;
}

// The e-mail is recorded; the password never is.
CloudHandle ProbeClient::SignUp(const std::string& email, const std::string& password) {
  Records.push_back({"SignUp", {{"email", email}}});
  if (CloudHandle intercepted = Intercept(true, "")) return intercepted;
  return _inner->SignUp(email, password);
}

CloudHandle ProbeClient::SignIn(const std::string& email, const std::string& password) {
  Records.push_back({"SignIn", {{"email", email}}});
  if (CloudHandle intercepted = Intercept(true, "")) return intercepted;
  return _inner->SignIn(email, password);
}

void ProbeClient::SignOut() {
  Records.push_back({"SignOut", {}});
  _inner->SignOut();
}

CloudHandle ProbeClient::Get(const std::string& documentPath) {
  Records.push_back({"Get " + documentPath, {}});
  if (auto hold = std::find(_holdGets.begin(), _holdGets.end(), documentPath); hold != _holdGets.end()) {
    _holdGets.erase(hold);
    auto operation = std::make_shared<CloudOperation>();
    // _inner is not asked yet. The read takes place in Release, so the caller sees the document as
    // it is then, including writes made in the meantime.
    _held.push_back({documentPath, operation});
    return operation;
  }
  return _inner->Get(documentPath);
}

void ProbeClient::Release() {
  for (Held& held : _held) {
    CloudHandle real = _inner->Get(held.path);
    // Blocks for up to 20 seconds, because the held operation is completed with the result of the
    // real one.
    real->WaitForTests(std::chrono::seconds(20));
    held.operation->Complete(real->Result());
  }
  // Emptied so that a second Release does not complete the same operations again.
  _held.clear();
}

CloudHandle ProbeClient::Set(const std::string& documentPath, const Fields& fields) {
  Records.push_back({"Set " + documentPath, fields});
  return _inner->Set(documentPath, fields);
}

CloudHandle ProbeClient::Add(const std::string& collectionPath, const Fields& fields) {
  Records.push_back({"Add " + collectionPath, fields});
  return _inner->Add(collectionPath, fields);
}

CloudHandle ProbeClient::Update(const std::string& documentPath, const Fields& fields) {
  Records.push_back({"Update " + documentPath, fields});
  // A failed update is not forwarded, so the stored document stays as it was although the attempt
  // is in Records.
  if (_failUpdates > 0) {
    --_failUpdates;
    CloudResult lost;
    lost.error = CloudError::Network;
    lost.message = "connection lost (test)";
    return Completed(std::move(lost));
  }
  return _inner->Update(documentPath, fields);
}

CloudHandle ProbeClient::QueryEqual(const std::string& collectionPath, const std::string& field, const std::string& text) {
  Records.push_back({"Query " + collectionPath + " " + field, {{field, text}}});
  return _inner->QueryEqual(collectionPath, field, text);
}

CloudHandle ProbeClient::Call(const std::string& function, const Fields& request) {
  Records.push_back({"Call " + function, request});
  // Prepared replies are handed out in order and come before stalls, so a stall arranged for the
  // same function waits until its replies have run out.
  if (auto reply = _replies.find(function); reply != _replies.end() && !reply->second.empty()) {
    CloudResult result;
    result.json = std::move(reply->second.front());
    reply->second.pop_front();
    return Completed(std::move(result));
  }
  if (CloudHandle intercepted = Intercept(false, function)) return intercepted;
  return _inner->Call(function, request);
}

ListenerId ProbeClient::Listen(const std::string& documentPath, SnapshotCallback callback) {
  Records.push_back({"Listen " + documentPath, {}});
  return _inner->Listen(documentPath, std::move(callback));
}

}  // namespace backend_test
