// Point reads of one document: SQLite's own prepared SELECT on the service's file, beside the
// same read through mavo-cloud's HTTP API (an owner's read: session, pointer and document, on a
// keep-alive loopback connection to an in-process server), in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "KeepAliveClient.h"
#include "platform/base/Log.h"
#include "platform/json/Json.h"
#include "servers/cloud/CloudService.h"
#include "servers/cloud/HttpServer.h"

namespace {

using platform::Json;
using namespace servers::cloud;

// Times a read of one stored document two ways against the same database file: directly with a
// prepared SQLite statement, and through the HTTP server running in this process. TheWorld builds
// the shared fixture once: it opens the service, starts the server, signs up a user and writes the
// document whose path both benchmarks then read. Neither benchmark changes that document, so their
// threads can share the fixture.
struct World {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mavo-cloud-bench-" + std::to_string(::getpid()));
  std::unique_ptr<CloudService> service;
  std::unique_ptr<HttpServer> server;
  std::string token, statsPath;

  World() {
    platform::Log::SetMinimumLevel(platform::LogLevel::Warning);
    std::filesystem::create_directories(dir);
    ServiceSettings settings;
    settings.database = (dir / "bench.db").string();
    settings.passwordCost = PasswordCost::Minimum();
    service = CloudService::Open(settings, nullptr);
    HttpSettings http;
    // Port 0 leaves the choice to the system, so the client has to ask the running server for its
    // port.
    http.port = 0;
    http.ioThreads = 2;
    http.workerThreads = 4;
    server = std::make_unique<HttpServer>(http, *service);
    server->Start();
    Json up = Json::parse(service->Handle({"/auth/signup", R"({"email":"bench@x.y","password":"password"})", "", "b"}).body);
    token = up["token"];
    std::string uid = up["userId"];
    // Two parses are needed: the response body is JSON whose "result" is a string that holds JSON
    // itself.
    Json data = Json::parse(Json::parse(service->Handle({"/fn/GetUserDatas", Json{{"data", {{"anonymousUserID", uid}}}}.dump(), token, "b"}).body)["result"].get<std::string>());
    std::string objectId = data["AnonymousUserData"]["objectId"];
    statsPath = "UserData/" + objectId + "/ExtraData/GameStats";
    Json stats = Json::object();
    for (const char* key : {"MultiplayerGamesPlayed", "MultiplayerGamesWon", "MultiplayerScore", "MultiplayerXP",
                            "MultiplayerTimePlayed", "MultiplayerFastestWin", "MultiplayerHighestScore",
                            "SingleplayerGamesPlayed", "SingleplayerGamesWon", "SingleplayerXP",
                            "SingleplayerTimePlayed", "SingleplayerFastestWin"})
      stats[key] = 7;
    service->Handle({"/doc/set", Json{{"path", statsPath}, {"fields", stats}}.dump(), token, "b"});
  }
  ~World() {
    // The server was built on a reference to the service, so it goes first; the directory goes
    // last, after the service that opened the database inside it.
    server.reset();
    service.reset();
    std::filesystem::remove_all(dir);
  }
};

World& TheWorld() {
  // A function-local static is initialised once even when several benchmark threads arrive
  // together; the others wait until it is ready.
  static World world;
  return world;
}

void BM_SqliteOwnPointRead(benchmark::State& state) {
  World& world = TheWorld();
  sqlite3* db = nullptr;
  sqlite3_open_v2((world.dir / "bench.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM docs WHERE path = ?1", -1, &stmt, nullptr);
  for (auto _ : state) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so statsPath must stay alive
    // and unchanged while it is bound.
    sqlite3_bind_text(stmt, 1, world.statsPath.data(), static_cast<int>(world.statsPath.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("no row");
    benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
    // Without this reset the next bind would fail with SQLITE_MISUSE, as the statement would still
    // be on its row.
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}

void BM_HttpApiPointRead(benchmark::State& state) {
  World& world = TheWorld();
  KeepAliveClient client(world.server->Port());
  std::string body = Json{{"path", world.statsPath}}.dump();
  std::string reply;
  for (auto _ : state) {
    if (client.Post("/doc/get", body, world.token, &reply) != 200) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(reply);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SqliteOwnPointRead)->Threads(1)->Threads(4)->UseRealTime();
// Wall-clock time is used because requests are served on the server's threads, whose work the
// calling thread's CPU time would miss.
BENCHMARK(BM_HttpApiPointRead)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

}  // namespace
