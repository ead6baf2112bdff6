/*
 * Lets tests call the service's request handler directly, with no socket or child process. SetUp
 * opens a new service for each test, after a derived fixture has had its say through Adjust. Post
 * forms the request, Call builds on it for server functions, and NewUser chains a sign-up and a
 * first data call into a user that tests can act as. Stored and Put go straight to the store, past
 * the request handling, to inspect or arrange state.
 */
#pragma once
// The service in-process on a throw-away SQLite store with a manual clock, and users made through
// its own requests.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/json/Json.h"
#include "servers/cloud/CloudService.h"

namespace cloud_test {

using platform::Json;
using servers::cloud::ApiResponse;
using servers::cloud::CloudService;

// 2025-03-05 10:00 UTC, a Wednesday.
inline constexpr std::int64_t kStartMs = 1741168800000;
inline constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

struct ServiceUser {
  std::string uid, token, objectId;
};

class ServiceFixture : public ::testing::Test {
protected:
  void SetUp() override {
    servers::cloud::ServiceSettings settings;
    settings.database = ":memory:";
    settings.passwordCost = servers::cloud::PasswordCost::Minimum();
    settings.operatorTokenHash = "";
    Adjust(settings);
    // Set after Adjust, so a clock chosen there is replaced. It reads now on each call, so storing
    // a new value moves the service's time at once.
    settings.clock = [this] { return now.load(); };
    std::string error;
    service = CloudService::Open(settings, &error);
    ASSERT_TRUE(service) << error;
  }
  virtual void Adjust(servers::cloud::ServiceSettings&) {}

  ApiResponse Post(const std::string& target, const Json& body, const std::string& token = "") {
    // The client address is fixed, so limits kept per address count all users of a test together.
    return service->Handle({target, body.dump(), token, "10.0.0.1"});
  }
  // A function call; the reply's result parsed, or the error object with "status".
  Json Call(const ServiceUser& user, const std::string& function, const Json& data) {
    ApiResponse response = Post("/fn/" + function, Json{{"data", data}}, user.token);
    Json body = Json::parse(response.body);
    if (response.status != 200) {
      Json error = body["error"];
      error["status"] = response.status;
      return error;
    }
    return Json::parse(body["result"].get<std::string>());
  }
  static bool Failed(const Json& reply, const char* code) { return reply.value("code", "") == code; }

  ServiceUser NewUser(const std::string& tag = "u") {
    ServiceUser user;
    // The counter is shared by all tags, so two users with the same tag still get different
    // emails.
    std::string email = tag + std::to_string(counter++) + "@test.mavo";
    ApiResponse up = Post("/auth/signup", Json{{"email", email}, {"password", "password-" + tag}});
    EXPECT_EQ(up.status, 200) << up.body;
    Json body = Json::parse(up.body);
    user.uid = body.value("userId", "");
    user.token = body.value("token", "");
    Json data = Call(user, "GetUserDatas", {{"anonymousUserID", user.uid}, {"playerOS", "Linux"}});
    user.objectId = data["AnonymousUserData"].value("objectId", "");
    EXPECT_FALSE(user.objectId.empty()) << data.dump();
    return user;
  }

  // A document as the store holds it (null when missing).
  Json Stored(const std::string& path) {
    auto doc = service->GetStore().Get(path);
    return doc ? *doc : Json(nullptr);
  }
  void Put(const std::string& path, const Json& fields) {
    service->GetStore().Transact(true, [&](servers::cloud::Transaction& tx) { tx.Put(path, fields); });
  }
  void Rename(const ServiceUser& user, const std::string& name) {
    // The whole document is read and put back, so its other fields are kept.
    Put("UserData/" + user.objectId, [&] {
      Json doc = Stored("UserData/" + user.objectId);
      doc["PlayerName"] = name;
      return doc;
    }());
  }

  // Declared before service and so destroyed after it, because the service's clock reads it.
  std::atomic<std::int64_t> now{kStartMs};
  std::unique_ptr<CloudService> service;
  int counter = 0;
};

}  // namespace cloud_test
