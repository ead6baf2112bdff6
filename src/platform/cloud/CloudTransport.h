#pragma once
// How a client reaches a backend service: the embedded service in-process, or mavo-cloud over
// HTTP and WebSocket. Requests run one at a time, in the order given, off the caller's thread.
#include <functional>
#include <string>

#include "platform/cloud/CloudClient.h"

namespace platform::cloud {

struct ApiCall {
  std::string target;  // "/doc/get"
  std::string body;    // JSON object text
  std::string bearer;  // the session token bound at call time ("" = none)
};

class CloudTransport {
public:
  virtual ~CloudTransport() = default;  // stops its threads; pending requests get status 0

  virtual Readiness CheckReadiness() = 0;
  // done(status, body) runs once on a transport thread; status 0 = the service was not reached.
  virtual void Request(ApiCall call, std::function<void(int status, std::string body)> done) = 0;
  // The listener channel: frames arrive at onFrame, onState(true/false) when it opens or drops
  // (it reconnects by itself). Both run on transport threads, one at a time.
  virtual void StartChannel(std::function<void(std::string frame)> onFrame, std::function<void(bool up)> onState) = 0;
  // Dropped while the channel is down (the client sends its subscriptions again when it is up).
  virtual void SendFrame(std::string frame) = 0;
};

}  // namespace platform::cloud
