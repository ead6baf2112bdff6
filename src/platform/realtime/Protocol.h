#pragma once
// The room service's messages, shared by the clients, the loopback server and mavo-realtime.
// The wire form is one JSON object per WebSocket text frame; docs/realtime-protocol.md is its
// reference. Decoding is defensive: outside input yields a message or an error text, never a throw.
//
// Index: [ops] [limits] [messages] [codec]
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/realtime/Types.h"

namespace platform::realtime {

// ---- [ops] -------------------------------------------------------------------------------------
// Requests a client sends. Each carries "seq", the connection's request number.
enum class ClientOp {
  Hello,           ///< first message: app version, user id, credential
  CreateRoom,      ///< room name, options, own player properties
  JoinRoom,        ///< room name, own player properties
  JoinRandomRoom,  ///< expected lobby values, expected seat limit, own player properties
  LeaveRoom,       ///< leave the current room
  SetRoomProps,    ///< master only: one atomic room-property write
  SetPlayerProps,  ///< one atomic write of the sender's own player properties
  SetRoomState,    ///< master only: seat limit and/or visibility
  SetMaster,       ///< hand the master role to an actor
  Rpc,             ///< remote call to the master or to all
  Ping,            ///< keep-alive and clock sample
};

// Replies and events the server sends. Replies carry "re" (the request's seq); room events
// carry "ev", the room's event number, increasing in the room's one total order.
enum class ServerOp {
  Welcome,       ///< reply to Hello: authenticated, in the matchmaking stage
  Pong,          ///< reply to Ping: the client's time echoed, the server's epoch time
  Error,         ///< a request was refused or malformed; the connection stays up
  Joined,        ///< reply to a create or join: the room snapshot at the join point
  JoinFailed,    ///< reply to a create or join: code and message
  Left,          ///< reply to LeaveRoom
  PlayerEntered, ///< event: a member joined
  PlayerLeft,    ///< event: a member left; carries the new master when it changed
  MasterChanged, ///< event: SetMaster was honoured
  RoomProps,     ///< event: a room-property write (or, to one writer, a correction)
  RoomState,     ///< event: seat limit / visibility changed (or, to one writer, a correction)
  PlayerProps,   ///< event: a member's player-property write
  Rpc,           ///< event: a remote call, stamped with its sender
  Closing,       ///< the server is about to close this connection, with the cause
  ToNameServer,  ///< the client must repeat the handshake (it lost its room)
};

const char* WireName(ClientOp op);
const char* WireName(ServerOp op);

// ---- [limits] ----------------------------------------------------------------------------------
// Field bounds every decoder enforces. The whole-message size limit is a setting of each side.
namespace Limits {
inline constexpr std::size_t DefaultMaxMessageBytes = 256 * 1024;
inline constexpr std::size_t MaxNameBytes = 128;       // room names, user ids
inline constexpr std::size_t MaxVersionBytes = 64;
inline constexpr std::size_t MinCredentialBytes = 16;
inline constexpr std::size_t MaxCredentialBytes = 128;
inline constexpr std::size_t MaxKeyBytes = 64;         // property keys, lobby keys
inline constexpr std::size_t MaxTableEntries = 2048;   // keys per table or write (a 4-seat game state has ~450)
inline constexpr std::size_t MaxLobbyKeys = 32;
inline constexpr std::size_t MaxChannelBytes = 64;     // rpc channel and method names
inline constexpr std::size_t MaxRpcArgs = 256;
inline constexpr std::size_t MaxMembers = 256;         // members listed in one snapshot
inline constexpr std::int64_t MaxSeq = (std::int64_t{1} << 53);
// Objects and arrays inside one another, the message itself counted: a room snapshot needs 5.
inline constexpr int MaxNesting = 8;
// Values in one request, members and elements at every level: two full tables and some.
inline constexpr std::size_t MaxRequestValues = 2 * MaxTableEntries + 256;
}  // namespace Limits

// ---- [messages] --------------------------------------------------------------------------------
// One flat record per direction; each op uses the fields its comment in the docs lists.
struct ClientMessage {
  ClientOp op = ClientOp::Ping;
  std::int64_t seq = 0;
  // Hello
  std::string appVersion;
  std::string userId;
  std::string credential;
  bool batch = false;  // the client reads frames of several messages (SplitFrame)
  // CreateRoom, JoinRoom
  std::string room;
  RoomOptions options;            // CreateRoom
  PropertyTable player;           // CreateRoom, JoinRoom, JoinRandomRoom: the whole own record
  // JoinRandomRoom
  PropertyTable expected;
  int expectedMaxPlayers = 0;
  // SetRoomProps, SetPlayerProps
  PropertyChanges changes;
  // SetRoomState
  std::optional<int> maxPlayers;
  std::optional<bool> isVisible;
  // SetMaster
  int actor = 0;
  // Rpc
  std::string channel;
  std::string method;
  RpcTarget target = RpcTarget::All;
  RpcArgs args;
  // Ping
  double clientTime = 0;
};

struct MemberInfo {
  int actor = 0;
  std::string userId;
  PropertyTable properties;
};

struct RoomSnapshot {
  std::string name;
  int maxPlayers = 0;
  bool isVisible = true;
  bool isOpen = true;
  PropertyTable properties;
  int master = 0;
  int you = 0;                      // the receiver's own actor number
  std::vector<MemberInfo> members;  // ascending actor number
};

struct ServerMessage {
  ServerOp op = ServerOp::Error;
  std::int64_t re = 0;   // the request answered; 0 for events
  std::int64_t ev = 0;   // the room event number; 0 outside rooms
  // Error, JoinFailed, Closing
  int code = 0;
  std::string message;
  DisconnectCause cause = DisconnectCause::None;  // Closing
  // Welcome, Pong
  double serverTime = 0;
  double clientTime = 0;  // Pong
  // Joined
  RoomSnapshot snapshot;
  // PlayerEntered
  MemberInfo member;
  // PlayerLeft: the departed; MasterChanged: the new master; RoomProps, RoomState, PlayerProps:
  // the writer; Rpc: the sender
  int actor = 0;
  int master = 0;  // PlayerLeft: the new master, 0 when it did not change
  // RoomProps, PlayerProps
  PropertyChanges changes;
  bool corrective = false;  // RoomProps, RoomState: the server's values after a refused write
  // RoomState
  std::optional<int> maxPlayers;
  std::optional<bool> isVisible;
  // Rpc
  std::string channel;
  std::string method;
  RpcArgs args;
};

// ---- [codec] -----------------------------------------------------------------------------------
std::string Encode(const ClientMessage& message);
std::string Encode(const ServerMessage& message);

template <typename Message> struct Decoded {
  std::optional<Message> message;
  std::string error;     // why it was refused, for the error reply and the log
  std::int64_t seq = 0;  // the request number when it could be read, so the error can answer it
};

// Both refuse anything above maxBytes, any op not meant for their side, missing or mistyped
// fields, fields beyond the limits above and nesting beyond MaxNesting (unknown fields
// included); a request also with more than MaxRequestValues values. One pass over the text and
// nothing built but the message, so the cost is linear in its size.
Decoded<ClientMessage> DecodeClientMessage(std::string_view text,
                                           std::size_t maxBytes = Limits::DefaultMaxMessageBytes);
Decoded<ServerMessage> DecodeServerMessage(std::string_view text,
                                           std::size_t maxBytes = Limits::DefaultMaxMessageBytes);

// The messages of one text frame from the server: one, or several separated by a line feed when
// the client said "batch" in its hello. JSON written by the server never holds a raw line feed, so
// no message is cut; an empty piece is passed on and refused by the decoder like any bad text.
template <typename Fn> void SplitFrame(std::string_view frame, Fn&& each) {
  for (std::size_t start = 0;;) {
    std::size_t end = frame.find('\n', start);
    if (end == std::string_view::npos) return each(frame.substr(start));
    each(frame.substr(start, end - start));
    start = end + 1;
  }
}

// The request number of a text that will not be decoded (a request dropped by a rate limit), so
// that its refusal can still answer it: the first "seq" member found by a scan of the text, 0 when
// there is none. Nothing else is checked; a hostile text can only misname its own refusal.
std::int64_t PeekSeq(std::string_view text);

}  // namespace platform::realtime
