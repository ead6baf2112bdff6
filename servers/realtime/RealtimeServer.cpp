/*
 * Takes the server from opening its socket to joining its threads. Start builds the credential
 * store, the room core and the acceptor before any thread runs, then sets off the accept, tick and
 * sweep loops, each of which arms itself again from its own handler until stopping is set. The
 * registry holds connections weakly under a mutex; the sweep walks it, and Stop waits for it to
 * become empty. Queries from outside are posted to the core strand and block until it answers.
 */
#include "RealtimeServer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>

#include <chrono>
#include <future>

#include "Connection.h"
#include "platform/base/Log.h"

namespace servers::realtime {

using platform::Log;
using namespace platform::realtime;

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(250);
constexpr std::int64_t kPruneIntervalMs = 25'000;  // between prunes of the claim budgets
constexpr auto kGoodbyeTime = std::chrono::seconds(2);

std::int64_t SystemNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Runs fn on the core strand and waits for its result.
template <typename Fn> auto OnCore(RealtimeServer::Impl& impl, Fn fn) {
  using Result = decltype(fn());
  std::promise<Result> promise;
  auto future = promise.get_future();
  // Capturing this frame by reference works because future.get() holds the frame until the value
  // is set. Called on the core strand itself, it would wait for a handler that cannot run.
  net::post(impl.coreStrand, [&] { promise.set_value(fn()); });
  return future.get();
}

void Accept(RealtimeServer::Impl& impl) {
  // With more than one thread each connection gets its own strand; the core has another.
  impl.acceptor->async_accept(impl.NewStrand(), [&impl](beast::error_code ec, tcp::socket socket) {
    // Closing the acceptor completes the pending accept with operation_aborted; the stopping test
    // also turns away a socket accepted just before that.
    if (ec == net::error::operation_aborted || impl.stopping) return;
    if (ec) {
      Log::Warning("realtime: accept: ", ec.message());
    } else {
      beast::error_code ignored;
      // Sends small messages without waiting for earlier ones to be acknowledged. A failure here
      // does not cost the connection.
      socket.set_option(tcp::no_delay(true), ignored);
      auto connection = std::make_shared<Connection>(std::move(socket), impl);
      // Comes before the connection starts, because Unregister finds the entry through the
      // registryIndex set here.
      impl.Register(connection);
      connection->Start();
    }
    Accept(impl);
  });
}

// The next wait begins after the tick is done, so ticks cannot pile up. The timer runs on
// coreStrand, which lets the handler touch the core.
void ArmTick(RealtimeServer::Impl& impl) {
  impl.tickTimer->expires_after(kTickInterval);
  impl.tickTimer->async_wait([&impl](beast::error_code ec) {
    if (ec || impl.stopping) return;
    impl.core->Tick();
    ArmTick(impl);
  });
}

// Checks the connections' deadlines a bounded slice at a time (see SweepCursor), so that no
// step holds a thread, or the registry's lock, for long however many connections there are.
void ArmSweep(RealtimeServer::Impl& impl, std::chrono::microseconds delay) {
  impl.sweepTimer->expires_after(delay);
  impl.sweepTimer->async_wait([&impl](beast::error_code ec) {
    if (ec || impl.stopping) return;
    std::int64_t now = SteadyMs();
    SweepCursor::Slice slice;
    {
      std::lock_guard lock(impl.registryMutex);
      std::size_t size = impl.registry.size();
      // For 1000 connections this gives 100 entries and a next step in 25 ms; for 5120, 256
      // entries and 12.5 ms. An empty registry gives a count of zero, so the modulo below is not
      // reached.
      slice = impl.sweepCursor.Next(size);
      for (std::size_t i = 0; i < slice.count; ++i)
        if (auto connection = impl.registry[(slice.first + i) % size].lock()) connection->Check(now);
    }
    if (now >= impl.nextPruneMs) {
      // nextPruneMs starts at zero: the first sweep only schedules a prune, 25 seconds ahead.
      if (impl.nextPruneMs != 0) impl.claims->Prune(now);
      impl.nextPruneMs = now + kPruneIntervalMs;
    }
    ArmSweep(impl, slice.next);
  });
}

}  // namespace

