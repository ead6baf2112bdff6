/*
 * Wraps a cloud client so that the operations returning a handle pass through Follow, which notes
 * the kind of call and keeps the handle. WaitForAll blocks on the kept handles and then forgets
 * them, while the noted kinds stay for Calls to count. Operations without a handle, such as
 * SignOut and Listen, go straight to the inner client and are neither counted nor waited for.
 * EmbeddedBackend opens the service and makes one such client of it.
 */
#pragma once
// The embedded backend service with a client whose every operation the test can wait for, so the
// game clock never runs ahead of the backend's worker threads (as HttpFollower does for the web).
#include <memory>
#include <vector>

#include "platform/cloud/CloudClient.h"
#include "platform/cloud/EmbeddedClient.h"

namespace services_test {

class FollowedCloudClient : public platform::cloud::CloudClient {
public:
  // Takes ownership of the inner client, which must not be null because the overrides dereference
  // it unchecked.
  explicit FollowedCloudClient(std::unique_ptr<platform::cloud::CloudClient> inner) : _inner(std::move(inner)) {}

  void WaitForAll();
  // Counts since construction, as WaitForAll does not reset the list. The kind must match exactly;
  // one that was not called gives 0.
  int Calls(const std::string& kind) const;  // "Get", "List", "LogAnalytics", ...

  platform::cloud::Readiness GetReadiness() const override { return _inner->GetReadiness(); }
  platform::cloud::CloudHandle SignUp(const std::string& e, const std::string& p) override { return Follow("SignUp", _inner->SignUp(e, p)); }
  platform::cloud::CloudHandle SignIn(const std::string& e, const std::string& p) override { return Follow("SignIn", _inner->SignIn(e, p)); }
  void SignOut() override { _inner->SignOut(); }
  std::string CurrentUserId() const override { return _inner->CurrentUserId(); }
  platform::cloud::CloudHandle Get(const std::string& path) override { return Follow("Get", _inner->Get(path)); }
  platform::cloud::CloudHandle Set(const std::string& path, const platform::cloud::Fields& f) override {
    return Follow("Set", _inner->Set(path, f));
  }
  platform::cloud::CloudHandle Add(const std::string& path, const platform::cloud::Fields& f) override {
    return Follow("Add", _inner->Add(path, f));
  }
  platform::cloud::CloudHandle Update(const std::string& path, const platform::cloud::Fields& f) override {
    return Follow("Update", _inner->Update(path, f));
  }
  platform::cloud::CloudHandle QueryEqual(const std::string& c, const std::string& f, const std::string& t) override {
    return Follow("QueryEqual", _inner->QueryEqual(c, f, t));
  }
  platform::cloud::CloudHandle List(const std::string& c) override { return Follow("List", _inner->List(c)); }
  platform::cloud::CloudHandle LogAnalytics(const platform::cloud::Value::List& events) override {
    return Follow("LogAnalytics", _inner->LogAnalytics(events));
  }
  platform::cloud::CloudHandle Call(const std::string& fn, const platform::cloud::Fields& r) override {
    return Follow("Call", _inner->Call(fn, r));
  }
  // Gives an id and no handle, so WaitForAll does not cover the delivery of snapshots to the
  // callback.
  platform::cloud::ListenerId Listen(const std::string& p, platform::cloud::SnapshotCallback cb) override {
    return _inner->Listen(p, std::move(cb));
  }
  void StopListening(platform::cloud::ListenerId id) override { _inner->StopListening(id); }
  void StopAllListeners() override { _inner->StopAllListeners(); }
  void SetPushCallbacks(std::function<void(const std::string&)> t, std::function<void(const platform::cloud::PushMessage&)> m) override {
    _inner->SetPushCallbacks(std::move(t), std::move(m));
  }
  void Service() override { _inner->Service(); }

private:
  platform::cloud::CloudHandle Follow(const std::string& kind, platform::cloud::CloudHandle handle);
  std::unique_ptr<platform::cloud::CloudClient> _inner;
  // Handles started since the last WaitForAll, each a copy of the one the caller received.
  std::vector<platform::cloud::CloudHandle> _pending;
  std::vector<std::string> _calls;
};

// One in-memory backend service and a followed client of it.
struct EmbeddedBackend {
  EmbeddedBackend();
  std::shared_ptr<platform::cloud::EmbeddedService> Service;
  // Declared after Service, so it is destroyed first, while this struct still holds the service.
  std::unique_ptr<FollowedCloudClient> Client;
};

}  // namespace services_test
