#pragma once
// Value types shared by the room service's client interface, its protocol and its server core.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::realtime {

// Room and player property tables. Ordered, so dumps and wire texts are deterministic.
using PropertyTable = std::map<std::string, std::string>;
// A write: a missing value (null) deletes the key.
using PropertyChanges = std::map<std::string, std::optional<std::string>>;

// Applies a write to a table: values set, nulls deleted.
void ApplyChanges(PropertyTable& table, const PropertyChanges& changes);

// One argument of a remote call: a text or a truth value.
using RpcArg = std::variant<std::string, bool>;
using RpcArgs = std::vector<RpcArg>;

enum class RpcTarget { MasterClient, All };

// The stage of the connection as the game sees it.
enum class ServerStage { None, NameServer, MatchmakingServer, GameServer };

enum class ClientState {
  PeerCreated,
  ConnectingToNameServer,
  Authenticating,
  ConnectingToMatchmaking,
  ConnectedToMatchmaking,
  Joining,
  Joined,
  Leaving,
  Disconnecting,
  Disconnected,
};

enum class DisconnectCause {
  None,
  ClientRequest,
  ConnectFailed,
  ClientTimeout,
  ServerTimeout,
  ConnectionLost,
  ServerClosed,
  AuthenticationFailed,
};

struct RoomOptions {
  std::uint8_t MaxPlayers = 0;  // 0 = unlimited
  std::int64_t EmptyRoomTtlMs = 0;
  bool PublishUserId = true;    // always on: members see each other's user ids
  std::vector<std::string> LobbyPropertyKeys;
  bool IsVisible = true;
  bool IsOpen = true;
  std::int64_t PlayerTtlMs = 0;  // only 0 is supported: a member who leaves is removed at once
  PropertyTable InitialProperties;
};

// Failure codes of create and join replies. Only UserAlreadyInRoom has a fixed meaning for the game.
namespace ErrorCode {
inline constexpr int OperationNotAllowed = 1;  // wrong client state for the request
inline constexpr int RoomNotFound = 2;
inline constexpr int RoomFull = 3;
inline constexpr int RoomClosed = 4;
inline constexpr int NoMatchFound = 5;
inline constexpr int RoomNameTaken = 6;
inline constexpr int InvalidRequest = 7;       // a field out of range or of the wrong type
inline constexpr int RateLimited = 8;
inline constexpr int AuthenticationFailed = 9;
inline constexpr int NotConnected = 10;
inline constexpr int LimitReached = 11;        // a byte or count limit of the server
inline constexpr int UserAlreadyInRoom = 32746;
}  // namespace ErrorCode

const char* ToString(ServerStage stage);
const char* ToString(ClientState state);
const char* ToString(DisconnectCause cause);
std::optional<DisconnectCause> DisconnectCauseFromString(const std::string& name);

}  // namespace platform::realtime