// settings is declared before ioc, whose initializer reads the thread count. NewStrand needs both,
// so the strand is made in the body.
RealtimeServer::Impl::Impl(ServerSettings s) : settings(std::move(s)) {
  coreStrand = NewStrand();
  if (!settings.clock) settings.clock = SystemNowMs;
}

std::shared_ptr<const std::string> RealtimeServer::Impl::EncodeShared(const std::shared_ptr<const ServerMessage>& m) {
  // Compares addresses, not contents, so a broadcast is encoded once only if its recipients are
  // given the same object. Holding lastEncoded keeps that object alive; otherwise a new message
  // could reuse its address and be sent with the old text.
  if (m != lastEncoded) {
    lastText = std::make_shared<const std::string>(Encode(*m));
    lastEncoded = m;
  }
  return lastText;
}

void RealtimeServer::Impl::Register(const std::shared_ptr<Connection>& connection) {
  std::lock_guard lock(registryMutex);
  connection->registryIndex = registry.size();
  registry.push_back(connection);
}

void RealtimeServer::Impl::Unregister(Connection* connection) {
  std::lock_guard lock(registryMutex);
  std::size_t index = connection->registryIndex;
  // A second call finds another connection, or none, at the index and changes nothing. The
  // connection must still be owned by a shared pointer, since an expired entry locks to null and
  // would not match.
  if (index >= registry.size() || registry[index].lock().get() != connection) return;
  if (index + 1 != registry.size()) {
    // The last entry fills the gap: removing A from A, B, C leaves C, B, and C's index becomes 0.
    registry[index] = std::move(registry.back());
    if (auto moved = registry[index].lock()) moved->registryIndex = index;
  }
  registry.pop_back();
  if (registry.empty()) registryEmptied.notify_all();
}

RealtimeServer::RealtimeServer(ServerSettings settings) : _impl(std::make_unique<Impl>(std::move(settings))) {}

RealtimeServer::~RealtimeServer() { Stop(); }

bool RealtimeServer::Start(std::string* error) {
  Impl& impl = *_impl;
  auto fail = [&](std::string why) {
    Log::Error("realtime: ", why);
    if (error) *error = why;
    return false;
  };
  if (impl.started) return fail("already started");
  beast::error_code ec;
  auto address = net::ip::make_address(impl.settings.bindAddress, ec);
  if (ec) return fail("bad bind address " + impl.settings.bindAddress);
  std::string storeError;
  std::string keyPath = impl.settings.credentialKey;
  // The default database gets the key path mavo-realtime.db.key; an in-memory one has no file to
  // put a key beside, so the path stays empty.
  if (keyPath.empty() && impl.settings.credentialDb != ":memory:") keyPath = impl.settings.credentialDb + ".key";
  impl.credentials = CredentialStore::Open(impl.settings.credentialDb, keyPath, &storeError);
  if (!impl.credentials) return fail(storeError);
  impl.claims = std::make_unique<ClaimLimiter>(impl.settings.claimBurst, impl.settings.claimsPerHour);

  CoreSettings core;
  core.maxEmptyRoomTtlMs = impl.settings.maxEmptyRoomTtlMs;
  core.masterSilenceMs = impl.settings.masterSilenceMs;
  core.maxRoomBytes = impl.settings.maxRoomBytes;
  core.maxRoomsPerUser = impl.settings.maxRoomsPerUser;
  core.maxStoredBytes = impl.settings.maxStoredBytes;
  impl.core = std::make_unique<RoomCore>(core, impl.settings.clock);

  tcp::endpoint endpoint(address, impl.settings.port);
  impl.acceptor.emplace(impl.ioc);
  impl.acceptor->open(endpoint.protocol(), ec);
  // Once a step fails the later ones are skipped, so ec still holds the first error at the check
  // below. The option has to be set before bind to have an effect on it.
  if (!ec) impl.acceptor->set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) impl.acceptor->bind(endpoint, ec);
  if (!ec) impl.acceptor->listen(net::socket_base::max_listen_connections, ec);
  if (ec) return fail("cannot listen on " + impl.settings.bindAddress + ":" + std::to_string(impl.settings.port) + ": " + ec.message());
  impl.port = impl.acceptor->local_endpoint().port();

  impl.authPool = std::make_unique<net::thread_pool>(std::max(1, impl.settings.authThreads));
  impl.tickTimer.emplace(impl.coreStrand);
  impl.sweepTimer.emplace(impl.NewStrand());
  // No thread runs the context yet, so these handlers start only after the setup is finished. They
  // also give run() work, without which it would return at once.
  Accept(impl);
  net::post(impl.coreStrand, [&impl] { ArmTick(impl); });
  net::post(impl.sweepTimer->get_executor(), [&impl] { ArmSweep(impl, std::chrono::milliseconds(25)); });
  impl.loopWatch.Start(impl.NewStrand());  // its timer and its summary on one strand
  impl.started = true;
  for (int i = 0; i < std::max(1, impl.settings.threads); ++i) impl.threads.emplace_back([&impl] { impl.ioc.run(); });
  Log::Info("mavo-realtime listening on ", impl.settings.bindAddress, ":", impl.port);
  return true;
}

