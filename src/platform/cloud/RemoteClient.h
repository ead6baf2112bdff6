#pragma once
// The remote client: requests over HTTP (libcurl) and the listener channel over WebSocket
// (Boost.Beast) to mavo-cloud. Plain http/ws only to a loopback address; any other host needs
// https (the channel then uses wss). Requests run one at a time on a worker thread, in order; the
// channel has an I/O thread of its own and reconnects by itself, sending its subscriptions again.
#include <chrono>
#include <memory>
#include <string>

#include "platform/cloud/CloudClient.h"

namespace platform::cloud {

struct RemoteSettings {
  std::string url = "http://127.0.0.1:7421";  // the service's base address
  std::chrono::milliseconds requestTimeout{30'000};
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds reconnectDelay{500};      // doubles up to maxReconnectDelay
  std::chrono::milliseconds maxReconnectDelay{10'000};
  std::size_t maxReplyBytes = 8u << 20;
};

// A remote client; Readiness::UnavailableBadAddress when the address is not allowed.
std::unique_ptr<CloudClient> MakeRemoteClient(RemoteSettings settings);

// Parsed service address: scheme "http" or "https", host, port. False when unreadable or when
// plain http names a host that is not loopback.
struct ServiceAddress {
  bool secure = false;
  std::string host;
  std::uint16_t port = 0;
};
bool ParseServiceAddress(const std::string& url, ServiceAddress& out);

}  // namespace platform::cloud
