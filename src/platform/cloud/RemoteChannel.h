#pragma once
// Internal to src/platform/cloud: the listener WebSocket of the remote client, on an I/O thread
// of its own. It connects, reports up/down, reconnects after a growing delay, and drops frames
// sent while it is down.
#include <functional>
#include <memory>
#include <string>

#include "platform/cloud/RemoteClient.h"

namespace platform::cloud {

class RemoteChannel {
public:
  virtual ~RemoteChannel() = default;  // closes and joins its thread
  virtual void Send(std::string frame) = 0;
};

std::unique_ptr<RemoteChannel> MakeRemoteChannel(const ServiceAddress& address, const RemoteSettings& settings,
                                                 std::function<void(std::string)> onFrame,
                                                 std::function<void(bool)> onState);

}  // namespace platform::cloud
