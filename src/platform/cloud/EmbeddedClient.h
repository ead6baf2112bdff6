#pragma once
// The backend service in-process: the same service logic as mavo-cloud (servers/cloud) on a
// SQLite file, reached without sockets. A fresh game runs its backend this way with nothing else
// running; tests create several clients on one service to play several users.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/cloud/CloudClient.h"
#include "servers/cloud/CloudService.h"

namespace platform::cloud {

class EmbeddedService : public std::enable_shared_from_this<EmbeddedService> {
public:
  // Opens the store named by settings.database (a SQLite path; ":memory:" for a throw-away one).
  // Null with *error when it cannot.
  static std::shared_ptr<EmbeddedService> Open(servers::cloud::ServiceSettings settings, std::string* error = nullptr);
  ~EmbeddedService();

  // A client of this service; it keeps the service alive.
  std::unique_ptr<CloudClient> CreateClient();

  // The service itself, for test hooks (clock, sweep, verified platform links) and seeding.
  servers::cloud::CloudService& Service() { return *_service; }
  // Writes a document as an operator would ("Settings/...", "Shop/..."), bypassing the rules.
  void PutDocument(const std::string& path, const Fields& fields);

  struct Worker;

private:
  EmbeddedService() = default;
  std::unique_ptr<servers::cloud::CloudService> _service;
  std::unique_ptr<Worker> _sweeper;
};

// A client with its own embedded service on the SQLite file at path (the game's default).
// When the file cannot be opened the client reports Readiness::UnavailableStore.
std::unique_ptr<CloudClient> MakeEmbeddedClient(const std::string& databasePath);
// The same on a clock of the caller's (milliseconds since 1970, UTC; called from the service's thread).
std::unique_ptr<CloudClient> MakeEmbeddedClient(const std::string& databasePath, std::function<std::int64_t()> clock);

}  // namespace platform::cloud
