#pragma once
// Internal to servers/realtime: what the listener, the connections and the core strand share.
// Included only by RealtimeServer.cpp and Connection.cpp (Beast stays in those two files).
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "ClaimLimiter.h"
#include "LoopWatch.h"
#include "SweepCursor.h"
#include "RealtimeServer.h"

namespace servers::realtime {

namespace net = boost::asio;
using tcp = net::ip::tcp;

class Connection;

inline constexpr std::int64_t kNever = INT64_MAX;

// The clock of connection deadlines: steady, unlike the epoch clock of the rooms, which tests move.
inline std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct RealtimeServer::Impl {
  explicit Impl(ServerSettings s);

  // With one I/O thread nothing runs concurrently: connections and the core use the context
  // itself, and a hand-over between them is a direct call. With more, each has its own strand.
  bool OneThread() const { return settings.threads <= 1; }
  net::any_io_executor NewStrand() { return OneThread() ? net::any_io_executor(ioc.get_executor()) : net::make_strand(ioc); }

  std::int64_t NowMs() const { return settings.clock(); }
  // Core strand only: one encoding per broadcast, shared by every recipient.
  std::shared_ptr<const std::string> EncodeShared(const std::shared_ptr<const platform::realtime::ServerMessage>& m);

  void Register(const std::shared_ptr<Connection>& connection);
  void Unregister(Connection* connection);

  ServerSettings settings;
  // One thread runs the context when OneThread(): asio then keeps the handlers a handler posts in
  // a queue of that thread's own, without the scheduler's lock.
  net::io_context ioc{OneThread() ? 1 : BOOST_ASIO_CONCURRENCY_HINT_DEFAULT};
  net::any_io_executor coreStrand;
  std::unique_ptr<platform::realtime::CredentialStore> credentials;
  std::unique_ptr<ClaimLimiter> claims;
  std::unique_ptr<net::thread_pool> authPool;
  std::unique_ptr<platform::realtime::RoomCore> core;  // touched only on coreStrand
  std::optional<tcp::acceptor> acceptor;
  std::optional<net::steady_timer> tickTimer;
  std::optional<net::steady_timer> sweepTimer;  // connection deadlines
  std::int64_t nextPruneMs = 0;  // steady clock: when the claim budgets are next pruned
  LoopWatch loopWatch;
  std::vector<std::thread> threads;
  std::uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::atomic<std::size_t> queuedBytes{0};  // every connection's backlog
  bool started = false;

  std::shared_ptr<const platform::realtime::ServerMessage> lastEncoded;
  std::shared_ptr<const std::string> lastText;

  std::mutex registryMutex;
  std::condition_variable registryEmptied;
  // Every connection, in no order; each knows its index (Connection::registryIndex), so one
  // leaves in constant time. The sweep of their deadlines walks it a slice at a time: at most
  // 256 connections a step, each connection about every 250 ms (deadlines are that late at most).
  std::vector<std::weak_ptr<Connection>> registry;
  SweepCursor sweepCursor{256, 10, std::chrono::milliseconds(250)};
};

}  // namespace servers::realtime