std::uint16_t RealtimeServer::Port() const { return _impl->port; }

void RealtimeServer::Stop() {
  Impl& impl = *_impl;
  // After a Start that failed there is nothing to stop. The exchange lets just the first caller
  // through.
  if (!impl.started || impl.stopping.exchange(true)) return;
  Log::Info("realtime: stopping");
  impl.loopWatch.Stop();
  net::post(impl.ioc, [&impl] {
    beast::error_code ignored;
    impl.acceptor->close(ignored);
    impl.tickTimer->cancel();
  });
  net::post(impl.sweepTimer->get_executor(), [&impl] { impl.sweepTimer->cancel(); });
  std::vector<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard lock(impl.registryMutex);
    // Strong pointers are collected under the lock but used after it is released, since Unregister
    // takes the same mutex. They are dropped before the wait so as not to keep connections alive.
    for (auto& weak : impl.registry)
      if (auto connection = weak.lock()) connections.push_back(connection);
  }
  for (auto& connection : connections) connection->Shutdown();
  connections.clear();
  {
    // Give the goodbyes a moment to go out; a peer that does not answer is cut off.
    std::unique_lock lock(impl.registryMutex);
    // The wait releases the mutex, so connections can unregister meanwhile, and ends early when
    // the last one has.
    impl.registryEmptied.wait_for(lock, kGoodbyeTime, [&] { return impl.registry.empty(); });
  }
  // Handlers still queued are not run after this. The I/O threads and the pool are joined before
  // the core goes, so none of them can be using it.
  impl.ioc.stop();
  for (auto& thread : impl.threads) thread.join();
  impl.threads.clear();
  impl.authPool->join();
  // Connections still held by the core or by pending handlers go with these.
  impl.core.reset();
  impl.lastEncoded.reset();
  impl.lastText.reset();
  impl.registry.clear();
}

std::vector<RoomInfo> RealtimeServer::Rooms() {
  return OnCore(*_impl, [this] { return _impl->core->Rooms(); });
}

std::optional<RoomInfo> RealtimeServer::FindRoom(const std::string& name) {
  return OnCore(*_impl, [this, &name] { return _impl->core->FindRoom(name); });
}

std::size_t RealtimeServer::ConnectionCount() {
  return OnCore(*_impl, [this] { return _impl->core->ConnectionCount(); });
}

void RealtimeServer::Tick() {
  OnCore(*_impl, [this] {
    _impl->core->Tick();
    // OnCore passes fn's result to set_value, so fn has to return something.
    return true;
  });
}

}  // namespace servers::realtime
