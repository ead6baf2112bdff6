#pragma once
// The backend every program of a test shares: the embedded service on a throw-away store and the
// test's clock, or a mavo-cloud process.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CloudProcess.h"
#include "platform/cloud/EmbeddedClient.h"
#include "platform/cloud/RemoteClient.h"
#include "servers/cloud/ServiceSettings.h"

namespace program_testing {

struct SharedService {
  using MakeClient = std::function<std::unique_ptr<platform::cloud::CloudClient>()>;
  std::shared_ptr<platform::cloud::EmbeddedService> Embedded;
  std::unique_ptr<cloud_test::CloudProcess> Cloud;  // the mavo-cloud variant
  std::int64_t NowMs = 1'767'000'000'000;  // the service's clock (embedded only)

  MakeClient Clients() {
    if (Embedded) return [service = Embedded] { return service->CreateClient(); };
    return [url = Cloud->Url()] { return platform::cloud::MakeCloudClient(url); };
  }
};

// adjust: settings of the test's own (a mail outbox, limits) before the service opens.
inline std::unique_ptr<SharedService> Embedded(const std::function<void(servers::cloud::ServiceSettings&)>& adjust = {}) {
  auto shared = std::make_unique<SharedService>();
  servers::cloud::ServiceSettings settings;
  settings.database = ":memory:";
  settings.passwordCost = servers::cloud::PasswordCost::Minimum();
  SharedService* raw = shared.get();
  settings.clock = [raw] { return raw->NowMs; };
  if (adjust) adjust(settings);
  std::string error;
  shared->Embedded = platform::cloud::EmbeddedService::Open(settings, &error);
  EXPECT_TRUE(shared->Embedded) << error;
  return shared;
}

}  // namespace program_testing
