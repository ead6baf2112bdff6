// Feeds the service's request handling arbitrary bytes: as the body of every request kind (with a
// signed-in session, so the rules and server functions run), spliced into a function request's
// data, as the query or form of the password-reset page, and as listener-channel frames. Nothing may crash, and every answer must be JSON with a
// status the protocol knows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/json/Json.h"
#include "servers/cloud/CloudService.h"

using namespace servers::cloud;
using platform::Json;

namespace {

constexpr const char* kTargets[] = {"/auth/signin", "/auth/signout", "/doc/get", "/doc/set", "/doc/add",
                                    "/doc/update", "/doc/query", "/doc/list", "/analytics/log", "/fn/GetUserDatas",
                                    "/fn/RedirectUserData",
                                    "/fn/GetOrRegisterSyncAccountCode", "/fn/SyncAccount", "/fn/GetMyDailyBonus",
                                    "/fn/RegisterPrivateGame", "/fn/FindMyPrivateGames", "/fn/DeletePrivateGame",
                                    "/fn/DeclinePrivateGame", "/fn/RegisterInvitationalGame",
                                    "/fn/DeleteInvitationalGame", "/fn/GetCompetitionListings",
                                    "/fn/GetAndSetPeriodicHighScores", "/fn/GetMyPvPData", "/fn/CreatePvPData",
                                    "/fn/DeletePvPData", "/fn/RegisterPvPVictory", "/fn/EmailLogin",
                                    "/fn/RecoverPassword"};

struct World {
  std::unique_ptr<CloudService> service;
  std::shared_ptr<Channel> channel;
  std::string token, objectId;
  World() {
    ServiceSettings settings;
    settings.database = ":memory:";
    settings.passwordCost = PasswordCost::Minimum();
    settings.signInPerEmail = settings.signInPerAddress = 1 << 30;
    settings.syncLookupsPerHour = settings.roomCodeLookupsPerMinute = settings.messagesPerMinute = 1 << 30;
    settings.recoveryMailsPerHour = 1 << 30;
    service = CloudService::Open(settings, nullptr);
    if (!service) std::abort();
    ApiResponse up = service->Handle({"/auth/signup", R"({"email":"fuzz@test.mavo","password":"password"})", "", "f"});
    Json body = Json::parse(up.body);
    token = body["token"];
    std::string uid = body["userId"];
    ApiResponse data = service->Handle({"/fn/GetUserDatas", Json{{"data", {{"anonymousUserID", uid}}}}.dump(), token, "f"});
    objectId = Json::parse(Json::parse(data.body)["result"].get<std::string>())["AnonymousUserData"]["objectId"];
    channel = service->OpenChannel([](std::string frame) {
      if (!Json::accept(frame)) std::abort();
    }, "f");
  }
};

void Check(const ApiResponse& response) {
  if (response.status != 200 && response.status != 400 && response.status != 401 && response.status != 403 &&
      response.status != 404 && response.status != 409 && response.status != 413 && response.status != 429)
    std::abort();  // 500 means a request reached a fault
  if (!Json::accept(response.body)) std::abort();
}

// The reset page answers every input with a page of its own, never a fault.
void CheckPage(const ApiResponse& response) {
  if (response.status != 200 && response.status != 400 && response.status != 410 && response.status != 429) std::abort();
  if (response.body.rfind("<!DOCTYPE html>", 0) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string& target = kTargets[data[0] % std::size(kTargets)];
  switch ((data[0] / std::size(kTargets)) % 4) {
    case 0:
      Check(world.service->Handle({target, input, world.token, "f"}));
      break;
    case 1: {
      // Inside a well-formed request, naming the caller's own user document, so the function's
      // own checks see the bytes.
      std::string body = "{\"path\":\"UserData/" + world.objectId + "\",\"data\":" + input + ",\"fields\":" + input + "}";
      Check(world.service->Handle({target, body, world.token, "f"}));
      break;
    }
    case 2:
      CheckPage(world.service->ResetPasswordPage(data[0] & 1, "/auth/reset?" + input, input, "f"));
      break;
    default:
      world.channel->HandleFrame(input);
      break;
  }
  return 0;
}
