#pragma once
// The real backend client with test controls at its edge: it records every operation in order, and on
// request answers the next call of a function with a reply text that no sound server sends, fails the
// next updates as a lost connection would, or holds the next read until the test releases it.
// Everything else goes to the real client unchanged.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/CloudClient.h"

namespace backend_test {

using namespace platform::cloud;

class ProbeClient : public CloudClient {
public:
  explicit ProbeClient(std::unique_ptr<CloudClient> inner) : _inner(std::move(inner)) {}

  struct Record {
    std::string what;  // "SignUp", "Get Settings/VersionSettings", "Call GetUserDatas", ...
    Fields fields;     // the map sent, when there is one
  };
  std::vector<Record> Records;
  int Count(const std::string& what) const;
  const Record* Last(const std::string& what) const;

  // The next Call of function completes with this JSON text instead of reaching the service.
  void ReplyNext(const std::string& function, std::string json) { _replies[function].push_back(std::move(json)); }
  // The next count Update calls fail as a lost connection, without reaching the service.
  void FailNextUpdates(int count) { _failUpdates += count; }
  // The next Get of path waits until Release; then it reaches the service.
  void HoldNextGet(const std::string& path) { _holdGets.push_back(path); }
  void Release();
  // The next count sign-ups and sign-ins fail as a lost connection, without reaching the service.
  void FailNextSignIns(int count) { _failSignIns += count; }
  // The next count sign-ups and sign-ins, or the next Call of function, never answer.
  void StallNextSignIns(int count) { _stallSignIns += count; }
  void StallNextCall(const std::string& function) { _stallCalls.push_back(function); }

  Readiness GetReadiness() const override { return _inner->GetReadiness(); }
  CloudHandle SignUp(const std::string& email, const std::string& password) override;
  CloudHandle SignIn(const std::string& email, const std::string& password) override;
  void SignOut() override;
  std::string CurrentUserId() const override { return _inner->CurrentUserId(); }
  CloudHandle Get(const std::string& documentPath) override;
  CloudHandle Set(const std::string& documentPath, const Fields& fields) override;
  CloudHandle Add(const std::string& collectionPath, const Fields& fields) override;
  CloudHandle Update(const std::string& documentPath, const Fields& fields) override;
  CloudHandle QueryEqual(const std::string& collectionPath, const std::string& field, const std::string& text) override;
  CloudHandle List(const std::string& collectionPath) override { return _inner->List(collectionPath); }
  CloudHandle LogAnalytics(const Value::List& events) override { return _inner->LogAnalytics(events); }
  CloudHandle Call(const std::string& function, const Fields& request) override;
  ListenerId Listen(const std::string& documentPath, SnapshotCallback callback) override;
  void StopListening(ListenerId id) override { _inner->StopListening(id); }
  void StopAllListeners() override { _inner->StopAllListeners(); }
  void SetPushCallbacks(std::function<void(const std::string&)> onToken, std::function<void(const PushMessage&)> onMessage) override {
    _inner->SetPushCallbacks(std::move(onToken), std::move(onMessage));
  }
  void Service() override { _inner->Service(); }

private:
  std::unique_ptr<CloudClient> _inner;
  std::map<std::string, std::deque<std::string>> _replies;
  int _failUpdates = 0;
  int _failSignIns = 0;
  int _stallSignIns = 0;
  std::vector<std::string> _stallCalls;
  std::vector<CloudHandle> _stalled;
  CloudHandle Intercept(bool signIn, const std::string& function);
  std::vector<std::string> _holdGets;
  struct Held {
    std::string path;
    std::shared_ptr<CloudOperation> operation;
  };
  std::vector<Held> _held;
};

}  // namespace backend_test
