// mavo-cloud: the backend service. Parses flags, opens the store, serves HTTP and the listener
// WebSocket, stops cleanly on SIGINT/SIGTERM.
#include <signal.h>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/crypto/Sha256.h"
#include "servers/cloud/CloudService.h"
#include "servers/cloud/HttpServer.h"

namespace {

using platform::Log;
using namespace servers::cloud;

// The defaults quoted in this text are copies: ParseFlags writes just the fields whose flags are
// given, so the effective defaults are the initial values in ServiceSettings and HttpSettings.
// Change both together.
constexpr const char* kUsage =
    "usage: mavo-cloud [flags]\n"
    "  --port N                 listen port (default 7421; 0 picks a free one)\n"
    "  --bind ADDRESS           listen address (default 127.0.0.1)\n"
    "  --db PATH|URL            SQLite file (default ./mavo-cloud.db) or postgresql://... URL\n"
    "  --threads N              I/O threads (default 2)\n"
    "  --workers N              request workers (default 4)\n"
    "  --max-body-bytes N       largest request accepted (default 262144)\n"
    "  --initial-coins N        a new player's coins (default 1000)\n"
    "  --bundle-id TEXT         the game's bundle id the competition listing answers (default: any)\n"
    "  --hash interactive|minimum  Argon2id cost (default interactive; minimum is for tests)\n"
    "  --mail-outbox DIR        folder for password-recovery messages, one .eml file each, for a mailer\n"
    "                           to deliver (default: none written)\n"
    "  --public-url URL         the service's address as players reach it, for recovery links\n"
    "                           (default http://BIND:PORT)\n"
    "  --verbose                debug logging\n"
    "environment:\n"
    "  MAVO_CLOUD_OPERATOR_TOKEN  a bearer token with operator rights (writes Settings/* and Shop/*)\n";

// The type of the target field sets the accepted range, as from_chars fails on a number that does
// not fit. The end check makes the whole text count: "80x" parses as 80 but stops at the x, so it
// is refused.
template <typename Number> bool ParseNumber(std::string_view text, Number& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Walks the arguments once, so a repeated flag keeps its last value. On false the settings may be
// partly filled and must not be used.
bool ParseFlags(int argc, char** argv, ServiceSettings& service, HttpSettings& http) {
  bool publicUrlSet = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    // Flags without a value are handled before the check for a following argument, so they may
    // stand last on the command line.
    if (flag == "--verbose") {
      Log::SetMinimumLevel(platform::LogLevel::Debug);
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << "mavo-cloud: " << flag << " needs a value\n" << kUsage;
      return false;
    }
    std::string_view value = argv[++i];
    bool ok = true;
    // The range test after && runs on a successfully parsed number; either failure clears ok and
    // ends in the shared message below the chain.
    if (flag == "--port") ok = ParseNumber(value, http.port);
    else if (flag == "--bind") http.bindAddress = value;
    else if (flag == "--db") service.database = value;
    else if (flag == "--threads") ok = ParseNumber(value, http.ioThreads) && http.ioThreads > 0;
    else if (flag == "--workers") ok = ParseNumber(value, http.workerThreads) && http.workerThreads > 0;
    else if (flag == "--max-body-bytes") ok = ParseNumber(value, service.maxBodyBytes) && service.maxBodyBytes >= 1024;
    else if (flag == "--initial-coins") ok = ParseNumber(value, service.newPlayerInitialCoins) && service.newPlayerInitialCoins >= 0;
    else if (flag == "--bundle-id") service.bundleId = value;
    else if (flag == "--mail-outbox") service.mailOutbox = value;
    else if (flag == "--public-url") {
      service.publicBaseUrl = value;
      while (!service.publicBaseUrl.empty() && service.publicBaseUrl.back() == '/') service.publicBaseUrl.pop_back();
      ok = service.publicBaseUrl.starts_with("https://") || service.publicBaseUrl.starts_with("http://");
      publicUrlSet = true;
    }
    else if (flag == "--hash") {
      if (value == "interactive") service.passwordCost = PasswordCost::Interactive();
      else if (value == "minimum") service.passwordCost = PasswordCost::Minimum();
      else ok = false;
    } else {
      std::cerr << "mavo-cloud: unknown flag " << flag << "\n" << kUsage;
      return false;
    }
    if (!ok) {
      std::cerr << "mavo-cloud: bad value for " << flag << "\n";
      return false;
    }
  }
  // Built after the loop because --bind and --port may come in any order, and after --public-url
  // too.
  if (!publicUrlSet) service.publicBaseUrl = "http://" + http.bindAddress + ":" + std::to_string(http.port);
  return true;
}

// The database location without a password, for the log.
std::string Redacted(const std::string& location) {
  auto scheme = location.find("://");
  auto at = location.rfind('@');
  // A plain file path has no scheme and is returned unchanged.
  if (scheme == std::string::npos || at == std::string::npos || at < scheme) return location;
  return location.substr(0, scheme + 3) + "***" + location.substr(at);
}

}  // namespace

int main(int argc, char** argv) {
  Log::SetStderrEnabled(false);
  // If stdout cannot be opened as the log file, stderr is switched back on so that messages still
  // have somewhere to go.
  if (!Log::OpenFile("/dev/stdout")) Log::SetStderrEnabled(true);

  ServiceSettings serviceSettings;
  HttpSettings httpSettings;
  // Exit code 2 means a bad command line; 1 means the store or the server failed to start.
  if (!ParseFlags(argc, argv, serviceSettings, httpSettings)) return 2;
  // An empty variable counts as unset, so the hash of an empty text is not stored as the operator
  // token. The settings receive the hash, not the token itself.
  if (const char* token = std::getenv("MAVO_CLOUD_OPERATOR_TOKEN"); token && *token)
    serviceSettings.operatorTokenHash = platform::Sha256Hex(token);

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit this mask, so it has to be set before the service and the server are
  // created. A thread without it could receive SIGTERM and end the process by the default action,
  // skipping the orderly stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  auto service = CloudService::Open(serviceSettings, &error);
  if (!service) {
    Log::Error("cloud: cannot open the store ", Redacted(serviceSettings.database), ": ", error);
    return 1;
  }
  HttpServer server(httpSettings, *service);
  if (!server.Start(&error)) return 1;

  int received = 0;
  // A stop signal that arrived during start-up stayed pending because of the mask, and is picked
  // up here at once.
  sigwait(&stopSignals, &received);
  Log::Info("cloud: signal ", received, " received");
  // The server works on a reference to the service, so it stops first. The server object itself is
  // destroyed at return, when the service is already gone.
  server.Stop();
  service.reset();
  Log::Info("cloud: stopped");
  return 0;
}
