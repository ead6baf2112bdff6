// A remote client destroyed at any moment returns promptly: with its channel connecting, in the
// WebSocket handshake, connected, after the service died, and with a request under way.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "ClientSuite.h"
#include "CloudProcess.h"
#include "platform/cloud/RemoteClient.h"
#include "support/TempDir.h"

namespace cloud_test {
namespace {

// Aborts the whole test program when a destructor has not returned in time: a hang fails the
// run with a message instead of blocking it.
class Watchdog {
public:
  // _thread is declared last and so is started last, when the mutex, the condition variable and
  // _done that Watch uses already exist. Keep that order.
  explicit Watchdog(std::string what) : _what(std::move(what)), _thread([this] { Watch(); }) {}
  ~Watchdog() {
    {
      // The flag is set under the lock, so the change cannot slip in between the watcher's test of
      // it and its sleep, which would lose the wake-up. The join then keeps the members alive
      // until the watcher has left.
      std::lock_guard lock(_mutex);
      _done = true;
    }
    _wake.notify_all();
    _thread.join();
  }

private:
  void Watch() {
    std::unique_lock lock(_mutex);
    // True means that the destructor finished, even if it did so before this wait began; false
    // means that 20 seconds went by.
    if (_wake.wait_for(lock, std::chrono::seconds(20), [&] { return _done; })) return;
    std::fprintf(stderr, "FATAL: destroying the client %s did not return within 20 s\n", _what.c_str());
    std::fflush(stderr);
    std::abort();
  }
  std::string _what;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _done = false;
  std::thread _thread;
};

// The watchdog lives from just before the reset to just after it, so only the client's destructor
// is timed. The caller's pointer is empty afterwards.
void DestroyPromptly(std::unique_ptr<CloudClient>& client, const std::string& moment) {
  Watchdog watchdog(moment);
  client.reset();
}

// Accepts connections on loopback and reads whatever comes, never answering a byte.
class SilentServer {
public:
  // Binding with port 0 lets the system pick a free port, which getsockname then reads back. If a
  // step fails, port stays 0 and no thread starts; the test checks for that.
  SilentServer() {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listener, 64) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe(_wake) != 0)
      return;
    port = ntohs(address.sin_port);
    _thread = std::thread([this] { Loop(); });
  }
  // One byte in the pipe ends a poll that has no timeout. The descriptors are closed only after
  // the join, since the loop still uses them until then.
  ~SilentServer() {
    if (_thread.joinable()) {
      char byte = 0;
      (void)!::write(_wake[1], &byte, 1);
      _thread.join();
    }
    for (int fd : {_listener, _wake[0], _wake[1]})
      if (fd >= 0) ::close(fd);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  // Waits until a whole request head (an upgrade or a POST) has come in on some connection.
  bool WaitForRequest(const std::string& start) {
    std::unique_lock lock(_mutex);
    return _seen.wait_for(lock, std::chrono::seconds(20), [&] {
      // The text must begin with the given start and contain the blank line that ends a request
      // head. A head may arrive in several pieces, so it is tested again after each one.
      for (const std::string& text : _received)
        if (text.rfind(start, 0) == 0 && text.find("\r\n\r\n") != std::string::npos) return true;
      return false;
    });
  }

  int port = 0;

private:
  void Loop() {
    struct Client {
      int fd;
      std::size_t index;  // into _received
    };
    std::vector<Client> clients;
    while (true) {
      // Entry 0 is the wake pipe, entry 1 the listener, and client i sits at i + 2, which is why
      // the loop below subtracts 2.
      std::vector<pollfd> polls{{_wake[0], POLLIN, 0}, {_listener, POLLIN, 0}};
      for (const Client& c : clients) polls.push_back({c.fd, POLLIN, 0});
      if (::poll(polls.data(), polls.size(), -1) < 0 || polls[0].revents) break;
      for (std::size_t i = 2; i < polls.size(); ++i) {
        if (!polls[i].revents) continue;
        char buffer[4096];
        ssize_t n = ::recv(polls[i].fd, buffer, sizeof buffer, 0);
        if (n <= 0) {  // the client left
          ::close(clients[i - 2].fd);
          // Only marked here and erased after the loop: erasing at once would shift the later
          // clients away from their poll entries.
          clients[i - 2].fd = -1;
          continue;
        }
        std::lock_guard lock(_mutex);
        _received[clients[i - 2].index].append(buffer, static_cast<std::size_t>(n));
        _seen.notify_all();
      }
      std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
      if (polls[1].revents & POLLIN) {
        int fd = ::accept(_listener, nullptr, nullptr);
        if (fd >= 0) {
          std::lock_guard lock(_mutex);
          // The index is the size before the new text is added, so the third connection gets 2.
          // Texts are not removed when a client leaves, so the indexes stay valid.
          clients.push_back({fd, _received.size()});
          _received.emplace_back();
        }
      }
    }
    for (const Client& c : clients) ::close(c.fd);
  }

  int _listener = -1;
  int _wake[2] = {-1, -1};
  std::mutex _mutex;
  std::condition_variable _seen;
  std::vector<std::string> _received;  // per accepted connection, in order
  std::thread _thread;
};

std::unique_ptr<CloudClient> ClientFor(const std::string& url) {
  RemoteSettings settings;
  settings.url = url;
  return MakeRemoteClient(settings);
}

// Three fresh clients, each destroyed at a later point. Since the server does not reply, the
// destructor has to break off the wait by itself.
TEST(RemoteClientShutdown, ReturnsPromptlyAgainstAServerThatNeverAnswers) {
  SilentServer server;
  ASSERT_GT(server.port, 0);

  auto fresh = ClientFor(server.Url());
  fresh->Listen("Settings/VersionSettings", [](const DocumentSnapshot&) {});
  DestroyPromptly(fresh, "right after its channel started");

  auto handshaking = ClientFor(server.Url());
  handshaking->Listen("Settings/VersionSettings", [](const DocumentSnapshot&) {});
  // A complete upgrade request has arrived and will get no answer, so the client is certain to be
  // waiting in the handshake.
  ASSERT_TRUE(server.WaitForRequest("GET /listen "));
  DestroyPromptly(handshaking, "in the middle of the WebSocket handshake");

  auto requesting = ClientFor(server.Url());
  // The handle outlives the client. Destroying the client must still complete it, with a network
  // error, or whoever waits on it would hang.
  CloudHandle pending = requesting->Get("Settings/VersionSettings");
  ASSERT_TRUE(server.WaitForRequest("POST /doc/get "));
  DestroyPromptly(requesting, "with a request waiting for its reply");
  ASSERT_TRUE(pending->WaitForTests(std::chrono::seconds(20)));
  EXPECT_EQ(pending->Result().error, CloudError::Network);
}

TEST(RemoteClientShutdown, ReturnsPromptlyAgainstTheService) {
  testing_support::TempDir dir(false);
  CloudProcess process((dir / "cloud.db").string());
  ASSERT_TRUE(process.Running()) << process.process->output;

  // Destroyed while resolving, connecting or shaking hands, whichever it reached: the moment
  // differs from round to round.
  for (int round = 0; round < 40; ++round) {
    auto client = ClientFor(process.Url());
    client->Listen("Settings/VersionSettings", [](const DocumentSnapshot&) {});
    // Yields from 0 times in the first round to 1,950 in the last, which moves the destruction
    // along the stages of opening a channel.
    for (int spin = 0; spin < round * 50; ++spin) std::this_thread::yield();
    DestroyPromptly(client, "while its channel was opening (round " + std::to_string(round) + ")");
  }

  auto connected = ClientFor(process.Url());
  bool snapshot = false;
  connected->Listen("Settings/VersionSettings", [&](const DocumentSnapshot&) { snapshot = true; });
  ASSERT_TRUE(PumpUntil(*connected, [&] { return snapshot; }));

  // This client stays connected until the service is killed. Its first snapshot only marks the
  // channel as up; later ones record their error in dropped.
  auto orphaned = ClientFor(process.Url());
  CloudError dropped = CloudError::None;
  bool seen = false;
  orphaned->Listen("Settings/VersionSettings", [&](const DocumentSnapshot& s) {
    if (!seen) seen = true;
    else dropped = s.error;
  });
  ASSERT_TRUE(PumpUntil(*orphaned, [&] { return seen; }));

  DestroyPromptly(connected, "with its channel connected");

  // SIGKILL gives the service no chance to close its connections in an orderly way. Wait makes
  // sure that it is gone before the client is expected to notice.
  process.process->Signal(SIGKILL);
  process.process->Wait();
  // The listener must be told of the loss before the client is destroyed, so the destructor runs
  // after the drop has been noticed and not during it.
  ASSERT_TRUE(PumpUntil(*orphaned, [&] { return dropped != CloudError::None; }));
  EXPECT_EQ(dropped, CloudError::Network);
  DestroyPromptly(orphaned, "after the service died");
}

}  // namespace
}  // namespace cloud_test
