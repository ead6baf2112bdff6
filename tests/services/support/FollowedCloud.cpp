/*
 * Notes each backend operation by kind, keeps its handle until a test waits for it, and opens an
 * in-memory backend for such tests.
 */
#include "support/FollowedCloud.h"

#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

namespace services_test {

platform::cloud::CloudHandle FollowedCloudClient::Follow(const std::string& kind, platform::cloud::CloudHandle handle) {
  _calls.push_back(kind);
  _pending.push_back(handle);
  return handle;
}

void FollowedCloudClient::WaitForAll() {
  for (const auto& handle : _pending) {
    // A false result fails the test without leaving the loop, so the remaining handles still get
    // their own wait of up to 60 seconds.
    EXPECT_TRUE(handle->WaitForTests(std::chrono::seconds(60)));
  }
  _pending.clear();
}

int FollowedCloudClient::Calls(const std::string& kind) const {
  return static_cast<int>(std::count(_calls.begin(), _calls.end(), kind));
}

EmbeddedBackend::EmbeddedBackend() {
  servers::cloud::ServiceSettings settings;
  settings.database = ":memory:";
  settings.passwordCost = servers::cloud::PasswordCost::Minimum();
  std::string error;
  Service = platform::cloud::EmbeddedService::Open(settings, &error);
  EXPECT_TRUE(Service) << error;
  Client = std::make_unique<FollowedCloudClient>(Service->CreateClient());
}

}  // namespace services_test
