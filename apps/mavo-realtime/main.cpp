// mavo-realtime: the room service. Parses flags, starts the server, waits for SIGINT/SIGTERM.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "servers/realtime/RealtimeServer.h"

namespace {

using platform::Log;
using servers::realtime::ServerSettings;

// The limits and defaults named here are text only. A default takes effect through the initial
// value in ServerSettings, which ParseFlags leaves alone when the flag is absent, so both places
// need the same change.
constexpr const char* kUsage =
    "usage: mavo-realtime [flags]\n"
    "  --port N                   listen port (default 7420; 0 picks a free one)\n"
    "  --bind ADDRESS             listen address (default 127.0.0.1)\n"
    "  --db PATH                  credential store (default ./mavo-realtime.db)\n"
    "  --threads N                I/O threads (default 4)\n"
    "  --max-message-bytes N      largest message accepted (default 262144)\n"
    "  --rate N                   requests per second per connection (default 100; a request\n"
    "                             costs 1, plus 1 per full 4 KiB of its text)\n"
    "  --burst N                  requests tolerated above the rate (default 200)\n"
    "  --hello-timeout-ms N       close a connection that has not said hello by then (default 5000)\n"
    "  --idle-timeout-ms N        drop a silent connection after this (default 10000)\n"
    "  --max-empty-room-ttl-ms N  largest empty-room time-to-live (default 600000)\n"
    "  --max-outgoing N           messages queued for a slow reader before it is dropped (default 4096)\n"
    "  --max-outgoing-bytes N     bytes queued for a slow reader before it is dropped (default 4 MiB)\n"
    "  --max-queued-bytes N       all connections' queues together (default 512 MiB)\n"
    "  --max-room-bytes N         a room's stored properties, its members' included (default 1 MiB)\n"
    "  --max-rooms-per-user N     rooms one user id created that still exist (default 8)\n"
    "  --max-stored-bytes N       all rooms together (default 256 MiB)\n"
    "  --key-file PATH            key of the stored credential hashes (default: the --db path + .key)\n"
    "  --claim-burst N            new user ids one address may claim at once (default 10)\n"
    "  --claims-per-hour N        and then per hour (default 60)\n"
    "  --verbose                  debug logging\n";

// Number is deduced from the settings field, whose type decides which values fit. Text that is
// empty, too large or followed by other characters is refused: "5000ms" stops after 5000, short of
// the end.
template <typename Number> bool ParseNumber(std::string_view text, Number& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// False (with a message) on a bad command line.
bool ParseFlags(int argc, char** argv, ServerSettings& settings) {
  // Each pass takes one flag and, except for --help and --verbose, the argument after it. Later
  // flags overwrite earlier ones.
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      std::cout << kUsage;
      // Ends the process with success before any thread or store exists, so nothing needs to be
      // stopped.
      std::exit(0);
    }
    if (flag == "--verbose") {
      Log::SetMinimumLevel(platform::LogLevel::Debug);
      continue;
    }
    // This comes before the flag is looked up, so an unknown flag in last place is reported as
    // needing a value rather than as unknown.
    if (i + 1 >= argc) {
      std::cerr << "mavo-realtime: " << flag << " needs a value\n" << kUsage;
      return false;
    }
    std::string_view value = argv[++i];
    bool ok = true;
    // Each branch joins parsing and range check in ok. Most limits must be above zero; the
    // empty-room time-to-live and the two claim limits may be zero, a message limit starts at 1024
    // and the burst at 1. With "--burst 0" the parse succeeds, 0 >= 1 fails, and the flag is
    // reported as a bad value.
    if (flag == "--port") ok = ParseNumber(value, settings.port);
    else if (flag == "--bind") settings.bindAddress = value;
    else if (flag == "--db") settings.credentialDb = value;
    else if (flag == "--threads") ok = ParseNumber(value, settings.threads) && settings.threads > 0;
    else if (flag == "--max-message-bytes") ok = ParseNumber(value, settings.maxMessageBytes) && settings.maxMessageBytes >= 1024;
    else if (flag == "--rate") ok = ParseNumber(value, settings.ratePerSecond) && settings.ratePerSecond > 0;
    else if (flag == "--burst") ok = ParseNumber(value, settings.rateBurst) && settings.rateBurst >= 1;
    else if (flag == "--hello-timeout-ms") ok = ParseNumber(value, settings.helloTimeoutMs) && settings.helloTimeoutMs > 0;
    else if (flag == "--idle-timeout-ms") ok = ParseNumber(value, settings.idleTimeoutMs) && settings.idleTimeoutMs > 0;
    else if (flag == "--max-empty-room-ttl-ms") ok = ParseNumber(value, settings.maxEmptyRoomTtlMs) && settings.maxEmptyRoomTtlMs >= 0;
    else if (flag == "--max-outgoing") ok = ParseNumber(value, settings.maxOutgoingMessages) && settings.maxOutgoingMessages > 0;
    else if (flag == "--max-outgoing-bytes") ok = ParseNumber(value, settings.maxOutgoingBytes) && settings.maxOutgoingBytes > 0;
    else if (flag == "--max-queued-bytes") ok = ParseNumber(value, settings.maxQueuedBytes) && settings.maxQueuedBytes > 0;
    else if (flag == "--max-room-bytes") ok = ParseNumber(value, settings.maxRoomBytes) && settings.maxRoomBytes > 0;
    else if (flag == "--max-rooms-per-user") ok = ParseNumber(value, settings.maxRoomsPerUser) && settings.maxRoomsPerUser > 0;
    else if (flag == "--max-stored-bytes") ok = ParseNumber(value, settings.maxStoredBytes) && settings.maxStoredBytes > 0;
    else if (flag == "--key-file") settings.credentialKey = value;
    else if (flag == "--claim-burst") ok = ParseNumber(value, settings.claimBurst) && settings.claimBurst >= 0;
    else if (flag == "--claims-per-hour") ok = ParseNumber(value, settings.claimsPerHour) && settings.claimsPerHour >= 0;
    else {
      std::cerr << "mavo-realtime: unknown flag " << flag << "\n" << kUsage;
      return false;
    }
    // Text settings such as --bind and --db leave ok true; their content is not checked here.
    if (!ok) {
      std::cerr << "mavo-realtime: bad value for " << flag << ": " << value << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Logs go to stdout, one line each.
  Log::SetStderrEnabled(false);
  // The logger treats stdout as a file to open. When that fails, stderr takes over, so start-up
  // errors are not lost.
  if (!Log::OpenFile("/dev/stdout")) Log::SetStderrEnabled(true);

  ServerSettings settings;
  // Code 2 sets a wrong command line apart from a failed start, which returns 1. The settings are
  // not used after a failure, since some fields may already have changed.
  if (!ParseFlags(argc, argv, settings)) return 2;

  // Block the stop signals in every thread; this one waits for them below.
  sigset_t stopSignals;
  // The same set serves twice: it is blocked below and later passed to sigwait, which needs its
  // signals blocked to receive them reliably.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Has to precede the server, because threads take over the mask of the thread that creates them.
  // One unblocked thread would be enough for SIGINT to end the process without Stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A send to a closed connection then reports an error to its caller; the default action of
  // SIGPIPE would end the whole service.
  signal(SIGPIPE, SIG_IGN);

  // Built after the flags are parsed and the mask is set, as it takes the finished settings.
  servers::realtime::RealtimeServer server(settings);
  std::string error;
  if (!server.Start(&error)) return 1;

  int received = 0;
  // The main thread sleeps here for the whole life of the service. A signal sent while the server
  // was starting is still pending and makes this return immediately.
  sigwait(&stopSignals, &received);
  Log::Info("realtime: signal ", received, " received");
  // Stops the server explicitly, so that the last log line is written after the shutdown and not
  // before the destructor runs.
  server.Stop();
  Log::Info("realtime: stopped");
  return 0;
}
