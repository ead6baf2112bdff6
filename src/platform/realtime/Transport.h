#pragma once
// What a client needs from a connection to a room server: the loopback server and the WebSocket
// client implement it. A transport serves one connection; the client makes a new one per Connect.
#include <memory>
#include <vector>

#include "platform/realtime/Protocol.h"

namespace platform::realtime {

struct TransportEvent {
  enum class Kind {
    Opened,   // the connection is up; the hello has been sent
    Message,  // one server message, in arrival order
    Closed,   // the connection is gone; nothing follows
  };
  Kind kind = Kind::Message;
  std::shared_ptr<const ServerMessage> message;  // Message
  DisconnectCause cause = DisconnectCause::None;  // Closed
  std::string reason;                             // Closed, for the log
};

class Transport {
public:
  virtual ~Transport() = default;  // drops the connection at once if it is still open
  // Starts connecting; Opened (then messages) or Closed follows. The hello goes out first.
  virtual void Open(const ClientMessage& hello) = 0;
  virtual void Send(const ClientMessage& message) = 0;
  // Orderly close; Closed(ClientRequest) follows within the transport's bound.
  virtual void Close() = 0;
  virtual void Flush() = 0;
  // Moves everything received so far to the end of out (main thread).
  virtual void Poll(std::vector<TransportEvent>& out) = 0;
  // Seconds on the server's clock; 0 until synchronised.
  virtual double NetworkTime() const = 0;
};

}  // namespace platform::realtime
