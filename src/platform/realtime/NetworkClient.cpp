/*
 * Connects ProtocolClient to a WebSocket transport and a stored credential, and implements the
 * notification counter of WakeSignal.
 */
#include "platform/realtime/NetworkClient.h"

#include "platform/realtime/Credential.h"

namespace platform::realtime {

void WakeSignal::Notify() {
  {
    std::lock_guard lock(_mutex);
    ++_count;
  }
  _changed.notify_all();
}

bool WakeSignal::WaitFor(std::uint64_t* seen, std::chrono::milliseconds timeout) {
  std::unique_lock lock(_mutex);
  // Comparing counts also catches a Notify() that came before the wait began.
  bool woke = _changed.wait_for(lock, timeout, [&] { return _count != *seen; });
  *seen = _count;
  return woke;
}

// The base is built before _settings, so the factory captures this and must not run until
// construction is over.
NetworkClient::NetworkClient(NetworkSettings settings)
    : ProtocolClient([this] { return MakeWebSocketTransport(_settings); }), _settings(std::move(settings)) {
  std::filesystem::path path = _settings.credentialPath;
  SetCredentialSource([path] {
    return LoadOrCreateCredential(path.empty() ? DefaultCredentialPath() : path).value_or(std::string());
  });
}

std::unique_ptr<NetworkClient> MakeNetworkClient(NetworkSettings settings) {
  return std::make_unique<NetworkClient>(std::move(settings));
}

}  // namespace platform::realtime
